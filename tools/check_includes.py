#!/usr/bin/env python3
"""Checks that the game's folders under src/ include one another in one direction.

Every folder stands on a level of LEVELS, from the engine at the bottom to
the executable at the top. A file may include its own folder and folders on
lower levels, never a folder on its own level or above: a call that has to
run back up goes through the hub's events or a narrow face the lower folder
owns (a slot it declares and the upper folder fills). Every `#include "..."`
of every file under src/ is read; each one against the order is printed as
FILE:LINE with what it includes, and the check fails. A folder under src/
that is on no level fails too, so a new folder is placed on purpose.

Usage: tools/check_includes.py [SRC_DIR]   (default: src/ beside tools/)
"""
import os
import re
import sys

# Bottom first. Folders on one level may not include each other.
LEVELS = [
    ["platform"],      # the engine: includes no game folder
    ["core"],          # the hub, game control, resources, content databases, pool
    ["paths"],         # waypoint paths, platforms and grids, path finder, building
    ["units"],         # stats, units, towers, creeps, attacks, shots
    ["waves"],         # spawn manager, wave generator
    ["camera_audio"],  # camera control, audio manager
    ["fps"],           # first-person control and weapons
    ["abilities"],     # abilities and perks
    ["ui"],            # the game screen: panels, buttons, HUD, overlays
    ["progress", "minigolf"],  # wallet, store, scores, menus and scene flow; the side game
    ["autoplay", "replay"],    # the bot and recordings, beside the executable
    ["app"],           # the executable: command line, back ends, the loop
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def level_of(folder):
    for i, names in enumerate(LEVELS):
        if folder in names:
            return i
    return None


def check(src):
    problems = []
    for top in sorted(os.listdir(src)):
        if os.path.isdir(os.path.join(src, top)) and level_of(top) is None:
            problems.append(f"{os.path.join(src, top)}: folder {top} stands on no level of tools/check_includes.py")
    for root, dirs, files in os.walk(src):
        dirs.sort()
        rel = os.path.relpath(root, src)
        if rel == ".":
            continue
        top = rel.split(os.sep)[0]
        own = level_of(top)
        if own is None:
            continue
        for name in sorted(files):
            path = os.path.join(root, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    target = m.group(1).split("/")[0]
                    if target == top:
                        continue
                    other = level_of(target)
                    if other is None:
                        if os.path.isdir(os.path.join(src, target)):
                            problems.append(f"{path}:{number}: includes {m.group(1)}, whose folder stands on no level")
                        continue
                    if other >= own:
                        where = "on its own level" if other == own else "above it"
                        problems.append(f"{path}:{number}: {top} includes {m.group(1)}, {where}")
    return problems


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    src = os.path.normpath(src)
    problems = check(src)
    for p in problems:
        print(p)
    if problems:
        order = " -> ".join("/".join(names) for names in LEVELS)
        print(f"{len(problems)} include(s) against the order {order}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
