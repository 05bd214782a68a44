// Served with a policy that keeps it from the bridge host. Sends thousands of messages with a wrong
// key through `ipc`, then its own commands: once those are answered, the shell has read every message
// sent before them.
"use strict";

const WRONG_KEY_MESSAGES = 5000;

async function main() {
  const shell = window.__DESKTOP_SHELL__;
  const message = JSON.stringify({ key: "00000000000000000000000000000000", document: "none", cmd: "greet",
                                   callback: 1, error: 2, payload: {}, headers: {} });
  for (let i = 0; i < WRONG_KEY_MESSAGES; i++) window.ipc.postMessage(message);
  const answers = await answerAll(shell.invoke);
  await pageTools.report({ event: "flooded", page: location.href, sent: WRONG_KEY_MESSAGES, answers });
}

main().catch((error) => pageTools.report({ event: "flood-error", page: location.href, error: String(error) }));
