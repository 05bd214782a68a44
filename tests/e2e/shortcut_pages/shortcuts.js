// Tells the test server what the page sees: once loaded (with where its controls are), and every key
// that reaches it. After "keep keys" is pressed the page handles (cancels) every key itself.
"use strict";

const documentId = crypto.randomUUID();
let keeping = false;

function report(body) {
    return fetch("/report", {
        method: "POST",
        headers: {"Content-Type": "application/json"},
        body: JSON.stringify({document: documentId, href: location.href, ...body}),
    });
}

function places() {
    const found = {};
    for (const element of document.querySelectorAll("[id]")) {
        const box = element.getBoundingClientRect();
        found[element.id] = {x: box.x, y: box.y, width: box.width, height: box.height};
    }
    return found;
}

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
