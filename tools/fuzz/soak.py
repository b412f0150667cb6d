#!/usr/bin/env python3
"""Soak: every scene headless for a stretch of game time on random input, under the sanitizer
build of the game (build-fuzz/stuntline, see scripts/fuzz.sh). Reports, per scene, the exit
code, any sanitizer report, and the resident memory at minute 1 and at the end of the run.

usage: soak.py [--seconds 600] [--jobs 3] [--seed 1] [--headless] [--content DIR] [SCENE...]

Every frame is drawn offscreen, so each costs about the same and a tenth of the wall time stands
for minute 1 of ten: the resident memory (sampled every 0.1 s) around 10 % of the run is
compared with that near its end, each the median of its window. --headless is quicker but its
start-up takes a large share of the run, which makes minute 1 unreliable. ASan's quarantine is
turned off, or the freed memory it holds back would look like growth.
"""
import argparse
import concurrent.futures
import json
import os
import pathlib
import random
import re
import subprocess
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
# Not Escape: it opens the menu's quit dialog, and a random tap on "yes" would end the soak early.
KEYS = ["up", "down", "left", "right", "space", "w", "a", "s", "d", "return", "h", "f9"]


def random_script(seconds, rng):
    events, t, down, busy = [], 0.0, {}, [0.0, 0.0, 0.0]  # busy: when each finger lifts
    while t < seconds:
        t += rng.expovariate(4.0)
        kind = rng.random()
        free = [f for f in range(3) if busy[f] < t]
        if kind < 0.5:
            key = rng.choice(KEYS)
            down[key] = not down.get(key, False)
            events.append({"t": round(t, 3), "key": key, "down": down[key]})
        elif kind < 0.8 and free:
            finger = rng.choice(free)
            busy[finger] = t + rng.uniform(0.15, 1.5)
            events.append({"t": round(t, 3), "touch": {"id": finger, "phase": "began",
                                                      "x": rng.uniform(0, 800), "y": rng.uniform(0, 480)}})
            events.append({"t": round(t + 0.1, 3), "touch": {"id": finger, "phase": "moved",
                                                            "x": rng.uniform(0, 800), "y": rng.uniform(0, 480)}})
            events.append({"t": round(busy[finger], 3), "touch": {"id": finger, "phase": "ended"}})
            busy[finger] += 0.01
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


def own_leaks(text):
    """Leak reports whose allocation stack reaches the game's code; leaks allocated wholly inside
    system libraries (the Mesa driver, unloaded by the time the report is made, shows as
    "<unknown module>") are not ours to fix and are counted apart."""
    own = foreign = 0
    for block in re.split(r"\n(?=(?:Direct|Indirect) leak of)", text):
        if not re.match(r"(Direct|Indirect) leak of", block):
            continue
        frames = re.findall(r"^\s+#(\d+) .*$", block, re.M)
        lines = [l for l in block.splitlines() if re.match(r"\s+#\d+ ", l)][1:]
        if any("/work/" in l or " sl::" in l or "stuntline+" in l for l in lines):
            own += 1
        elif frames:
            foreign += 1
    return own, foreign


def median(values):
    values = sorted(values)
    return values[len(values) // 2] if values else None


def soak(scene, seconds, seed, exe, render, content):
    work = pathlib.Path(tempfile.mkdtemp(prefix=f"stuntline-soak-{scene}-"))
    script = work / "input.json"
    script.write_text(json.dumps(random_script(seconds, random.Random(f"{seed}-{scene}"))))
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               ASAN_OPTIONS="quarantine_size_mb=0:detect_leaks=1:abort_on_error=0",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    out, dump = work / "output.txt", work / "dump.json"
    start = time.monotonic()
    samples = []
    with open(out, "w") as log:
        p = subprocess.Popen([str(exe), "--offscreen" if render else "--headless", "--data-dir",
                              str(work / "data"), "--content", str(content), "--scene", scene,
                              "--script", str(script),
                              "--run-seconds", str(seconds), "--dump", str(dump)],
                             stdout=log, stderr=subprocess.STDOUT, env=env)
        while p.poll() is None:
            r = rss_kb(p.pid)
            if r:
                samples.append((time.monotonic() - start, r))
            time.sleep(0.1)
    wall = time.monotonic() - start
    text = out.read_text(errors="replace")
    try:
        d = json.loads(dump.read_text())
    except (OSError, ValueError):
        d = None
    minute1 = median([r for t, r in samples if 0.08 * wall <= t <= 0.12 * wall])
    end = median([r for t, r in samples if 0.95 * wall <= t <= 0.99 * wall])
    growth = 100.0 * (end - minute1) / minute1 if minute1 and end else float("nan")
    leaks, foreign = own_leaks(text)
    reports = text.count("ERROR: AddressSanitizer") + text.count("runtime error:") + leaks
    return {"scene": scene, "exit": p.returncode, "reports": reports, "system_library_leaks": foreign, "wall_s": round(wall, 1),
            "game_s": d and round(d["time"], 2), "frames": d and d["frames"],
            "scene_end": d and d["scene"], "warnings": text.count("warning:"),
            "rss_min1_kb": minute1, "rss_end_kb": end, "growth_pct": round(growth, 2),
            "work": str(work)}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seconds", type=float, default=600)
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--exe", default=str(ROOT / "build-fuzz" / "stuntline"))
    ap.add_argument("--headless", action="store_true")
    ap.add_argument("--content", default=str(ROOT / "content"),
                    help="content the game was built with (a copy, if the tree may change meanwhile)")
    ap.add_argument("scenes", nargs="*")
    a = ap.parse_args()
    scenes = a.scenes or sorted(p.stem for p in (pathlib.Path(a.content) / "scenes").glob("*.json"))
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for result in pool.map(lambda s: soak(s, a.seconds, a.seed, a.exe, not a.headless, a.content), scenes):
            print(json.dumps(result), flush=True)


if __name__ == "__main__":
    main()
