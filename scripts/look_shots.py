#!/usr/bin/env python3
"""Takes the pictures the look of the game is judged by, offscreen.

    scripts/look_shots.py OUT_DIR [--game build/release/src/velkin-td] [--shadows off|low|high]

Writes into OUT_DIR:
  map0.png map1.png map2.png       each map at its default camera, just after start
  wave0.png wave1.png wave2.png    each map with its first four waves on the road
  towers_a.png towers_b.png        every tower kind at levels 1, 2 and 3 (rows,
                                   back to front) in close-up on Military Base
  crowd.png                        a mixed column of creeps in close-up

The close-ups come from a copy of the first map with the towers placed on open
ground, the camera brought in over them and the waves held back; a script
upgrades the middle row once and the front row twice.
"""
import argparse
import json
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = ["Velkin_Demo_Maze_Terrain_Scene1", "Velkin_Demo_Maze_Terrain_Scene2", "Velkin_Demo_Maze_Terrain"]
KINDS_A = ["SentryGun", "MortarPit", "TeslaCoil", "CommandRelay", "SalvageYard"]
KINDS_B = ["ProximityMine", "Barricade", "SkyguardGatling", "SiegeHowitzer", "RailLancer"]
CREEPS = ["RifleSquad", "Commando", "BulwarkTrooper", "ScoutBuggy", "RaiderTechnical", "ArmouredCar",
          "SupplyTruck", "TroopCarrier", "FieldRepairTruck", "LightTank", "BattleTank", "Behemoth",
          "RocketTruck", "LauncherCrawler", "ReconDrone", "AegisDrone", "HiveCarrier", "MicroDrone"]
SPACING = 3.2
CENTRE = (24.0, -6.0)  # open ground east of the first map's middle platforms


def run(game, args, out, extra):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    cmd = [game, "--fps", "0", "--seed", "1", "--data-dir", os.path.join(out, "data"), "--screenshot"] + args + extra
    r = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=600)
    if r.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed:\n{r.stderr}")


def base_scene():
    with open(os.path.join(ROOT, "assets/scenes", SCENES[0] + ".json")) as f:
        scene = json.load(f)
    objects = []
    for o in scene["objects"]:
        if o["name"].startswith("Tower"):
            continue  # the map's own towers would stand in the way
        for c in o.get("components", []):
            if c["type"] == "ResourceManager":
                c["fields"]["startingValueList"] = [100000, 10000, 0]
            if c["type"] == "SpawnManager":
                c["fields"]["autoStart"] = False
        objects.append(o)
    scene["objects"] = objects
    return scene


def aim_camera(scene, centre, distance):
    for o in scene["objects"]:
        if o["name"] == "CameraRig":
            o["transform"]["position"] = [centre[0], 0, centre[1]]
            o["children"][0]["transform"]["position"] = [0, 0, -distance]


def tower_showroom(out, game, kinds, name, extra):
    scene = base_scene()
    lines = []
    for i, kind in enumerate(kinds):
        x = CENTRE[0] + (i - (len(kinds) - 1) / 2) * SPACING
        for row in range(3):  # level 1 at the back, level 3 in front
            z = CENTRE[1] + (1 - row) * SPACING
            scene["objects"].append({"template": f"Prefabs/Towers/{kind}", "name": f"{kind}{row}",
                                     "transform": {"position": [x, 0, z], "rotation": [0, 200, 0]}})
            if row >= 1:
                lines.append(f"frame 5 upgrade {x} {z}")
            if row >= 2:
                lines.append(f"frame 400 upgrade {x} {z}")
    scene_path = os.path.join(out, f"{name}.scene.json")
    script_path = os.path.join(out, f"{name}.script.txt")
    with open(scene_path, "w") as f:
        json.dump(scene, f)
    with open(script_path, "w") as f:
        f.write("\n".join(lines) + "\n")
    aim_camera(scene, CENTRE, 17)
    with open(scene_path, "w") as f:
        json.dump(scene, f)
    run(game, [os.path.join(out, f"{name}.png"), "--scene-file", scene_path, "--script", script_path,
               "--frames", "800"], out, extra)


def crowd(out, game, extra):
    """Every creep kind parked in three rows on open ground."""
    scene = base_scene()
    per_row = 6
    for i, kind in enumerate(CREEPS):
        x = CENTRE[0] + (i % per_row - (per_row - 1) / 2) * 3.5
        z = CENTRE[1] + (1 - i // per_row) * 4.5
        scene["objects"].append({"template": f"Prefabs/Creeps/{kind}", "name": kind,
                                 "transform": {"position": [x, 0, z], "rotation": [0, 160, 0]}})
    aim_camera(scene, CENTRE, 26)
    scene_path = os.path.join(out, "crowd.scene.json")
    with open(scene_path, "w") as f:
        json.dump(scene, f)
    run(game, [os.path.join(out, "crowd.png"), "--scene-file", scene_path, "--frames", "3"], out, extra)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("out")
    p.add_argument("--game", default=os.path.join(ROOT, "build/release/src/velkin-td"))
    p.add_argument("--shadows", choices=["off", "low", "high"])
    p.add_argument("--only", choices=["maps", "towers", "crowd"], help="take one group of pictures")
    a = p.parse_args()
    os.makedirs(a.out, exist_ok=True)
    extra = ["--shadows", a.shadows] if a.shadows else []
    wave = os.path.join(a.out, "wave.script.txt")
    with open(wave, "w") as f:
        f.write("frame 2 next wave\nframe 60 next wave\nframe 120 next wave\nframe 180 next wave\n")
    if a.only in (None, "maps"):
        for i, scene in enumerate(SCENES):
            run(a.game, [os.path.join(a.out, f"map{i}.png"), "--scene", scene, "--frames", "3"], a.out, extra)
            run(a.game, [os.path.join(a.out, f"wave{i}.png"), "--scene", scene, "--frames", "1300", "--script",
                         wave], a.out, extra)
    if a.only in (None, "towers"):
        tower_showroom(a.out, a.game, KINDS_A, "towers_a", extra)
        tower_showroom(a.out, a.game, KINDS_B, "towers_b", extra)
    if a.only in (None, "crowd"):
        crowd(a.out, a.game, extra)


if __name__ == "__main__":
    main()
