#!/usr/bin/env python3
"""Runs the bot driver on every level of both ladders and writes its time into each level file
as the racing line's "authorTime" (the medals follow from it: gold +10 %, silver +25 %,
bronze +50 %).

    tools/authortimes.py                 # drive every level, write the times, print the table
    tools/authortimes.py --check         # drive every level, write nothing; exit 1 when a level
                                         # is not finished or its time drifts > 2 % from the file
    tools/authortimes.py --only Free3    # one level ("Story1".."StoryN", "Free1".."FreeN")

The levels are the ones the scenes list ("LevelGT" of scene "GT", "LevelMega" of "FreeMode"), in
that order; each is chosen the way the menu chooses it (the stored "CurrentLevelGT" or
"CurrentLevelMegaramp"). A free level starts with the character at car 2, the car the bot takes.
The table printed at the end is the one docs/levels.md shows."""

import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"
DRIFT = 0.02


def scene_levels(scene, list_name, key, tag):
    """[(tag + number, scene, key, index, level file)] of one scene, in its list's order."""
    doc = json.loads((CONTENT / "scenes" / (scene + ".json")).read_text())
    refs, prefabs = [], {}

    def walk(o, path):
        if isinstance(o, dict):
            if list_name in o and isinstance(o[list_name], list) and not refs:
                refs.extend(r.get("ref", "") for r in o[list_name])
            if "prefab" in o:
                prefabs["/".join(path + [o.get("name", "")])] = o["prefab"]
            name = o.get("name")
            for k, v in o.items():
                walk(v, path + [name] if k == "children" and name else path)
        elif isinstance(o, list):
            for v in o:
                walk(v, path)

    walk(doc, [])
    out = []
    for i, ref in enumerate(refs):
        prefab = prefabs.get(ref)
        if prefab is None:
            sys.exit("%s: level %d (%s) is not a prefab instance" % (scene, i, ref))
        out.append(("%s%d" % (tag, i + 1), scene, key, i, CONTENT / (prefab + ".json")))
    return out


def all_levels():
    return (scene_levels("GT", "LevelGT", "CurrentLevelGT", "Story") +
            scene_levels("FreeMode", "LevelMega", "CurrentLevelMegaramp", "Free"))


def drive(exe, level, seconds):
    """The bot's dump state after a run of the level: finished, finishTime, retries..."""
    tag, scene, key, index, _ = level
    with tempfile.TemporaryDirectory(prefix="stuntline-author-") as tmp:
        dump = os.path.join(tmp, "dump.json")
        cmd = [exe, "--headless", "--bot", "--scene", scene, "--data-dir", os.path.join(tmp, "data"),
               "--seed", "3", "--pref", "int:fullads_enable=0", "--pref", "int:%s=%d" % (key, index),
               "--run-seconds", str(seconds), "--dump", dump]
        if scene == "FreeMode":
            cmd += ["--pref", "int:car-id=2"]
        run = subprocess.run(cmd, capture_output=True, text=True)
        if run.returncode != 0:
            return {"error": "exit %d: %s" % (run.returncode, run.stdout[-400:] + run.stderr[-400:])}
        d = json.load(open(dump))
    bot = next((o["state"] for o in d["objects"].values() if "finishTime" in o.get("state", {})), None)
    if bot is None:
        return {"error": "no bot driver in the dump"}
    race = next((o["state"] for p, o in d["objects"].items()
                 if p.endswith("/Race") and o.get("active", True) and "RS" in o.get("state", {})), {})
    bot = dict(bot)
    bot["respawns"] = race.get("RS", 0)
    bot["checkpoint"] = race.get("CurrentCheck", "?")
    return bot


def stored_author_time(text):
    m = re.search(r'"authorTime"\s*:\s*(-?[0-9.]+)', text)
    return float(m.group(1)) if m else 0.0


def write_author_time(path, seconds):
    """Sets the line's authorTime in the hand-written file, keeping its layout."""
    text = path.read_text()
    value = "%.2f" % seconds
    if re.search(r'"authorTime"\s*:', text):
        new = re.sub(r'("authorTime"\s*:\s*)-?[0-9.]+', lambda m: m.group(1) + value, text, count=1)
    else:
        at = text.find('"line"')
        if at < 0:
            raise SystemExit("%s has no racing line" % path)
        depth, i = 0, text.index("{", at)
        while True:
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            if depth == 0:
                break
            i += 1
        body = text[:i].rstrip()
        gap = text[len(body):i]  # the whitespace before the line's closing brace
        indent = re.search(r'\n(\s*)"[^"\n]+"\s*:[^\n]*$', body)
        pad = indent.group(1) if indent else " "
        new = body + ",\n" + pad + '"authorTime": ' + value + gap + text[i:]
    if new != text:
        path.write_text(new)


def medal_times(author):
    return [round(author * f, 2) for f in (1.10, 1.25, 1.50)]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--exe", default=str(ROOT / "build" / "stuntline"))
    ap.add_argument("--check", action="store_true", help="compare with the files, write nothing")
    ap.add_argument("--only", action="append", help="a level tag (Story1, Free3); may repeat")
    ap.add_argument("--seconds", type=float, default=150, help="game seconds per run")
    ap.add_argument("-j", "--jobs", type=int, default=2)
    args = ap.parse_args()

    levels = [l for l in all_levels() if not args.only or l[0] in args.only]
    start = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda l: drive(args.exe, l, args.seconds), levels))
    wall = time.monotonic() - start

    failed = False
    rows = []
    for level, bot in zip(levels, results):
        tag, scene, _, index, path = level
        rel = path.relative_to(ROOT)
        if "error" in bot or not bot.get("finished"):
            failed = True
            why = bot.get("error") or "stuck on the way to waypoint %s past checkpoint %s, %s retries" % (
                bot.get("leg"), bot.get("checkpoint"), bot.get("retries"))
            print("%s (%s): not finished: %s" % (tag, rel, why))
            continue
        t = bot["finishTime"]
        stored = stored_author_time(path.read_text())
        if args.check:
            if stored <= 0 or abs(t - stored) > DRIFT * stored:
                failed = True
                print("%s (%s): bot time %.2f s, stored author time %.2f s" % (tag, rel, t, stored))
        else:
            write_author_time(path, t)
        g, s, b = medal_times(t)
        rows.append("| %s | `%s` | %.2f s | %.2f / %.2f / %.2f s | %d | %d |" % (
            tag, rel, t, g, s, b, bot.get("retries", 0), bot.get("respawns", 0)))
    print("| level | file | author time | gold / silver / bronze | retries | respawns |")
    print("|---|---|---|---|---|---|")
    print("\n".join(rows))
    print("%d levels in %.1f s of wall time (%d jobs)" % (len(levels), wall, args.jobs))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
