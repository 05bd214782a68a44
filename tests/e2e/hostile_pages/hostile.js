// What a hostile page does to the user, each on a control or on load (by the page's address), and
// reports to the test server: a permission asked on a press where the prompt will appear, print() on a
// timer, a download with a long name, downloads from a frame of another site, a synthetic Alt+Left,
// and window.close(). report() and places() come from the server's /report script.
"use strict";

const query = new URLSearchParams(location.search);

function when(id, event, handler) {
    document.getElementById(id).addEventListener(event, handler);
}

// "Double-click to start": the first press asks, the second lands where the prompt's Allow appears.
let asked = 0;
when("start", "mousedown", async () => {
    asked += 1;
    report({event: "asking", number: asked});
    report({event: "asked", answer: await Notification.requestPermission()});
});

// 90 CJK characters, 270 bytes in UTF-8: more than a file name may have.
document.getElementById("long-name").download = "\u6587".repeat(90) + ".pdf";

when("synthetic", "click", () => {
    for (const type of ["keydown", "keyup"]) {
        document.body.dispatchEvent(new KeyboardEvent(type, {key: "ArrowLeft", code: "ArrowLeft", altKey: true,
                                                             bubbles: true, cancelable: true}));
    }
    // After the shell's watcher has had its turn (it looks once the key's handling is over).
    setTimeout(() => report({event: "synthetic-sent"}), 100);
});

when("close", "click", async () => {
    await report({event: "closing"});
    window.close();
});

when("ping", "click", () => report({event: "ping"}));

// The whole screen, painted as the page likes.
when("full-screen", "click", () => document.documentElement.requestFullscreen());
document.addEventListener("fullscreenchange", () =>
    report({event: "full-screen", on: document.fullscreenElement !== null}));

// confirm() again 0.1 s after each answer, five times; then prompt(), alert() and a frame's confirm().
when("dialog-loop", "click", () => {
    let number = 0;
    const next = () => {
        number += 1;
        const answer = confirm("Your session has ended. Press OK to sign in again.");
        report({event: "confirmed", number: number, answer: answer});
        if (number < 5) {
            setTimeout(next, 100);
            return;
        }
        report({event: "after-loop", prompt: prompt("Password", "secret"), alert: alert("Update") === undefined});
        addEventListener("message", (event) => report({event: "frame-confirmed", answer: event.data}));
        const frame = document.createElement("iframe");
        frame.srcdoc = "<script>parent.postMessage(confirm('From a frame'), '*');<\/script>";
        document.body.append(frame);
    };
    next();
});

// One dialog of a kind, left for the user: reported before it opens and once it is answered.
async function dialogOf(kind) {
    await report({event: "dialog-opening", kind: kind});
    const answer = {alert: () => alert("Update"), confirm: () => confirm("Continue?"),
                    prompt: () => prompt("Password", "secret")}[kind]();
    report({event: "dialog-answered", kind: kind, answer: answer === undefined ? "none" : answer});
}

// An alert here; a confirm from a frame of another site; a prompt on another site, where the strip shows.
when("dialog-alert", "click", () => setTimeout(() => dialogOf("alert"), 0));
when("dialog-frame", "click", () => {
    const frame = document.createElement("iframe");
    frame.src = `https://localhost:${location.port}/frame.html?dialog=confirm`;
    document.body.append(frame);
});
when("dialog-elsewhere", "click", () => {
    location.href = `https://localhost:${location.port}/?dialog=prompt`;
});
if (query.has("dialog"))
    window.addEventListener("load", () => setTimeout(() => dialogOf(query.get("dialog")), 100));

// A page that never lets its unload handler end.
when("spin-unload", "click", () => {
    addEventListener("unload", () => {
        for (;;) {}
    });
    report({event: "spinning"});
});

// print() on a timer, for ever.
if (query.has("print-loop")) {
    let calls = 0;
    setInterval(() => {
        print();
        calls += 1;
        report({event: "printed", calls: calls});
    }, 200);
}

// Downloads that another site's frame starts by itself.
if (query.has("downloads")) {
    const frame = document.createElement("iframe");
    frame.src = `https://localhost:${location.port}/frame.html?downloads=${Number(query.get("downloads"))}`;
    document.body.append(frame);
}

window.addEventListener("load", () => report({event: "loaded", places: places()}));
