// The marker that says the page runs inside the desktop shell, and the shell's namespace object: a table
// for the services' data and the labels of the current window and web view.
Object.defineProperty(window, "isDesktopShell", {
  value: true,
  writable: false,
  configurable: false,
  enumerable: false,
});

const shell = {
  data: {},
  metadata: Object.freeze({
    currentWindow: Object.freeze({ label: values.windowLabel }),
    currentWebview: Object.freeze({ windowLabel: values.windowLabel, label: values.webviewLabel }),
  }),
};

Object.defineProperty(window, "__DESKTOP_SHELL__", {
  value: shell,
  writable: false,
  configurable: false,
  enumerable: false,
});
