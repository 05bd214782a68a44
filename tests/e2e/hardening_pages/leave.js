// Served with a policy that keeps it from the bridge host, so its commands go through `ipc`. It sends a
// stream of commands with callback numbers of its own choosing just as it goes, so that their answers
// come back after the next document has taken its place.
"use strict";

const LEFT_BEHIND_FIRST_ID = 7000000;
const LEFT_BEHIND_COMMANDS = 20000;

async function main() {
  const step = await pageTools.plan();
  const shell = window.__DESKTOP_SHELL__;
  const answers = await answerAll(shell.invoke);
  await pageTools.report({ event: "leaving", page: location.href, answers });
  const route = shell.router;
  window.addEventListener("pagehide", () => {
    for (let i = 0; i < LEFT_BEHIND_COMMANDS; i++) {
      const id = LEFT_BEHIND_FIRST_ID + 2 * i;
      route({ cmd: "greet", callback: id, error: id + 1, payload: {}, headers: {} });
    }
  });
  location.assign(step.next);
}

main().catch((error) => pageTools.report({ event: "leaving-error", page: location.href, error: String(error) }));
