#!/usr/bin/env python3
"""Soak: every scene headless for a stretch of game time on random input, under the sanitizer
build of the game (build-fuzz/stuntline, see scripts/fuzz.sh). Reports, per scene, the exit
code, any sanitizer report, and the resident memory at minute 1 and at the end of the run.

usage: soak.py [--seconds 600] [--jobs 3] [--seed 1] [SCENE...]

Minute 1 is found by time: a headless run at a fixed frame time advances game time at a steady
rate, so the sample at a tenth of the wall time stands for minute 1 of ten. ASan's quarantine is
turned off, or the freed memory it holds back would look like growth.
"""
import argparse
import concurrent.futures
import json
import os
import pathlib
import random
import subprocess
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
KEYS = ["up", "down", "left", "right", "space", "w", "a", "s", "d", "escape", "return", "h", "f9"]


def random_script(seconds, rng):
    events, t, down = [], 0.0, {}
    while t < seconds:
        t += rng.expovariate(4.0)
        kind = rng.random()
        if kind < 0.5:
            key = rng.choice(KEYS)
            down[key] = not down.get(key, False)
            events.append({"t": round(t, 3), "key": key, "down": down[key]})
        elif kind < 0.8:
            finger = rng.randrange(3)
            events.append({"t": round(t, 3), "touch": {"id": finger, "phase": "began",
                                                      "x": rng.uniform(0, 800), "y": rng.uniform(0, 480)}})
            events.append({"t": round(t + 0.1, 3), "touch": {"id": finger, "phase": "moved",
                                                            "x": rng.uniform(0, 800), "y": rng.uniform(0, 480)}})
            events.append({"t": round(t + rng.uniform(0.15, 1.5), 3), "touch": {"id": finger, "phase": "ended"}})
        elif kind < 0.9:
            events.append({"t": round(t, 3), "accel": [rng.uniform(-1, 1), rng.uniform(-1, 1), -1]})
        else:
            events.append({"t": round(t, 3), "mouse": {"x": rng.uniform(0, 800), "y": rng.uniform(0, 480),
                                                      "button": "left", "down": rng.random() < 0.5}})
    events.sort(key=lambda e: e["t"])
    return {"events": events}


def rss_kb(pid):
    try:
        for line in open(f"/proc/{pid}/status"):
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    except OSError:
        pass
    return None


def soak(scene, seconds, seed, exe):
    work = pathlib.Path(tempfile.mkdtemp(prefix=f"stuntline-soak-{scene}-"))
    script = work / "input.json"
    script.write_text(json.dumps(random_script(seconds, random.Random(f"{seed}-{scene}"))))
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               ASAN_OPTIONS="quarantine_size_mb=0:detect_leaks=1:abort_on_error=0",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    log = open(work / "output.txt", "w")
    start = time.monotonic()
    p = subprocess.Popen([str(exe), "--headless", "--data-dir", str(work / "data"), "--scene", scene,
                          "--script", str(script), "--run-seconds", str(seconds)],
                         stdout=log, stderr=subprocess.STDOUT, env=env)
    samples = []
    while p.poll() is None:
        r = rss_kb(p.pid)
        if r:
            samples.append((time.monotonic() - start, r))
        time.sleep(0.2)
    wall = time.monotonic() - start
    log.close()
    text = (work / "output.txt").read_text(errors="replace")
    reports = text.count("ERROR: AddressSanitizer") + text.count("ERROR: LeakSanitizer") + \
        text.count("runtime error:")
    first = next((r for t, r in samples if t >= wall / 10), None)
    last = samples[-1][1] if samples else None
    growth = 100.0 * (last - first) / first if first and last else float("nan")
    return {"scene": scene, "exit": p.returncode, "reports": reports, "wall_s": round(wall, 1),
            "rss_min1_kb": first, "rss_end_kb": last, "growth_pct": round(growth, 2),
            "output": str(work / "output.txt")}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seconds", type=float, default=600)
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--exe", default=str(ROOT / "build-fuzz" / "stuntline"))
    ap.add_argument("scenes", nargs="*")
    a = ap.parse_args()
    scenes = a.scenes or sorted(p.stem for p in (ROOT / "content" / "scenes").glob("*.json"))
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for result in pool.map(lambda s: soak(s, a.seconds, a.seed, a.exe), scenes):
            print(json.dumps(result), flush=True)


if __name__ == "__main__":
    main()
