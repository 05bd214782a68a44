#!/usr/bin/env python3
"""Start-up bench: launch to load, memory and idle CPU of the client against a bare control program.

Each program opens the same generated dashboard page (make_page.py) from a local https server under
Xvfb. For every run the program gets a fresh home and XDG folders and a session of its own; the bench
notes the monotonic time just before the launch, waits for the page's "loaded" report to reach the
server, then reads the whole process tree (the program and the web engine's helpers, found by parent
links and by session) from /proc:

  launch to web process  when the first web process (WebKitWebProcess) started, from the launch (to the
                     10 ms of the kernel's clock ticks)
  launch to first request  server-side arrival of the first request for the dashboard's document
  launch to load     server-side arrival of the report, from the launch
  launch to painted  the first time the display shows the page (one pixel of its side bar; xpixel.py)
  launch to nav      the page's own navigation start (performance.timeOrigin), from the launch (wall clock)
  nav to load        performance.now() at the load event
  CPU to load        utime+stime of the tree at load, summed over its processes
  RSS, PSS           summed over the tree from /proc/PID/smaps_rollup, SETTLE seconds after load
  idle CPU           utime+stime of the tree over those SETTLE seconds, per second
  idle CPU, painted  the same over SETTLE seconds from a second after the page showed (or from the end
                     of the first window, if later): what the tree burns once it has nothing left to do

One warm-up round is not counted; the rounds then rotate the order of the programs (A B, B A, ...).
The bench prints medians with the smallest and largest value, the ratios to the control, each
program's stripped size, and per kind of process its PSS and when it started. It prints figures only.

More programs can join the comparison, each with settings of its own, for instance the control with
compositing off:

    run.py --client C --control K --certificate PEM --key PEM --port 47613 \
        --extra control-nocomp control K WEBKIT_DISABLE_COMPOSITING_MODE=1

The X server, the https server and the per-run folders are stage.py's.
"""

import argparse
import contextlib
import dataclasses
import os
import pathlib
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import make_page  # noqa: E402
import stage as staging  # noqa: E402
import xpixel  # noqa: E402

CLOCK_TICK = os.sysconf("SC_CLK_TCK")
MIB = 1024 * 1024
# Both programs open a window of this inner size. The page is first on the screen when this point of
# it, inside the side bar, shows the side bar's colour.
WINDOW_SIZE = (1280, 860)
PAINT_POINT = (100, 700)
PAINT_COLOUR = 0x0F172A
# The name the engine's web process runs under, as the kernel keeps it (15 characters).
WEB_PROCESS = "WebKitWebProces"


# ---------------------------------------------------------------- processes

@dataclasses.dataclass(frozen=True)
class Stat:
    pid: int
    name: str
    parent: int
    session: int
    cpu: float      # utime + stime, seconds
    start: int      # start time in clock ticks since boot: tells a process from a later one with its id


def read_stat(pid):
    try:
        text = pathlib.Path(f"/proc/{pid}/stat").read_text()
    except OSError:
        return None
    name = text[text.index("(") + 1:text.rindex(")")]
    fields = text[text.rindex(")") + 2:].split()
    # fields[0] is field 3 of proc(5): state, ppid, pgrp, session, ... utime (14), stime (15), starttime (22)
    if fields[0] in ("Z", "X"):
        return None
    return Stat(pid, name, int(fields[1]), int(fields[3]), (int(fields[11]) + int(fields[12])) / CLOCK_TICK,
                int(fields[19]))


def process_tree(leader):
    """The leader and every live process below it (by parent links) or in its session."""
    stats = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            stat = read_stat(int(entry))
            if stat:
                stats[stat.pid] = stat
    children = {}
    for stat in stats.values():
        children.setdefault(stat.parent, []).append(stat.pid)
    found, pending = set(), [leader]
    while pending:
        pid = pending.pop()
        if pid in stats and pid not in found:
            found.add(pid)
            pending.extend(children.get(pid, []))
    found.update(pid for pid, stat in stats.items() if stat.session == leader)
    return {pid: stats[pid] for pid in found}


