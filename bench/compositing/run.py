#!/usr/bin/env python3
"""Compositing bench: what a page that moves costs with the engine's compositing on and off.

The page (page.html) animates CSS transforms and opacity on 24 cards, draws a canvas chart each frame,
plays a video made from that canvas, and scrolls down and up, for 5 s after its load event; it counts
its animation frames and reports the frame rate, the 95th percentile and the longest frame interval,
and whether the video played. The bench notes the CPU the program's process tree used over those
seconds. Programs, round-robin under Xvfb as in the start-up bench:

  client        the client's bench build: on software rendering it runs the engine without compositing
  control       the bare web view with the engine's defaults (compositing on, in software)
  control-off   the same with WEBKIT_DISABLE_COMPOSITING_MODE=1

It prints figures only.
"""

import argparse
import contextlib
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "startup"))
import run as startup  # noqa: E402
import stage as staging  # noqa: E402


def run_once(executable, arguments, environment, display, server, folder, timeout):
    env = staging.run_environment(folder / "profile", display)
    env.update(environment)
    before = len(server.records.reports)
    with open(folder / "stderr", "wb") as err:
        process = subprocess.Popen([str(executable), *arguments], env=env, cwd=folder, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=err, start_new_session=True)
    seen = {}
    try:
        loaded, _ = server.records.wait_for_report_arrival("loaded", timeout, after=before)
        at_load = startup.process_tree(process.pid)
        seen.update(at_load)
        ended, frames = server.records.wait_for_report_arrival("frames", timeout, after=before)
        at_end = startup.process_tree(process.pid)
        seen.update(at_end)
    finally:
        startup.stop_tree(process, seen)
    return {"fps": frames["fps"], "p95": frames["p95"], "longest": frames["longest"],
            "cpu": startup.cpu_between(at_load, at_end) / (ended - loaded), "video": frames["video"]}


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--client", type=pathlib.Path, required=True)
    parser.add_argument("--control", type=pathlib.Path, required=True)
    parser.add_argument("--certificate", type=pathlib.Path, required=True)
    parser.add_argument("--key", type=pathlib.Path, required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--timeout", type=float, default=120.0)
    options = parser.parse_args(argv)
    url = f"https://127.0.0.1:{options.port}/"
    control_arguments = [url, str(options.certificate.resolve())]
    programs = [("client", options.client.resolve(), [], {}),
                ("control", options.control.resolve(), control_arguments, {}),
                ("control-off", options.control.resolve(), control_arguments, {"WEBKIT_DISABLE_COMPOSITING_MODE": "1"})]
    results = {label: [] for label, *_ in programs}

    folder = pathlib.Path(tempfile.mkdtemp(prefix="korvelle-compositing-"))
    with contextlib.ExitStack() as exits:
        exits.callback(shutil.rmtree, folder, ignore_errors=True)
        (folder / "page").mkdir()
        shutil.copy(HERE / "page.html", folder / "page" / "index.html")
        server = staging.HttpsServer(folder / "page", options.certificate, options.key, options.port).start()
        exits.callback(server.stop)
        xvfb = staging.Xvfb(folder / "xvfb.log").start()
        exits.callback(xvfb.stop)
        print(f"Korvelle compositing bench: WebKitGTK {startup.engine_version()}, Xvfb {xvfb.size[0]}x{xvfb.size[1]}, "
              f"load average {startup.load_average()} at start", flush=True)
        for round_number in range(options.runs):
            shift = round_number % len(programs)
            for label, executable, arguments, environment in programs[shift:] + programs[:shift]:
                run_folder = folder / f"{label}-{round_number}"
                run_folder.mkdir()
                try:
                    result = run_once(executable, arguments, environment, xvfb.name, server, run_folder,
                                      options.timeout)
                except TimeoutError as error:
                    print(f"  round {round_number} {label} failed: {error}", file=sys.stderr, flush=True)
                    continue
                results[label].append(result)
                print(f"  round {round_number} {label}: {result['fps']:.1f} frames/s, p95 {result['p95']:.0f} ms, "
                      f"longest {result['longest']:.0f} ms, CPU {result['cpu']:.2f} s/s, video "
                      f"{'playing' if result['video'] else 'not playing'}", file=sys.stderr, flush=True)
                time.sleep(1)
        print(f"load average {startup.load_average()} at end\n")
        rows = [["", *results]]
        for name, key, form in (("frames per second", "fps", "{:.1f}"), ("p95 frame interval (ms)", "p95", "{:.0f}"),
                                ("longest frame interval (ms)", "longest", "{:.0f}"),
                                ("CPU, tree (s/s)", "cpu", "{:.2f}")):
            rows.append([name] + [form.format(statistics.median(r[key] for r in runs)) if runs else "-"
                                  for runs in results.values()])
        rows.append(["video playing"] + [f"{sum(r['video'] for r in runs)}/{len(runs)}" for runs in results.values()])
        startup.print_table(rows)
        print(f"median of {options.runs} runs each, over the {5} s after load")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
