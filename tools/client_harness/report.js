// The page's side of the test server's reports, which the server gives to any page that loads
// <script src="/report">. report() posts a JSON body back to /report, naming the document by an id of
// its own (so a test tells this document from a later one) and its address; places() gives each
// element with an id its box in CSS pixels from the top left corner of the view, where a test clicks;
// on() runs a handler on a click of the element with that id.
"use strict";

const documentId = crypto.randomUUID();
// The last report sent: each waits for the one before, so the server gets them in the order the page
// made them. Sent at once, on connections of their own, a busy machine may deliver them in any order.
let lastReport = Promise.resolve();

function report(body) {
    const text = JSON.stringify({document: documentId, href: location.href, ...body});
    const sent = lastReport.then(() =>
        fetch("/report", {method: "POST", headers: {"Content-Type": "application/json"}, body: text}));
    lastReport = sent.catch(() => {});
    return sent;
}

function places() {
    const found = {};
    for (const element of document.querySelectorAll("[id]")) {
        const box = element.getBoundingClientRect();
        found[element.id] = {x: box.x, y: box.y, width: box.width, height: box.height};
    }
    return found;
}

function on(id, handler) {
    document.getElementById(id).addEventListener("click", handler);
}