def cpu_between(before, after):
    """CPU seconds the processes of tree `after` used since tree `before` was read (all of it for a
    process that is new since)."""
    used = 0.0
    for pid, stat in after.items():
        earlier = before.get(pid)
        used += stat.cpu - (earlier.cpu if earlier and earlier.start == stat.start else 0.0)
    return used


def memory_of(pid):
    """(RSS, PSS) in bytes from smaps_rollup; None once the process is gone."""
    values = {}
    try:
        with open(f"/proc/{pid}/smaps_rollup") as rollup:
            for line in rollup:
                key, _, rest = line.partition(":")
                if key in ("Rss", "Pss"):
                    values[key] = int(rest.split()[0]) * 1024
    except OSError:
        return None
    return values.get("Rss", 0), values.get("Pss", 0)


def kind_of(stat, leader):
    if stat.pid == leader:
        return "main"
    return stat.name


# ---------------------------------------------------------------- programs and runs

@dataclasses.dataclass
class Program:
    label: str
    executable: pathlib.Path
    arguments: list
    environment: dict
    runs: list = dataclasses.field(default_factory=list)
    failures: int = 0


@dataclasses.dataclass
class Run:
    web_process: float  # None when no web process was seen at load
    first_request: float  # None when the server saw no request for the document
    load: float
    painted: float  # None when the page never showed within the time-out
    launch_to_nav: float
    nav_to_load: float
    cpu_to_load: float
    rss: int
    pss: int
    idle_cpu: float
    late_idle_cpu: float  # None when the page never showed
    processes: int
    pss_by_kind: dict
    start_by_kind: dict  # when the first process of each kind started, seconds after the program
    rows: int
    errors: list


class RunFailed(Exception):
    pass


def stop_tree(process, known):
    """Ends a program we started and its helpers: SIGTERM to its process group, SIGKILL to the group
    after a grace period, then SIGKILL by id to any process of its tree (seen now or in `known`)
    that left the group and is still the same process."""
    pid = process.pid
    tree = dict(known)
    tree.update(process_tree(pid))
    with contextlib.suppress(ProcessLookupError):
        os.killpg(pid, signal.SIGTERM)
    with contextlib.suppress(subprocess.TimeoutExpired):
        process.wait(5)
    with contextlib.suppress(ProcessLookupError):
        os.killpg(pid, signal.SIGKILL)
    process.wait()
    deadline = time.monotonic() + 10
    while True:
        alive = []
        for stat in tree.values():
            now = read_stat(stat.pid)
            if now and now.start == stat.start:
                alive.append(stat.pid)
        if not alive:
            return
        if time.monotonic() > deadline:
            raise RuntimeError(f"processes {alive} did not end")
        for other in alive:
            with contextlib.suppress(ProcessLookupError):
                os.kill(other, signal.SIGKILL)
        time.sleep(0.1)


