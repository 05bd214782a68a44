// What every hardening page shares: the report to this page's own server, the plan that says where to
// go next, and the commands whose answers the pages check. Taken before any page sets its traps.
"use strict";

const pageTools = (() => {
  const fetchOriginal = window.fetch.bind(window);
  const stringify = JSON.stringify;
  return {
    report: (body) =>
      fetchOriginal("/report", { method: "POST", headers: { "Content-Type": "application/json" }, body: stringify(body) }),
    plan: async () => {
      const plan = await (await fetchOriginal("/plan.json")).json();
      return plan[location.origin + location.pathname] || {};
    },
  };
})();

const COMMANDS = [
  { cmd: "plugin:ipc-channels|fetch-data" },
  { cmd: "plugin:ipc-channels|fetch-data", headers: { "Ipc-Channel-Id": "7" } },
  { cmd: "plugin:window|start_dragging" },
  { cmd: "greet" },
];

async function answerAll(invoke) {
  const answers = [];
  for (const command of COMMANDS) {
    try {
      const value = await invoke(command.cmd, { a: [1, "x"] }, { headers: command.headers || {} });
      answers.push({ cmd: command.cmd, ok: true, value });
    } catch (error) {
      answers.push({ cmd: command.cmd, ok: false, value: error });
    }
  }
  return answers;
}

// A request to the bridge host with `key` and the bridge's headers; what came back.
async function hostRequest(key) {
  try {
    const response = await fetch("ipc://localhost/greet", {
      method: "POST",
      headers: { "Ipc-Key": key, "Content-Type": "application/json" },
      body: "{}",
    });
    return "status " + response.status + ": " + (await response.text());
  } catch (error) {
    return "failed";
  }
}

// The test's plan for this page once it holds `member`: the test adds what it learns after the start.
async function planWith(member) {
  for (;;) {
    const step = await pageTools.plan();
    if (member in step) return step;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}
