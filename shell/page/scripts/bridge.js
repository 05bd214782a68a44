// The page side of the command bridge: the mode description, the callback registry, the transport to the
// shell's bridge host (falling back to the `ipc` channel after its first failure), the router and
// `invoke`, which returns a promise settled by the shell's answer.
//
// The page's own scripts run after this one and may replace any built-in, or put setters and getters on
// the prototypes. So every built-in used later is taken now and called through Reflect.apply; the
// bridge key stays in this closure and goes only into strings and null-prototype objects that no page
// code is given; and an answer through `ipc` names this document, which alone accepts it.
if (values.freezePrototype) {
  Object.freeze(Object.prototype);
}

const apply = Reflect.apply;
const defineProperty = Object.defineProperty;
const objectKeys = Object.keys;
const stringify = JSON.stringify;
const parse = JSON.parse;
const encode = encodeURIComponent;
const lowerCase = String.prototype.toLowerCase;
const PromiseConstructor = Promise;
const then = Promise.prototype.then;
const fetchFromShell = window.fetch;
const responseText = Response.prototype.text;
const responseStatus = Object.getOwnPropertyDescriptor(Response.prototype, "status").get;
const mapGet = Map.prototype.get;
const mapSet = Map.prototype.set;
const mapHas = Map.prototype.has;
const mapDelete = Map.prototype.delete;
const randomSource = crypto;
const getRandomValues = crypto.getRandomValues;
const Words = Uint32Array;
const setTimer = window.setTimeout;
const bridgeKey = values.bridgeKey;
const bridgeAddress = values.bridgeAddress;

const deepFreeze = (object) => {
  for (const value of Object.values(object)) {
    if (value && typeof value === "object") deepFreeze(value);
  }
  return Object.freeze(object);
};

const randomWords = (count) => {
  const words = new Words(count);
  apply(getRandomValues, randomSource, [words]);
  return words;
};

const randomId = () => randomWords(1)[0];

// This document's name in its messages through `ipc`: the shell's answer carries it back, and a document
// that is not the one that asked ignores the answer.
const documentName = (() => {
  let name = "";
  for (const word of randomWords(4)) name += ("0000000" + word.toString(16)).slice(-8);
  return name;
})();

const callbacks = new Map();

// Registers `handler` under a fresh random 32-bit number; once-only handlers forget themselves.
function transformCallback(handler, once = false) {
  let id = randomId();
  while (apply(mapHas, callbacks, [id])) id = randomId();
  apply(mapSet, callbacks, [
    id,
    (data) => {
      if (once) apply(mapDelete, callbacks, [id]);
      return handler && handler(data);
    },
  ]);
  return id;
}

function unregisterCallback(id) {
  apply(mapDelete, callbacks, [id]);
}

// Called with an answer for the callback `id`.
function runCallback(id, data) {
  const callback = apply(mapGet, callbacks, [id]);
  if (callback) callback(data);
}

// Called by the shell with an answer through `ipc`, for the document `document` that asked.
function settle(document, id, data) {
  if (document === documentName) runCallback(id, data);
}

// The page's headers as a null-prototype record of texts, without the bridge's own.
function copyHeaders(given) {
  const copy = { __proto__: null };
  if (!given || (typeof given !== "object" && typeof given !== "function")) return copy;
  const names = objectKeys(given);
  for (let i = 0; i < names.length; i++) {
    const name = names[i];
    const lower = apply(lowerCase, name, []);
    if (lower !== "ipc-key" && lower !== "content-type") copy[name] = toText(given[name]);
  }
  return copy;
}

// A message as the router takes it, read once into values of the bridge's own.
function readMessage(message) {
  return {
    __proto__: null,
    cmd: toText(message.cmd),
    callback: message.callback >>> 0,
    error: message.error >>> 0,
    payload: message.payload,
    headers: message.headers,
  };
}

function payloadJson(request) {
  const json = stringify(request.payload === undefined ? null : request.payload);
  return json === undefined ? "null" : json;
}

let throughIpc = false;

function sendThroughIpc(request) {
  const payload = payloadJson(request);
  const headers = stringify(copyHeaders(request.headers));
  postToShell(
    '{"key":"' + bridgeKey + '","document":"' + documentName + '","cmd":' + stringify(request.cmd) +
      ',"callback":' + request.callback + ',"error":' + request.error + ',"payload":' + payload +
      ',"headers":' + headers + "}"
  );
}

// At most this many requests to the bridge host are open at once; the rest wait their turn, so a page
// that sends thousands of commands at once keeps its own timers and input flowing between answers.
const maxOpenRequests = 32;
let openRequests = 0;
const waiting = { __proto__: null };
let firstWaiting = 0;
let nextWaiting = 0;

function requestDone() {
  openRequests--;
  if (firstWaiting < nextWaiting) {
    const next = waiting[firstWaiting];
    delete waiting[firstWaiting++];
    send(next);
  }
}

function send(request) {
  if (throughIpc) {
    sendThroughIpc(request);
    return;
  }
  if (openRequests >= maxOpenRequests) {
    waiting[nextWaiting++] = request;
    return;
  }
  openRequests++;
  const body = payloadJson(request);
  const headers = copyHeaders(request.headers);
  headers["Content-Type"] = "application/json";
  headers["Ipc-Key"] = bridgeKey;
  const init = { __proto__: null, method: "POST", body, headers };
  const fail = () => {
    throughIpc = true;
    sendThroughIpc(request);
    requestDone();
  };
  const answered = (response) => {
    const status = apply(responseStatus, response, []);
    const read = (text) => {
      let value;
      try {
        value = parse(text);
      } catch (error) {
        fail();
        return;
      }
      if (status !== 200 && status !== 400) {
        fail();
        return;
      }
      requestDone();
      runCallback(status === 200 ? request.callback : request.error, value);
    };
    apply(then, apply(responseText, response, []), [read, fail]);
  };
  let response;
  try {
    response = apply(fetchFromShell, window, [bridgeAddress + encode(request.cmd), init]);
  } catch (error) {
    fail();
    return;
  }
  apply(then, response, [answered, fail]);
}

function transport(message) {
  send(readMessage(message));
}

shell.router = transport;

function invoke(cmd, payload = {}, options = {}) {
  return new PromiseConstructor((resolve, reject) => {
    const callback = transformCallback((answer) => {
      resolve(answer);
      unregisterCallback(error);
    }, true);
    const error = transformCallback((answer) => {
      reject(answer);
      unregisterCallback(callback);
    }, true);
    const message = {
      __proto__: null,
      cmd: toText(cmd),
      callback,
      error,
      payload,
      headers: (options && options.headers) || {},
    };
    const route = () => {
      if (typeof shell.router === "function") shell.router(message);
      else apply(setTimer, window, [route, 50]);
    };
    route();
  });
}

// The address of a local file on one of the shell's hosts.
function convertFileSrc(filePath, protocol = "asset") {
  const path = encode(filePath);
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
defineProperty(shell, "settle", { value: settle, writable: false, configurable: false, enumerable: false });
