// The `ipc` object: hands one text message to the shell through the engine's native message channel.
// The channel, and everything used to reach it, is taken now, before the page's own scripts can
// replace anything; the bridge below posts through `postToShell` itself.
const toText = String;
const postToShell = (() => {
  const webview = window.chrome && window.chrome.webview;
  if (webview && typeof webview.postMessage === "function") {
    const post = webview.postMessage.bind(webview);
    return (message) => post(message);
  }
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers.ipc;
  if (handler && typeof handler.postMessage === "function") {
    const post = handler.postMessage.bind(handler);
    return (message) => post(message);
  }
  return () => {};
})();

Object.defineProperty(window, "ipc", {
  value: Object.freeze({ postMessage: (message) => postToShell(toText(message)) }),
  writable: false,
  configurable: false,
  enumerable: false,
});
