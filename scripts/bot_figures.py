#!/usr/bin/env python3
"""The bot's figures for every level, as a level designer checks difficulty.

    scripts/bot_figures.py                 # all three tables for every level
    scripts/bot_figures.py --only Meadow --table goal --extra=--frame-jitter=0.5

Tables (each a set of headless bot runs, six at a time):
  goal    expert, seeds 1-10, 120 s: median first life (>= 30 s) and runs reaching x3 (>= 5)
  novice  novice, seeds 1-5, 180 s: median first life (15 to 60 s)
  ceiling expert, seeds 1-3, 900 s: median play time at which the last life is lost (< 600 s;
          a run that never lost its last life counts as 900 s)
"""

import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

TABLES = {
    "goal": {"skill": "expert", "seeds": range(1, 11), "seconds": 120},
    "novice": {"skill": "novice", "seeds": range(1, 6), "seconds": 180},
    "ceiling": {"skill": "expert", "seeds": range(1, 4), "seconds": 900},
}


def levels():
    with open(os.path.join(ROOT, "assets", "settings.json")) as f:
        return [level["scene"] for level in json.load(f)["levels"]]


def run(game, scene, skill, seed, seconds, extra):
    with tempfile.NamedTemporaryFile(suffix=".json") as report:
        command = [game, "--headless", "--scene", scene, "--bot", "--bot-skill", skill,
                   "--seconds", str(seconds), "--seed", str(seed), "--report", report.name]
        subprocess.run(command + extra, check=True, capture_output=True)
        with open(report.name) as f:
            return json.load(f)["bot"]


def first_life(bot, seconds):
    return bot["firstLifeSeconds"] if bot["firstLifeSeconds"] >= 0 else bot["playSeconds"]


def run_end(bot, seconds):
    # The play time at which the last life went: the continue offer or game over follows.
    ended = bot["status"] in ("GameOver", "Paused") and bot["livesLost"] >= 3
    return bot["playSeconds"] if ended else float(seconds)


def figures(game, scene, table, extra, pool):
    t = TABLES[table]
    jobs = [pool.submit(run, game, scene, t["skill"], s, t["seconds"], extra) for s in t["seeds"]]
    bots = [j.result() for j in jobs]
    lives = [first_life(b, t["seconds"]) for b in bots]
    if table == "goal":
        x3 = sum(1 for b in bots if b["multiplier"] >= 3)
        med = statistics.median(lives)
        ok = med >= 30 and x3 * 2 >= len(bots)
        return f"first life {med:6.1f} s  x3 {x3}/{len(bots)}  {'ok' if ok else 'MISSES'}", lives
    if table == "novice":
        med = statistics.median(lives)
        ok = 15 <= med <= 60
        return f"first life {med:6.1f} s  {'ok' if ok else 'MISSES'}", lives
    ends = [run_end(b, t["seconds"]) for b in bots]
    med = statistics.median(ends)
    return f"run ends {med:6.1f} s  {'ok' if med < 600 else 'MISSES'}", ends


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "ninerun"))
    parser.add_argument("--only", action="append", help="a level's scene name (repeatable)")
    parser.add_argument("--table", action="append", choices=TABLES, help="(repeatable)")
    parser.add_argument("--extra", action="append", default=[],
                        help="an option passed on to every run, e.g. --extra=--frame-jitter=0.5")
    parser.add_argument("--jobs", type=int, default=6)
    args = parser.parse_args()
    extra = [part for e in args.extra for part in e.split("=", 1)]
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for table in args.table or list(TABLES):
            print(f"== {table}: {TABLES[table]['skill']}, seeds "
                  f"{TABLES[table]['seeds'].start}-{TABLES[table]['seeds'].stop - 1}, "
                  f"{TABLES[table]['seconds']} s {' '.join(extra)}")
            for scene in args.only or levels():
                line, values = figures(args.game, scene, table, extra, pool)
                print(f"{scene:22s} {line}   [{' '.join(f'{v:.0f}' for v in values)}]")
                sys.stdout.flush()


if __name__ == "__main__":
    main()
