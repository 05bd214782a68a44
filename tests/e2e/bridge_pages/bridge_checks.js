// Sends commands through the shell's page scripts and reports every answer to this page's own server.
// The test's plan (plan.json) says where to go next from each origin.
"use strict";

const report = (body) =>
  fetch("/report", { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body) });

const CHANNEL_FETCH = "plugin:ipc-channels|fetch-data";

const COMMANDS = [
  { cmd: CHANNEL_FETCH },
  { cmd: CHANNEL_FETCH, headers: { "Ipc-Channel-Id": "7" } },
  { cmd: "plugin:window|start_dragging" },
  { cmd: "plugin:app|version" },
  { cmd: "plugin:" },
  { cmd: "plugin:ipc-channels|fetch-dat" },
  { cmd: "plugin:IPC-CHANNELS|fetch-data" },
  { cmd: "greet" },
  { cmd: "" },
  { cmd: "Plugin:window|close" },
];

async function answer(command) {
  const shell = window.__DESKTOP_SHELL__;
  try {
    const value = await shell.invoke(command.cmd, {}, { headers: command.headers || {} });
    return { cmd: command.cmd, headers: command.headers || {}, ok: true, value };
  } catch (error) {
    return { cmd: command.cmd, headers: command.headers || {}, ok: false, value: error };
  }
}

// A request that does not carry this run's bridge key, through the bridge host and through `ipc`.
async function wrongKey() {
  const shell = window.__DESKTOP_SHELL__;
  let hostAnswer;
  try {
    const response = await fetch("ipc://localhost/greet", {
      method: "POST",
      headers: { "Ipc-Key": "00000000000000000000000000000000", "Content-Type": "application/json" },
      body: "{}",
    });
    hostAnswer = "status " + response.status + ": " + (await response.text());
  } catch (error) {
    hostAnswer = "failed";
  }
  let ipcAnswer = "none";
  const settle = (value) => { ipcAnswer = value; };
  window.ipc.postMessage(JSON.stringify({
    key: "00000000000000000000000000000000", document: "any", cmd: "greet",
    callback: shell.transformCallback(settle, true), error: shell.transformCallback(settle, true),
    payload: {}, headers: {},
  }));
  await new Promise((resolve) => setTimeout(resolve, 1500));
  return { hostAnswer, ipcAnswer };
}

async function main() {
  const plan = await (await fetch("/plan.json")).json();
  const step = plan[location.origin + location.pathname] || {};
  const answers = [];
  for (const command of COMMANDS) answers.push(await answer(command));
  const body = { event: "bridge", page: location.href, answers, desktopShell: window.isDesktopShell === true };
  if (step.wrongKey) body.wrongKey = await wrongKey();
  await report(body);
  if (step.next) location.href = step.next;
}

// Every command the shell's own scripts send passes the router: note them, and report them after each
// press of the mouse, so a test can see what the drag-region script asked for.
const routed = [];
const route = window.__DESKTOP_SHELL__.router;
window.__DESKTOP_SHELL__.router = (message) => {
  routed.push(message.cmd);
  route(message);
};
document.addEventListener("mouseup", () => {
  setTimeout(() => report({ event: "routed", commands: routed.slice() }), 300);
});

main().catch((error) => report({ event: "bridge-error", page: location.href, error: String(error) }));
