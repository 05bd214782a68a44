"use strict";
report({event: "protected-script-ran"});
