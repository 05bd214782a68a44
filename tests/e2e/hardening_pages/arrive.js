// Waits while the answers to the page before would arrive, then reports what reached this page's code
// and what its own commands got.
"use strict";

async function main() {
  const step = await pageTools.plan();
  await new Promise((resolve) => setTimeout(resolve, 4000));
  const answers = await answerAll(window.__DESKTOP_SHELL__.invoke);
  await pageTools.report({ event: "arrived", page: location.href, leftBehind: leftBehind.length,
                           sample: leftBehind.slice(0, 5), answers });
  if (step.next) location.assign(step.next);
}

main().catch((error) => pageTools.report({ event: "arrived-error", page: location.href, error: String(error) }));
