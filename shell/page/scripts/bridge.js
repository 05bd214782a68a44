// The page side of the command bridge: the mode description, the callback registry, the transport to the
// shell's bridge host (falling back to the `ipc` channel after its first failure), the router and
// `invoke`, which returns a promise settled by the shell's answer.
if (values.freezePrototype) {
  Object.freeze(Object.prototype);
}

const deepFreeze = (object) => {
  for (const value of Object.values(object)) {
    if (value && typeof value === "object") deepFreeze(value);
  }
  return Object.freeze(object);
};

const callbacks = new Map();
const getRandomValues = crypto.getRandomValues.bind(crypto);
const fetchFromShell = window.fetch.bind(window);
const stringify = JSON.stringify;
const parse = JSON.parse;

const randomId = () => getRandomValues(new Uint32Array(1))[0];

// Registers `handler` under a fresh random 32-bit number; once-only handlers forget themselves.
function transformCallback(handler, once = false) {
  let id = randomId();
  while (callbacks.has(id)) id = randomId();
  callbacks.set(id, (data) => {
    if (once) callbacks.delete(id);
    return handler && handler(data);
  });
  return id;
}

function unregisterCallback(id) {
  callbacks.delete(id);
}

// Called by the shell with an answer for the callback `id`.
function runCallback(id, data) {
  const callback = callbacks.get(id);
  if (callback) callback(data);
}

let throughIpc = false;

function sendThroughIpc(message) {
  window.ipc.postMessage(
    stringify({
      key: values.bridgeKey,
      cmd: message.cmd,
      callback: message.callback,
      error: message.error,
      payload: message.payload === undefined ? null : message.payload,
      headers: message.headers,
    })
  );
}

// At most this many requests to the bridge host are open at once; the rest wait their turn, so a page
// that sends thousands of commands at once keeps its own timers and input flowing between answers.
const maxOpenRequests = 32;
let openRequests = 0;
const waiting = [];

function transport(message) {
  if (throughIpc) {
    sendThroughIpc(message);
    return;
  }
  if (openRequests >= maxOpenRequests) {
    waiting.push(message);
    return;
  }
  openRequests++;
  const headers = Object.assign({}, message.headers, {
    "Content-Type": "application/json",
    "Ipc-Key": values.bridgeKey,
  });
  fetchFromShell(values.bridgeAddress + encodeURIComponent(message.cmd), {
    method: "POST",
    body: stringify(message.payload === undefined ? null : message.payload),
    headers,
  })
    .then((response) =>
      response.text().then((text) => {
        if (response.status === 200) runCallback(message.callback, parse(text));
        else if (response.status === 400) runCallback(message.error, parse(text));
        else throw new Error("the bridge host answered " + response.status);
      })
    )
    .catch(() => {
      throughIpc = true;
      sendThroughIpc(message);
    })
    .finally(() => {
      openRequests--;
      if (waiting.length > 0) transport(waiting.shift());
    });
}

shell.router = transport;

function invoke(cmd, payload = {}, options = {}) {
  return new Promise((resolve, reject) => {
    const callback = transformCallback((answer) => {
      resolve(answer);
      unregisterCallback(error);
    }, true);
    const error = transformCallback((answer) => {
      reject(answer);
      unregisterCallback(callback);
    }, true);
    const message = {
      cmd: String(cmd),
      callback,
      error,
      payload,
      headers: (options && options.headers) || {},
    };
    const send = () => {
      if (typeof shell.router === "function") shell.router(message);
      else setTimeout(send, 50);
    };
    send();
  });
}

// The address of a local file on one of the shell's hosts.
function convertFileSrc(filePath, protocol = "asset") {
  const path = encodeURIComponent(filePath);
  return values.schemeStyle === "host"
    ? "http://" + protocol + ".localhost/" + path
    : protocol + "://localhost/" + path;
}

shell.bridgeMode = deepFreeze({ kind: "direct" });
shell.invoke = invoke;
shell.transformCallback = transformCallback;
shell.unregisterCallback = unregisterCallback;
shell.runCallback = runCallback;
shell.convertFileSrc = convertFileSrc;
