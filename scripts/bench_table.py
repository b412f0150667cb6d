#!/usr/bin/env python3
"""Measures the game against the figures it is held to and prints them as one table.

    scripts/bench_table.py [--build DIR] [--cores N]

--cores N pins every run to the first N cores (taskset), as a small phone or CI machine would
run it. Ratios are measured side by side in the same call: the game and the bare SDL + GL
program (bench/baseline) draw the same number of calls, start the same way, and are measured
for peak memory the same way."""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# The game bench's route down GT: full throttle from the end of the intro to the finish.
ROUTE = {"events": [{"t": 2.5, "key": "up", "down": True}]}
ROUTE_SECONDS = 30
QUALITIES = (-1, 0, 1)


def pinned(cmd, cores):
    return (["taskset", "-c", "0-%d" % (cores - 1)] if cores else []) + cmd


def run_measured(cmd, cores):
    """Runs cmd; returns (wall seconds, peak resident MB of that process, stdout)."""
    start = time.monotonic()
    proc = subprocess.Popen(pinned(cmd, cores), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: %s" % " ".join(cmd))
    return wall, usage.ru_maxrss / 1024.0, out


def game_bench(build, cores):
    out = subprocess.run(pinned([str(build / "bench/game/stuntline_game_bench"), "--benchmark_format=json",
                                 "--benchmark_filter=BM_WholeGameDriveGT"], cores),
                         capture_output=True, text=True, check=True).stdout
    rows = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit("game bench: %s: %s" % (b["name"], b.get("error_message")))
        offscreen = "offscreen:1" in b["name"]
        quality = int(b["name"].split("quality:")[1].split("/")[0])
        rows[(offscreen, quality)] = b
    return rows


def bare(build, cores, draws, frames, sync=False):
    wall, rss, out = run_measured([str(build / "bench/baseline/stuntline_bare_gl"), "--draws", str(draws),
                                   "--frames", str(frames)] + (["--sync"] if sync else []), cores)
    result = json.loads(out)
    result["wall_s"], result["process_rss_mb"] = wall, rss
    return result


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--cores", type=int, default=0)
    args = ap.parse_args()
    build = Path(args.build)
    game = str(build / "stuntline")
    os.environ.setdefault("SDL_VIDEODRIVER", "offscreen")
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")

    bench = game_bench(build, args.cores)
    draws = {q: int(bench[(True, q)]["draws_max"]) for q in QUALITIES}
    frame_ratio = {}
    for q in QUALITIES:
        baseline = bare(build, args.cores, draws[q], 300)
        frame_ratio[q] = bench[(True, q)]["frame_ms_median"] / max(1e-6, baseline["frame_ms_median"])

    with tempfile.TemporaryDirectory() as tmp:
        route = Path(tmp) / "route.json"
        route.write_text(json.dumps(ROUTE))
        starts, bare_starts, bare_first_draws = [], [], []
        for i in range(5):
            data = str(Path(tmp) / ("start%d" % i))
            starts.append(run_measured([game, "--offscreen", "--scene", "Splash", "--data-dir", data,
                                        "--run-seconds", "0.02"], args.cores)[0])
            first = bare(build, args.cores, 1, 1)
            bare_starts.append(first["wall_s"])
            bare_first_draws.append(first["first_draw_ms"])
        drive = [game, "--scene", "GT", "--script", str(route), "--run-seconds", str(ROUTE_SECONDS)]
        _, rss_offscreen, _ = run_measured(drive[:1] + ["--offscreen", "--data-dir", tmp + "/o"] + drive[1:],
                                           args.cores)
        _, rss_headless, _ = run_measured(drive[:1] + ["--headless", "--data-dir", tmp + "/h"] + drive[1:],
                                          args.cores)
        # Synchronised like a game presenting frames: unsynchronised, llvmpipe queues every
        # frame of the run and the bare process grows to gigabytes.
        rss_bare = bare(build, args.cores, draws[1], int(ROUTE_SECONDS / 0.02), sync=True)["process_rss_mb"]

    start_ratio = statistics.median(starts) / max(1e-6, statistics.median(bare_starts))
    per_q = lambda f: " | ".join(f(q) for q in QUALITIES)
    rows = [
        ("draw calls, worst GT view", "≤ 150 at 1, ≤ 100 at −1", per_q(lambda q: "%d" % draws[q])),
        ("frame ÷ bare GL, same draws", "≤ 3× at 1, ≤ 2× at −1", per_q(lambda q: "%.1f×" % frame_ratio[q])),
        ("frame median (ms)", "", per_q(lambda q: "%.2f" % bench[(True, q)]["frame_ms_median"])),
        ("first frame of GT (ms)", "≤ 30", per_q(lambda q: "%.0f" % bench[(True, q)]["first_frame_ms"])),
        ("bare GL's first frame alone (ms)", "", "%.1f (the driver's code generation for one program)"
         % statistics.median(bare_first_draws)),
        ("tick p99 ÷ median", "≤ 2", per_q(lambda q: "%.2f" % bench[(True, q)]["tick_p99_over_median"])),
        ("start to first splash frame ÷ bare", "≤ 2×", "%.2f× (%.0f ms vs %.0f ms)" % (
            start_ratio, statistics.median(starts) * 1000, statistics.median(bare_starts) * 1000)),
        ("peak memory, offscreen drive ÷ bare", "≤ 1.3×", "%.2f× (%.0f MB vs %.0f MB)" % (
            rss_offscreen / rss_bare, rss_offscreen, rss_bare)),
        ("peak memory, headless drive (MB)", "≤ 30", "%.1f" % rss_headless),
        ("headless game s per wall s", "", "%.0f" % bench[(False, 1)]["game_s_per_wall_s"]),
        ("input event → vehicle", "next physics step", "first step of the polling frame (DriveTest)"),
    ]
    cores = "pinned to %d cores" % args.cores if args.cores else "%d cores" % os.cpu_count()
    print("\nStuntline against its figures (%s; quality columns −1 | 0 | 1)\n" % cores)
    print("| figure | wanted | measured |")
    print("|---|---|---|")
    for name, wanted, measured in rows:
        print("| %s | %s | %s |" % (name, wanted, measured))


if __name__ == "__main__":
    main()
