// The dashboard of the sign-in checks: it loads what the test's plan.json names (frames, images,
// scripts, fetches, from any site), reports how each image, script and fetch ended, then reports "loaded".
// report() comes from the server's /report script.
"use strict";

(async () => {
    let plan = {};
    try {
        plan = await (await fetch("/plan.json")).json();
    } catch {
        // no plan: the dashboard alone
    }
    for (const address of plan.frames || []) {
        const frame = document.createElement("iframe");
        frame.src = address;
        document.body.append(frame);
    }
    const ended = (kind, address, element) => new Promise((resolve) => {
        element.onload = () => resolve(report({event: kind, address, loaded: true}));
        element.onerror = () => resolve(report({event: kind, address, loaded: false}));
    });
    const waits = [];
    for (const address of plan.images || []) {
        const image = new Image();
        waits.push(ended("image", address, image));
        image.src = address;
        document.body.append(image);
    }
    for (const address of plan.scripts || []) {
        const script = document.createElement("script");
        waits.push(ended("script", address, script));
        script.src = address;
        document.head.append(script);
    }
    for (const address of plan.fetches || []) {
        waits.push(fetch(address).then((response) => report({event: "fetch", address, status: response.status}),
                                       () => report({event: "fetch", address, status: 0})));
    }
    await Promise.all(waits);
    report({event: "loaded"});
})();
