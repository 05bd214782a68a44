// Tells the test server what the page sees: once loaded (with where each control is), on every input,
// resize, colour scheme change and drop it notices, and whenever "ping" is pressed. Every report names
// the document by an id of its own, so a test can tell this document from a later one (report(), places()
// and on() come from the server's /report script).
"use strict";

const darkScheme = matchMedia("(prefers-color-scheme: dark)");
const STORED_KEY = "korvelle-check";
// The drag events the page saw, in order; a run of dragover events on one element counts once.
const drags = [];

function metrics() {
    return {
        devicePixelRatio: window.devicePixelRatio,
        scale: window.visualViewport.scale,
        innerWidth: window.innerWidth,
        innerHeight: window.innerHeight,
        barWidth: document.getElementById("bar").getBoundingClientRect().width,
    };
}

function state() {
    return {
        metrics: metrics(),
        title: document.title,
        dark: darkScheme.matches,
        cookies: document.cookie,
        stored: localStorage.getItem(STORED_KEY),
        drags: drags,
    };
}

on("ping", () => report({event: "ping", ...state()}));

on("open-button", () => {
    const opened = window.open("/opened.html?by=script", "_blank");
    report({event: "window-open", opened: opened !== null});
});

on("retitle", () => {
    document.title = "Something else";
    report({event: "retitled", title: document.title});
});

on("close", async () => {
    await report({event: "closing"});
    window.close();
});

// A login as a server does it (cookies on its answers) and as a page script does it.
on("login", async () => {
    await fetch("/login.json");
    await fetch("/session.json");
    document.cookie = "script_cookie=set-by-script; max-age=86400; path=/; secure; samesite=strict";
    localStorage.setItem(STORED_KEY, "kept-in-local-storage");
    report({event: "logged-in", ...state()});
});

for (const type of ["dragenter", "dragover", "dragleave", "drop", "dragstart", "dragend"]) {
    document.addEventListener(type, (event) => {
        const target = event.target.id || event.target.nodeName;
        const last = drags[drags.length - 1];
        if (!(type === "dragover" && last && last.type === type && last.target === target))
            drags.push({type: type, target: target, types: Array.from(event.dataTransfer.types)});
    }, true);
}

document.getElementById("drag-me").addEventListener("dragstart", (event) => {
    event.dataTransfer.setData("text/plain", "korvelle-inside");
});

const dropHere = document.getElementById("drop-here");
dropHere.addEventListener("dragover", (event) => event.preventDefault());
dropHere.addEventListener("drop", (event) => {
    event.preventDefault();
    report({event: "dropped", data: event.dataTransfer.getData("text/plain"),
            files: Array.from(event.dataTransfer.files, (file) => file.name)});
});

document.addEventListener("keydown", (event) => {
    report({event: "key", key: event.key, ctrl: event.ctrlKey, shift: event.shiftKey});
});

document.addEventListener("wheel", (event) => {
    report({event: "wheel", deltaY: event.deltaY, ctrl: event.ctrlKey});
}, {passive: true});

window.addEventListener("resize", () => report({event: "resize", metrics: metrics()}));
window.visualViewport.addEventListener("resize", () => report({event: "viewport", metrics: metrics()}));
darkScheme.addEventListener("change", () => report({event: "color-scheme", dark: darkScheme.matches}));

window.addEventListener("load", async () => {
    // A test may name the other site's address in plan.json; without it the link goes nowhere useful.
    try {
        const plan = await (await fetch("/plan.json")).json();
        if (plan.otherSite)
            document.getElementById("other-site").href = plan.otherSite;
    } catch (error) {
        // no plan
    }
    report({event: "loaded", places: places(), ...state()});
});
