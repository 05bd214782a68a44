// Tells the test server what the page sees: once loaded (with where its controls are), and every key
// that reaches it. After "keep keys" is pressed the page handles (cancels) every key itself. report() and
// places() come from the server's /report script.
"use strict";

let keeping = false;

const keep = document.getElementById("keep");
if (keep) {
    keep.addEventListener("click", () => {
        keeping = true;
        keep.blur();
        report({event: "keeping"});
    });
}

const printButton = document.getElementById("print");
if (printButton)
    printButton.addEventListener("click", () => print());

document.addEventListener("keydown", (event) => {
    if (keeping)
        event.preventDefault();
    report({event: "key", key: event.key, ctrl: event.ctrlKey, shift: event.shiftKey, alt: event.altKey,
            kept: keeping});
});

// Whether the shell's own key handler shows to the page, or can be posted to from it.
function shellHandlerShows() {
    const handlers = window.webkit && window.webkit.messageHandlers;
    return Boolean(handlers && handlers.shellNavigationKey);
}

window.addEventListener("load", () => report({event: "loaded", places: places(), shellHandler: shellHandlerShows()}));
