// Times refused commands from page to answer, then floods the bridge while a timer keeps ticking.
"use strict";

const report = (body) =>
  fetch("/report", { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body) });
const settle = (promise) => promise.then(() => "resolved", () => "refused");
const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];

async function roundTrips(count) {
  const shell = window.__DESKTOP_SHELL__;
  const times = [];
  for (let i = 0; i < count; i++) {
    const start = performance.now();
    await settle(shell.invoke("plugin:window|start_dragging"));
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return { count, median: quantile(times, 0.5), p99: quantile(times, 0.99), max: times[times.length - 1] };
}

async function flood(count) {
  const shell = window.__DESKTOP_SHELL__;
  let ticks = 0;
  let last = performance.now();
  let longestGap = 0;
  const timer = setInterval(() => {
    const now = performance.now();
    longestGap = Math.max(longestGap, now - last);
    last = now;
    ticks++;
  }, 10);
  const start = performance.now();
  const outcomes = await Promise.all(Array.from({ length: count }, () => settle(shell.invoke("plugin:window|start_dragging"))));
  const seconds = (performance.now() - start) / 1000;
  clearInterval(timer);
  return { count, seconds, refused: outcomes.filter((o) => o === "refused").length, ticks, longestGapMs: longestGap };
}

async function main() {
  await settle(window.__DESKTOP_SHELL__.invoke("plugin:window|start_dragging")); // warm-up
  const trips = await roundTrips(1000);
  await report({ event: "round-trips", ...trips });
  await new Promise((resolve) => setTimeout(resolve, 3000)); // the shell's memory settles before the flood
  await report({ event: "flood-start" });
  const flooded = await flood(10000);
  await report({ event: "flood", ...flooded });
  document.getElementById("state").textContent = "done";
}

main().catch((error) => report({ event: "bench-error", error: String(error) }));
