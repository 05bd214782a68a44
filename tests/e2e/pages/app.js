// Tells the test server what the page saw: once loaded (after its own fetch), and on each resize.
"use strict";

function report(body) {
    return fetch("/report", {
        method: "POST",
        headers: {"Content-Type": "application/json"},
        body: JSON.stringify(body),
    });
}

function viewport() {
    return {width: window.innerWidth, height: window.innerHeight, devicePixelRatio: window.devicePixelRatio};
}

window.addEventListener("load", async () => {
    let status;
    try {
        const response = await fetch("/status.json");
        status = await response.json();
    } catch (error) {
        status = {error: String(error)};
    }
    document.getElementById("status").textContent = status.state || "failed";
    await report({
        event: "loaded",
        href: location.href,
        userAgent: navigator.userAgent,
        status: status,
        viewport: viewport(),
    });
});

window.addEventListener("resize", () => {
    report({event: "resize", viewport: viewport()});
});
