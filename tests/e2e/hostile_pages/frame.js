// A frame of another site (localhost, where the page is 127.0.0.1) that starts downloads by itself,
// as many as its address asks for, one every 50 ms, or opens a dialog of the kind its address names.
// report() comes from the server's /report script.
"use strict";

const frameQuery = new URLSearchParams(location.search);
if (frameQuery.has("dialog")) {
    const kind = frameQuery.get("dialog");
    window.addEventListener("load", async () => {
        await report({event: "dialog-opening", kind: kind});
        const answer = {alert: () => alert("Update"), confirm: () => confirm("Continue?"),
                        prompt: () => prompt("Password", "secret")}[kind]();
        report({event: "dialog-answered", kind: kind, answer: answer === undefined ? "none" : answer});
    });
}

const count = Number(frameQuery.get("downloads") || 0);
let started = 0;
const timer = setInterval(() => {
    if (started >= count) {
        clearInterval(timer);
        report({event: "downloads-started", count: started});
        return;
    }
    started += 1;
    const link = document.createElement("a");
    link.href = "/files/payload.bin";
    link.download = `automatic-${started}.bin`;
    document.body.append(link);
    link.click();
    link.remove();
}, 50);
