#!/usr/bin/env python3
"""Writes assets/scene/20_world.json: the worlds, their stages and their waves.

The stage lists are easier to read and to change here than in the JSON: one
line a stage. Run it after an edit (python3 tools/worlds.py) and commit both.

Each world brings something new:
  world 1  rows, the scatter and the snakes
  world 2  orbit clusters and hoppers, over world 1's kinds
  world 3  path waves beside the swarm figures (V, X, columns), everything mixed
"""
import json
import os
import re

# One letter a wave kind, so a stage reads as a line.
KINDS = {
    "R": "Simp_01",            # rows
    "T": "Tiny_01",            # scatter: many small, quick enemies
    "S": "Osc_03_Snake",       # a snake trailing one swing
    "C": "Osc_04_CrossSnake",  # two snakes crossing
    "2": "Osc_06_ParallSnak2", # two snakes side by side
    "3": "Osc_07_ParallSnak3", # three snakes side by side
    "V": "Osc_01_V",           # a V figure
    "X": "Osc_02_X",           # an X figure
    "K": "Osc_05_Columns",     # crossing columns
    "O": "Circ_01",            # an orbit cluster
    "H": "Movstop_01",         # hoppers
}

# Path waves: template, seconds into the run, and the health of a clone at
# stage 1 (a path enemy is hit by whatever the ship fires at that moment, so
# it carries about what a row enemy of the middle waves does).
PATH = {
    "zr": "PathWave_Zigzag_Right",
    "zl": "PathWave_Zigzag_Left",
    "za": "PathWave_Zigzag_Alternate",
    "sn": "PathWave_Snake",
    "zz": "PathWave_ZigzagAlternate",
    "st": "PathWave_Stairs",
    "sq": "PathWave_SquareZigzag",
    "zs": "PathWave_ZigZagScreen",
    "ve": "PathWave_Vertical",
    "vm": "PathWave_VerticalMiddle",
}

ABOUT = {
    1: "world 1: rows, the scatter and the snakes",
    2: "world 2: orbit clusters and hoppers, over world 1's kinds",
    3: "world 3: path waves beside the swarm figures (V, X, columns), everything mixed",
}

WORLDS = {
    1: [
        "RRTSRTSR",
        "RSTRSTRST",
        "RTSR2TRST2",
        "TRSCRT2RCTS",
        "RSTCR3TR2CT3",
    ],
    2: [
        "ROTSHROT",
        "HROTHSORH",
        "ORH2TOHRCO",
        "RHOTSHOR3HO",
        "HORHTOCHRO2H",
    ],
    3: [
        ("RVTKRXOT", [("zr", 10), ("sn", 40)]),
        ("VRKHXTOSV", [("za", 6), ("st", 32), ("ve", 58)]),
        ("KXROVHTKCX", [("zz", 8), ("sq", 30), ("sn", 55)]),
        ("XVHKOT2XRKV", [("zs", 6), ("zl", 28), ("st", 50), ("vm", 75)]),
        ("VKXOH3TXKOVH", [("za", 6), ("sq", 26), ("zs", 48), ("sn", 72)]),
    ],
}

# Breathing room after a wave: long after the first waves, then shorter as the
# stage builds up (orbit clusters and hoppers add their own duration on top).
def pause(i, n):
    if i == n - 1:
        return 2.5  # the last wave before the boss: a moment to clear the field
    return round(max(0.5, 1.5 - i * 0.15), 2)


def path_health(stage, base):
    # Path-wave health does not scale by itself: give each stage's clones the
    # stage's own multiplier (a hundredfold a stage) and its stage number, as
    # every spawner's budget has.
    return int(base * stage * 100 ** (stage - 1))


PATH_BASE_HEALTH = 6


def stage_entry(world, stage, line):
    waves, paths = (line, []) if isinstance(line, str) else line
    configs = [
        {"spawnerType": KINDS[k], "timeBeforeNextWave": pause(i, len(waves))} for i, k in enumerate(waves)
    ]
    configs.append({"spawnerType": "Boss", "timeBeforeNextWave": 0})
    entry = {"waveConfigs": configs}
    if paths:
        entry["pathWaves"] = [
            {"wave": "@" + PATH[p], "spawnTime": t, "enemiesHealth": path_health(stage, PATH_BASE_HEALTH)}
            for p, t in paths
        ]
    return entry


def main():
    containers = [
        {
            "//": "container 0 is never played. Containers 1, 2 and 3 exist; world w plays container ((w - 1) mod 3) + 1, so worlds 4, 5, 6 play 1, 2, 3 again (with the fleet of the same index), and so on",
            "worldStages": [],
        }
    ]
    seen = set()
    for world in sorted(WORLDS):
        stages = [{"//": "entry 0 is never played: stage numbers start at 1", "waveConfigs": []}]
        for s, line in enumerate(WORLDS[world], start=1):
            waves = line if isinstance(line, str) else line[0]
            assert waves not in seen, f"world {world} stage {s} repeats a wave list"
            seen.add(waves)
            assert 8 <= len(waves) + 1 <= 15, f"world {world} stage {s}: 8 to 15 waves with the boss"
            stages.append(stage_entry(world, s, line))
        containers.append({"//": ABOUT[world], "worldStages": stages})
    doc = {
        "objects": [
            {
                "name": "WorldBuilder",
                "components": [
                    {
                        "type": "WorldBuilder",
                        "//": "written by tools/worlds.py: edit the stage lines there. Three playable worlds to match the three ship fleets; stages of 9 to 13 waves ending with the boss",
                        "worldContainers": containers,
                        "worldPrefab": "@World",
                    }
                ],
            }
        ]
    }
    out = os.path.join(os.path.dirname(__file__), "..", "assets", "scene", "20_world.json")
    text = json.dumps(doc, indent=2)
    # One line for each small record (a wave, a path wave), so a stage reads top to bottom.
    text = re.sub(r"\{\n\s+([^{}\[\]]{0,160}?)\n\s+\}", lambda m: "{ " + re.sub(r",\n\s+", ", ", m.group(1)) + " }", text)
    with open(out, "w") as f:
        f.write(text + "\n")


if __name__ == "__main__":
    main()