def run_once(program, display, server, folder, settle, timeout):
    environment = staging.run_environment(folder / "profile", display)
    environment.update(program.environment)
    before = len(server.records.reports)
    requests_before = len(server.records.requests)

    watch = xpixel.PixelWatch(display, WINDOW_SIZE, PAINT_POINT, PAINT_COLOUR).start()
    with open(folder / "stdout", "wb") as out, open(folder / "stderr", "wb") as err:
        launched_wall = time.time()
        launched = time.monotonic()
        launched_boot = time.clock_gettime(time.CLOCK_BOOTTIME)
        process = subprocess.Popen([str(program.executable), *program.arguments], env=environment, cwd=folder,
                                   stdin=subprocess.DEVNULL, stdout=out, stderr=err, start_new_session=True)
    seen = {}
    try:
        while True:
            try:
                loaded, report = server.records.wait_for_report_arrival("loaded", 0.25, after=before)
                break
            except TimeoutError:
                pass
            if process.poll() is not None:
                raise RunFailed(f"{program.label} ended with status {process.returncode} before the page loaded; "
                                f"stderr: {(folder / 'stderr').read_text(errors='replace')[-2000:]}")
            if time.monotonic() - launched > timeout:
                raise RunFailed(f"{program.label}: no load report within {timeout} s")
        at_load = process_tree(process.pid)
        seen.update(at_load)
        start_by_kind = {}
        web_starts = [stat.start / CLOCK_TICK - launched_boot for stat in at_load.values()
                      if stat.name == WEB_PROCESS]
        document = [request.arrived for request in server.records.requests[requests_before:]
                    if request.method == "GET" and request.path == "/"]
        if process.pid in at_load:
            for stat in at_load.values():
                kind = kind_of(stat, process.pid)
                offset = (stat.start - at_load[process.pid].start) / CLOCK_TICK
                start_by_kind[kind] = min(offset, start_by_kind.get(kind, offset))

        time.sleep(max(0.0, loaded + settle - time.monotonic()))
        memory_tree = process_tree(process.pid)
        sampled = time.monotonic()
        seen.update(memory_tree)
        rss = pss = 0
        by_kind = {}
        for pid, stat in memory_tree.items():
            memory = memory_of(pid)
            if memory:
                rss += memory[0]
                pss += memory[1]
                kind = kind_of(stat, process.pid)
                by_kind[kind] = by_kind.get(kind, 0) + memory[1]
        idle = cpu_between(at_load, memory_tree)
        painted = watch.wait(max(0.0, launched + timeout - time.monotonic()))
        late_idle = None
        if painted:
            time.sleep(max(0.0, max(sampled, painted + 1.0) - time.monotonic()))
            start_tree, started = process_tree(process.pid), time.monotonic()
            seen.update(start_tree)
            time.sleep(settle)
            end_tree, ended = process_tree(process.pid), time.monotonic()
            seen.update(end_tree)
            late_idle = cpu_between(start_tree, end_tree) / (ended - started)
    finally:
        watch.close()
        stop_tree(process, seen)

    return Run(web_process=min(web_starts) if web_starts else None,
               first_request=document[0] - launched if document else None,
               load=loaded - launched, painted=painted - launched if painted else None,
               launch_to_nav=report.get("timeOrigin", 0) / 1000 - launched_wall,
               nav_to_load=report.get("now", 0) / 1000,
               cpu_to_load=sum(stat.cpu for stat in at_load.values()),
               rss=rss, pss=pss, idle_cpu=idle / (sampled - loaded), late_idle_cpu=late_idle,
               processes=len(memory_tree), pss_by_kind=by_kind, start_by_kind=start_by_kind,
               rows=report.get("rows", 0), errors=report.get("errors", []))


# ---------------------------------------------------------------- report

def stripped_size(executable):
    with tempfile.TemporaryDirectory() as work:
        copy = pathlib.Path(work) / executable.name
        shutil.copy2(executable, copy)
        subprocess.run(["strip", str(copy)], check=True)
        return copy.stat().st_size


def engine_version():
    with contextlib.suppress(OSError, subprocess.CalledProcessError):
        return subprocess.run(["pkg-config", "--modversion", "webkit2gtk-4.1"], check=True, capture_output=True,
                              text=True).stdout.strip()
    return "unknown"


def load_average():
    return " ".join(pathlib.Path("/proc/loadavg").read_text().split()[:3])


ROWS = [
    # label, attribute, scale, format, the smallest control median a ratio is printed for (None: never)
    ("launch to web process (s)", "web_process", 1, "{:.3f}", 0),
    ("launch to first request (s)", "first_request", 1, "{:.3f}", 0),
    ("launch to load (s)", "load", 1, "{:.3f}", 0),
    ("  launch to nav (s)", "launch_to_nav", 1, "{:.3f}", 0),
    ("  nav to load (s)", "nav_to_load", 1, "{:.3f}", 0),
    ("launch to painted (s)", "painted", 1, "{:.3f}", 0),
    ("CPU to load (s)", "cpu_to_load", 1, "{:.2f}", 0),
    ("RSS, tree (MiB)", "rss", 1 / MIB, "{:.1f}", 0),
    ("PSS, tree (MiB)", "pss", 1 / MIB, "{:.1f}", 0),
    # Near zero, a ratio says nothing.
    ("idle CPU (s/s)", "idle_cpu", 1, "{:.3f}", 0.02),
    ("idle CPU, painted (s/s)", "late_idle_cpu", 1, "{:.3f}", 0.02),
    ("processes", "processes", 1, "{:.0f}", None),
]


