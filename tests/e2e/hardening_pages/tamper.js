// A page that sets every trap it can for the bridge key before it sends commands: replaced built-ins,
// setters and getters on the prototypes. Each trap looks at what it is given for anything shaped like
// the key (32 hexadecimal digits); the page reports what it found and the answers its commands got.
"use strict";

const keyShape = /[0-9a-f]{32}/;
const original = {
  apply: Reflect.apply,
  construct: Reflect.construct,
  defineProperty: Object.defineProperty,
  getOwnPropertyNames: Object.getOwnPropertyNames,
  getOwnPropertyDescriptor: Object.getOwnPropertyDescriptor,
  test: RegExp.prototype.test,
  String,
  Promise,
};
const found = [];
const fired = { __proto__: null };
let looking = false;

function note(where, text) {
  original.defineProperty(found, found.length, { __proto__: null, value: where + ": " + text, enumerable: true });
}

// Looks through `value` two levels deep, without calling anything a trap replaced.
function look(where, value, depth = 0) {
  if (looking && depth === 0) return;
  const outer = depth === 0;
  if (outer) {
    looking = true;
    fired[where] = (fired[where] || 0) + 1;
  }
  try {
    if (typeof value === "string") {
      if (original.apply(original.test, keyShape, [value])) note(where, value);
    } else if ((typeof value === "object" || typeof value === "function") && value !== null && depth < 3) {
      for (const name of original.apply(original.getOwnPropertyNames, Object, [value])) {
        look(where, name, depth + 1);
        const descriptor = original.apply(original.getOwnPropertyDescriptor, Object, [value, name]);
        if (descriptor && "value" in descriptor) look(where + "." + name, descriptor.value, depth + 1);
      }
    }
  } catch (error) {
    // Objects of other realms or revoked proxies: nothing to find there.
  } finally {
    if (outer) looking = false;
  }
}

function replace(owner, name, where) {
  const before = owner[name];
  if (typeof before !== "function") return;
  const replacement = function (...args) {
    look(where, [this, args]);
    return new.target ? original.construct(before, args, new.target) : original.apply(before, this, args);
  };
  try {
    owner[name] = replacement;
  } catch (error) {
    // Frozen: the page cannot reach it either.
  }
}

function trapProperty(owner, name, where, getterResult) {
  original.defineProperty(owner, name, {
    __proto__: null,
    configurable: true,
    get() {
      look("get " + where, this);
      return getterResult;
    },
    set(value) {
      look("set " + where, [this, value]);
      original.defineProperty(this, name, {
        __proto__: null, value, writable: true, enumerable: true, configurable: true,
      });
    },
  });
}

function setTraps() {
  for (const name of ["assign", "defineProperty", "defineProperties", "freeze", "create", "keys", "values",
                      "entries", "getOwnPropertyDescriptor", "setPrototypeOf"])
    replace(Object, name, "Object." + name);
  for (const name of ["stringify", "parse"]) replace(JSON, name, "JSON." + name);
  for (const name of ["apply", "construct", "get", "set", "defineProperty", "ownKeys"]) replace(Reflect, name, "Reflect." + name);
  for (const name of ["call", "apply", "bind", "toString"]) replace(Function.prototype, name, "Function.prototype." + name);
  for (const name of ["push", "concat", "join", "slice", "map", "forEach", "shift", "unshift", "splice"])
    replace(Array.prototype, name, "Array.prototype." + name);
  for (const name of ["concat", "toLowerCase", "toUpperCase", "slice", "substring", "replace", "split", "trim"])
    replace(String.prototype, name, "String.prototype." + name);
  for (const name of ["then", "catch", "finally"]) replace(Promise.prototype, name, "Promise.prototype." + name);
  for (const name of ["get", "set", "has", "delete"]) replace(Map.prototype, name, "Map.prototype." + name);
  for (const name of ["set", "append", "get", "has", "forEach", "entries"]) replace(Headers.prototype, name, "Headers.prototype." + name);
  for (const name of ["text", "json", "clone"]) replace(Response.prototype, name, "Response.prototype." + name);
  replace(Crypto.prototype, "getRandomValues", "crypto.getRandomValues");
  replace(crypto, "getRandomValues", "crypto.getRandomValues (own)");
  for (const name of ["fetch", "String", "encodeURIComponent", "Headers", "Request", "Promise", "setTimeout",
                      "Map", "Uint32Array"])
    replace(window, name, name);
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc;
  if (handler) replace(handler, "postMessage", "messageHandlers.ipc.postMessage");
  replace(Array.prototype, Symbol.iterator, "Array.prototype[Symbol.iterator]");

  // Setters and getters where the bridge might write or read the key, or anything holding it.
  for (const name of ["Ipc-Key", "ipc-key", "key", "bridgeKey", "Content-Type", "headers", "body", "method",
                      "cmd", "callback", "error", "payload", "document", "then", "toJSON"])
    trapProperty(Object.prototype, name, "Object.prototype." + name, undefined);
  trapProperty(Object.prototype, "enumerable", "Object.prototype.enumerable", false);
  for (const index of ["0", "1", "2", "3", "4"]) trapProperty(Array.prototype, index, "Array.prototype[" + index + "]", undefined);
}

async function main() {
  const step = await pageTools.plan();
  const shell = window.__DESKTOP_SHELL__;
  setTraps();
  // A bridge the traps broke would never answer: then the page says so and goes on.
  const answers = await original.Promise.race([
    answerAll(shell.invoke),
    new original.Promise((resolve) => setTimeout(() => resolve("no answers"), 15000)),
  ]);
  // Reporting needs no more looking, which would look at the report itself.
  looking = true;
  await pageTools.report({ event: "tampered", page: location.href, answers, found, fired });
  if (step.next) location.assign(step.next);
}

main().catch((error) => pageTools.report({ event: "tamper-error", page: location.href, error: String(error) }));
