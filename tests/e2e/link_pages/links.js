// The link page: before it reports its load it tries, with no one's click, what a link does (a mail
// link and another program's link, in the page and in a frame); "ping" reports the page still there.
"use strict";

location.href = "mailto:unasked@example.com";
const frame = document.createElement("iframe");
frame.style.display = "none";
frame.src = "x-korvelle-chat:unasked";
document.body.appendChild(frame);
window.open("tel:+4930000000");

on("ping", () => report({event: "ping"}));
setTimeout(() => report({event: "loaded", places: places()}), 200);