def seconds(value):
    return "-" if value is None else f"{value:.3f} s"


def print_table(rows):
    widths = [max(len(row[column]) for row in rows) for column in range(len(rows[0]))]
    for row in rows:
        print("  ".join([row[0].ljust(widths[0])] + [cell.rjust(width) for cell, width in zip(row[1:], widths[1:])]))


def print_report(programs, control, settle):
    others = [p for p in programs if p is not control]
    rows = [[""] + [p.label for p in programs] + [f"{p.label}/{control.label}" for p in others]]
    notes = []
    for label, attribute, scale, form, smallest_base in ROWS:
        medians, cells = {}, []
        for program in programs:
            values = [getattr(run, attribute) for run in program.runs]
            missing = values.count(None)
            values = [value * scale for value in values if value is not None]
            if missing:
                notes.append(f"{program.label}: {label.strip()} missing in {missing} of {len(program.runs)} runs")
            if not values:
                medians[program.label] = None
                cells.append("-")
                continue
            medians[program.label] = statistics.median(values)
            cells.append(f"{form.format(medians[program.label])} ({form.format(min(values))}-"
                         f"{form.format(max(values))})")
        base = medians[control.label]
        usable = smallest_base is not None and base is not None and base > 0 and base >= smallest_base
        ratios = [f"{medians[p.label] / base:.2f}" if usable and medians[p.label] is not None else "-"
                  for p in others]
        rows.append([label] + cells + ratios)
    sizes = {program.label: stripped_size(program.executable) for program in programs}
    rows.append(["stripped binary (KiB)"] + [f"{sizes[p.label] / 1024:.1f}" for p in programs]
                + [f"{sizes[p.label] / sizes[control.label]:.2f}" for p in others])
    print_table(rows)
    print(f"median (smallest-largest) of {len(control.runs)} runs each; memory and idle CPU over the {settle:g} s "
          f"after load")
    for program in programs:
        if program.failures:
            notes.append(f"{program.label}: {program.failures} runs failed and are left out")
    for note in notes:
        print(f"note: {note}")
    print("PSS by process, medians (MiB):")
    for program in programs:
        kinds = sorted({kind for run in program.runs for kind in run.pss_by_kind})
        parts = [f"{kind} {statistics.median(run.pss_by_kind.get(kind, 0) for run in program.runs) / MIB:.1f}"
                 for kind in kinds]
        print(f"  {program.label}: " + ", ".join(parts))
    print("Processes started, medians (s after the program's own start):")
    for program in programs:
        kinds = sorted({kind for run in program.runs for kind in run.start_by_kind} - {"main"})
        parts = []
        for kind in kinds:
            offsets = [run.start_by_kind[kind] for run in program.runs if kind in run.start_by_kind]
            parts.append(f"{kind} {statistics.median(offsets):.2f}")
        print(f"  {program.label}: " + ", ".join(parts))
    for program in programs:
        rows = {run.rows for run in program.runs}
        errors = [error for run in program.runs for error in run.errors]
        if rows != {make_page.ACCOUNT_ROWS} or errors:
            print(f"note: {program.label}'s page drew {sorted(rows)} rows; script errors: {errors[:3]}")


# ---------------------------------------------------------------- main

