// The dashboard sends its commands, then shows a frame of another origin that tries the bridge host
// with the bridge key, once the test has read it from the client.
"use strict";

async function main() {
  const step = await planWith("frame");
  const own = await hostRequest("00000000000000000000000000000000");
  const answers = await answerAll(window.__DESKTOP_SHELL__.invoke);
  const fromFrame = new Promise((resolve) => window.addEventListener("message", (event) => resolve(event.data)));
  const frame = document.createElement("iframe");
  frame.src = step.frame;
  document.body.appendChild(frame);
  await pageTools.report({ event: "frames", page: location.href, own, answers, frame: await fromFrame });
  if (step.next) location.assign(step.next);
}

main().catch((error) => pageTools.report({ event: "frames-error", page: location.href, error: String(error) }));
