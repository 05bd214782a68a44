// A frame of another site (localhost, where the page is 127.0.0.1) that starts downloads by itself,
// as many as its address asks for, one every 50 ms. report() comes from the server's /report script.
"use strict";

const count = Number(new URLSearchParams(location.search).get("downloads") || 0);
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