def parse_arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--client", type=pathlib.Path, required=True,
                        help="the client's bench build, whose dashboard is https://127.0.0.1:PORT")
    parser.add_argument("--control", type=pathlib.Path, required=True, help="the control program")
    parser.add_argument("--certificate", type=pathlib.Path, required=True)
    parser.add_argument("--key", type=pathlib.Path, required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--warmups", type=int, default=1)
    parser.add_argument("--settle", type=float, default=3.0, help="seconds after load to read memory and CPU")
    parser.add_argument("--timeout", type=float, default=120.0)
    parser.add_argument("--pause", type=float, default=1.0, help="seconds between runs")
    parser.add_argument("--extra", nargs="+", action="append", default=[], metavar="LABEL KIND PATH [NAME=VALUE]",
                        help="one more program: KIND is client or control; NAME=VALUE adds to its environment")
    parser.add_argument("--env", action="append", default=[], metavar="LABEL:NAME=VALUE",
                        help="adds to the environment of the program LABEL (client, control or an extra)")
    parser.add_argument("--keep", action="store_true", help="keep the run folders (profiles, logs)")
    return parser.parse_args(argv)


def main(argv):
    options = parse_arguments(argv)
    url = f"https://127.0.0.1:{options.port}/"

    def program(label, kind, executable, environment):
        arguments = [url, str(options.certificate.resolve())] if kind == "control" else []
        return Program(label, pathlib.Path(executable).resolve(), arguments, dict(environment))

    programs = [program("client", "client", options.client, {}), program("control", "control", options.control, {})]
    for extra in options.extra:
        if len(extra) < 3 or extra[1] not in ("client", "control"):
            raise SystemExit(f"--extra {' '.join(extra)}: give LABEL KIND PATH [NAME=VALUE ...]")
        programs.append(program(extra[0], extra[1], extra[2], (item.split("=", 1) for item in extra[3:])))
    by_label = {p.label: p for p in programs}
    for item in options.env:
        label, _, setting = item.partition(":")
        name, _, value = setting.partition("=")
        by_label[label].environment[name] = value
    control = by_label["control"]

    folder = pathlib.Path(tempfile.mkdtemp(prefix="korvelle-bench-"))
    with contextlib.ExitStack() as exits:
        if not options.keep:
            exits.callback(shutil.rmtree, folder, ignore_errors=True)
        page = make_page.make(folder / "page")
        try:
            server = staging.HttpsServer(folder / "page", options.certificate, options.key, options.port).start()
        except OSError as error:
            raise SystemExit(f"cannot serve on 127.0.0.1:{options.port}: {error}") from None
        exits.callback(server.stop)
        xvfb = staging.Xvfb(folder / "xvfb.log").start()
        exits.callback(xvfb.stop)

        header = (f"Korvelle start-up bench: WebKitGTK {engine_version()}, Xvfb {xvfb.size[0]}x{xvfb.size[1]}x24, "
                  f"page {sum(page.values()) / 1024:.0f} KiB in {len(page)} files, {os.cpu_count()} CPUs, "
                  f"load average {load_average()} at start")
        for extra in programs:
            if extra.environment:
                header += f"\n  {extra.label}: " + " ".join(f"{k}={v}" for k, v in extra.environment.items())
        print(header, flush=True)

        total = options.warmups + options.runs
        for round_number in range(total):
            shift = round_number % len(programs)
            for program_ in programs[shift:] + programs[:shift]:
                run_folder = folder / f"{program_.label}-{round_number}"
                run_folder.mkdir()
                name = f"round {round_number}{' (warm-up)' if round_number < options.warmups else ''} {program_.label}"
                try:
                    result = run_once(program_, xvfb.name, server, run_folder, options.settle, options.timeout)
                except RunFailed as error:
                    program_.failures += 1
                    print(f"  {name} failed: {error}", file=sys.stderr, flush=True)
                else:
                    if round_number >= options.warmups:
                        program_.runs.append(result)
                    print(f"  {name}: web process {seconds(result.web_process)}, first request "
                          f"{seconds(result.first_request)}, load {seconds(result.load)}, painted "
                          f"{seconds(result.painted)}, PSS {result.pss / MIB:.1f} MiB, "
                          f"idle CPU {result.idle_cpu:.3f} s/s", file=sys.stderr, flush=True)
                time.sleep(options.pause)
        print(f"load average {load_average()} at end\n")
        print_report(programs, control, options.settle)
        if options.keep:
            print(f"run folders kept in {folder}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
