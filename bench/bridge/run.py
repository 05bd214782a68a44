"""Bridge bench: the round trip of a refused command from the page to its answer (median and p99 over
1,000), and a flood of 10,000 commands, during which a timer in the page must keep firing and after
which the shell's memory should come back to where it was. Prints figures; judges nothing.

Runs the end-to-end test build under the end-to-end harness (KORVELLE_E2E_CONFIG names its build)."""

import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "client_harness"))
import harness  # noqa: E402

PAGE = pathlib.Path(__file__).parent / "page"


def rss_kib(pid):
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def main():
    config = harness.Config.load()
    with harness.Stage(config, pages=PAGE) as stage:
        client = stage.launch()
        stage.screen.wait_for_window(client)
        records = stage.records
        trips = stage.wait_for_report("round-trips", client)
        stage.wait_for_report("flood-start", client)
        before = rss_kib(client.pid)
        flood = stage.wait_for_report("flood", client)
        peak = rss_kib(client.pid)
        settled = []
        for _ in range(10):  # ten seconds after the flood
            time.sleep(1)
            settled.append(rss_kib(client.pid))
        errors = [r for r in records.reports if r.get("event") == "bench-error"]

    print("bridge round trip, refused command, page to answer (1,000 in a row):")
    print(f"  median {trips['median']:.3f} ms   p99 {trips['p99']:.3f} ms   max {trips['max']:.3f} ms")
    print(f"flood of {flood['count']:,} commands at once: {flood['seconds']:.2f} s, "
          f"{flood['count'] / flood['seconds']:,.0f} commands/s, {flood['refused']:,} refused")
    print(f"  page timer (10 ms): {flood['ticks']} ticks, longest gap {flood['longestGapMs']:.0f} ms")
    print(f"shell process RSS: before the flood {before / 1024:.1f} MiB, right after {peak / 1024:.1f} MiB, "
          f"10 s later {settled[-1] / 1024:.1f} MiB (lowest {min(settled) / 1024:.1f} MiB)")
    if errors:
        print(f"page errors: {errors}")


if __name__ == "__main__":
    main()
