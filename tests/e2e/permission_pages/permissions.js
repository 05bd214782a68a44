// Asks for permissions when its buttons are pressed, and tells the test server what it was answered
// (report(), places() and on() come from the server's /report script).
"use strict";

const KINDS = ["notifications", "geolocation", "camera", "microphone"];
let shown = null;

// What the page's permission queries say now, kind by kind.
async function states() {
    const found = {notification: window.Notification ? Notification.permission : "missing"};
    for (const name of KINDS) {
        try {
            found[name] = (await navigator.permissions.query({name: name})).state;
        } catch (error) {
            found[name] = `${error.name}`;
        }
    }
    return found;
}

on("notifications", async () => {
    report({event: "notifications", answer: await Notification.requestPermission()});
});

function locate(event) {
    navigator.geolocation.getCurrentPosition(
        () => report({event: event, answer: "position"}),
        // 1 is PERMISSION_DENIED; any other code means the page was let ask for the position.
        (error) => report({event: event, answer: error.code === 1 ? "denied" : "allowed", code: error.code}),
        {timeout: 3000});
}

on("geolocation", () => locate("geolocation"));

// Two requests before either is answered: one prompt at a time.
on("two-at-once", () => {
    Notification.requestPermission().then((answer) => report({event: "two-at-once:notifications", answer: answer}));
    locate("two-at-once:geolocation");
});

async function media(event, constraints) {
    try {
        const stream = await navigator.mediaDevices.getUserMedia(constraints);
        const kinds = stream.getTracks().map((track) => track.kind).sort();
        stream.getTracks().forEach((track) => track.stop());
        report({event: event, answer: "granted", tracks: kinds});
    } catch (error) {
        report({event: event, answer: error.name});
    }
}

on("camera", () => media("camera", {video: true}));
on("microphone", () => media("microphone", {audio: true}));
on("camera-and-microphone", () => media("camera-and-microphone", {video: true, audio: true}));

on("clipboard", async () => {
    try {
        report({event: "clipboard", answer: "granted", text: await navigator.clipboard.readText()});
    } catch (error) {
        report({event: "clipboard", answer: error.name});
    }
});

on("notify", () => {
    shown = new Notification("Build finished", {body: "3 <b>checks</b> passed & 1 skipped", tag: "build"});
    shown.addEventListener("show", () => report({event: "notification-shown"}));
    shown.addEventListener("click", () => report({event: "notification-clicked"}));
    shown.addEventListener("close", () => report({event: "notification-closed"}));
    shown.addEventListener("error", () => report({event: "notification-error"}));
});

// A notification of its own each time, untagged, numbered in its title and in what the page reports.
let numbered = 0;
on("notify-numbered", () => {
    numbered += 1;
    const number = numbered;
    const notification = new Notification(`Build ${number}`, {body: "finished"});
    for (const event of ["show", "click", "close", "error"])
        notification.addEventListener(event, () => report({event: `numbered-${event}`, number: number}));
});

on("close-notification", () => {
    if (shown)
        shown.close();
});

on("states", async () => report({event: "states", states: await states()}));

window.addEventListener("load", async () => {
    report({event: "loaded", places: places(), states: await states()});
});
