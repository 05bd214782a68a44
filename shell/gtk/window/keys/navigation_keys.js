// Runs in every frame, in a script world of the shell's own: once a page has handled Alt+Left or
// Alt+Right, tells the shell which way to go unless the page cancelled the key.
(() => {
    const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.shellNavigationKey;
    if (!handler)
        return;
    addEventListener("keydown", (event) => {
        // Only the user's own keys: a page's script can dispatch a made-up one.
        if (!event.isTrusted || !event.altKey || event.ctrlKey || event.shiftKey || event.metaKey || event.repeat)
            return;
        if (event.key !== "ArrowLeft" && event.key !== "ArrowRight")
            return;
        setTimeout(() => {
            if (!event.defaultPrevented)
                handler.postMessage(event.key === "ArrowLeft" ? "back" : "forward");
        }, 0);
    }, true);
})();
