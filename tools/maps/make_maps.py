#!/usr/bin/env python3
"""Writes the map scenes (assets/scenes/<scene>.json) from the map tables
below and the wave tables in waves.json: the three maps, and Sunny once more
for endless play.

The tables are the level designer's: positions (x, z) on the ground plane,
+x east, +z north, yaw 0 facing north. Edit them here and run

    python3 tools/maps/make_maps.py

The scene files are ordinary content: a designer may also edit them by hand,
but the next run of this tool writes them anew.

Component types the game does not know yet (a manager still being written)
are left out of the scenes, with a note on stderr, so the shipped content
always loads cleanly; run the tool again once they exist.
"""
import json
import math
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HERE = os.path.dirname(os.path.abspath(__file__))

GRID = 1.5

# What a player shares from a level, and the game's store page.
SHARE_TEXT = "I am holding the line in Velkin TD, a tower defence game. Can you clear more waves than me?"
STORE_URL = "https://velkin-td.example/store"

# ---------------------------------------------------------------------------
# What the game can read: component types and their fields, found in the
# sources' registrations.


sys.path.insert(0, os.path.join(ROOT, "tools", "content"))
from registered import registered_types  # noqa: E402

KNOWN = registered_types()
LEFT_OUT = set()


def component(type_name, fields=None):
    if type_name not in KNOWN:
        LEFT_OUT.add(type_name)
        return None
    c = {"type": type_name}
    if fields:
        c["fields"] = fields
    return c


def obj(name, position=None, rotation=None, scale=None, components=(), children=(), layer=None, tag=None,
        template=None, active=None):
    o = {}
    if template:
        o["template"] = template
    o["name"] = name
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    t = {}
    if position is not None:
        t["position"] = [round(v, 4) for v in position]
    if rotation is not None:
        t["rotation"] = [round(v, 4) for v in rotation]
    if scale is not None:
        t["scale"] = [round(v, 4) for v in scale]
    if t:
        o["transform"] = t
    comps = [c for c in components if c]
    if comps:
        o["components"] = comps
    kids = [c for c in children if c]
    if kids:
        o["children"] = kids
    return o


def mesh(primitive, color, alpha=None, lit=True):
    mat = {"color": color if alpha is None else color + "%02X" % int(round(alpha * 255))}
    if alpha is not None:
        mat["blend"] = "Transparent"
    if not lit:
        mat["lit"] = False
    return component("MeshRenderer", {"mesh": primitive, "materials": [mat]})


def box_collider(center=(0, 0, 0), size=(1, 1, 1)):
    return component("BoxCollider", {"center": list(center), "size": list(size)})


def part(name, primitive, color, position, scale, rotation=None, alpha=None, collider=False, layer=None, lit=True):
    comps = [mesh(primitive, color, alpha, lit)]
    if collider:
        comps.append(box_collider())
    return obj(name, position, rotation, scale, comps, layer=layer)


# ---------------------------------------------------------------------------
# Pieces every map has


def managers(m):
    gc = {
        "capLife": True, "enableLifeGen": True, "lifeRegenRate": 0, "ffSpeed": 2.5, "timeStep": 0.015,
        "resetTargetAfterShoot": True, "playerLife": m["life"], "playerLifeCap": m["lifeCap"],
        "sellTowerRefundRatio": m["refund"], "levelID": m["levelID"], "nextScene": m["nextScene"],
        "mainMenu": "Velkin_MapMenu",
    }
    rm = {"carryFromLastScene": False, "enableRscGen": True, "rscGenRateList": [0, 0, 0],
          "startingValueList": m["startingValueList"]}
    sm = {"spawnMode": "Continous", "spawnLimit": m.get("spawnLimit", "Finite"), "allowSkip": True, "autoStart": True,
          "autoStartDelay": m["autoStartDelay"], "procedurallyGenerateWave": False,
          "defaultPath": "Paths/P0", "waveList": waves(m) if m.get("spawnLimit", "Finite") == "Finite" else []}
    if "waveGenerator" in m:
        sm["waveGenerator"] = wave_generator(m["waveGenerator"])
    bm = {"buildMode": "PointNBuild", "gridSize": GRID, "disableBuildWhenInPlay": False,
          "autoAdjustTextureToGrid": True, "unavailableTowerIDList": []}
    return [
        obj("CurrentScene", components=[component("CurrentScene", {"_name": m["caption"]})]),
        # The score services: the first scene's copies stay for the whole run.
        obj("ScoreManager", components=[component("ScoreManager")]),
        obj("ScoreReporter", components=[component("ScoreReporter")]),
        obj("AchievementUnlocker", components=[component("AchievementUnlocker")]),
        obj("GameControl", components=[component("GameControl", gc)]),
        obj("ResourceManager", components=[component("ResourceManager", rm)]),
        obj("ObjectPoolManager", components=[component("ObjectPoolManager")]),
        obj("NodeGenerator", components=[component("NodeGenerator", {"connectDiagonalNeighbour": False})]),
        obj("PathFinder", components=[component("PathFinder", {"pathSmoothing": "On", "ScanNodeLimitPerFrame": 1000})]),
        obj("BuildManager", components=[component("BuildManager", bm)]),
        obj("IndicatorControl", components=[component("IndicatorControl", {
            "indicatorSelected": {"res": "ScenePrefab/TileIndicator_Selected"},
            "indicatorCursor": {"res": "ScenePrefab/TileIndicator_Cursor"},
            "rangeIndicator": {"res": "ScenePrefab/RangeIndicator"},
            "rangeIndicatorCone": {"res": "ScenePrefab/RangeIndicatorCone"}})]),
        obj("SpawnManager", components=[component("SpawnManager", sm) if creeps_ready(m) else None]),
        obj("PerkManager", components=[component("PerkManager", {
            "enableSave": True, "enableLoad": True, "unavailableIDList": []})]),
        obj("AbilityManager", components=[component("AbilityManager", {
            "startWithFullEnergy": False, "onlyChargeOnSpawn": True, "energyRate": 0.5, "fullEnergy": 100,
            "unavailableIDList": [], "defaultIndicator": {"res": "Prefabs/Effects/AbilityMarker"}})]),
        fps_rig(),
        audio_manager(m),
    ]


# The map's own music comes first; the manager of the first map played
# lives on through the next ones and plays the rest of the list after it.
MUSIC = {"Military Base": "music_base_march", "Military Base Sand": "music_desert_drive", "Sunny": "music_meadow"}


def audio_manager(m):
    own = MUSIC.get(m["caption"], "music_base_march")
    music = [own] + [t for t in ("music_base_march", "music_desert_drive", "music_meadow") if t != own]
    return obj("AudioManager", components=[component("AudioManager", {
        "dontDestroyOnLoad": True, "playMusic": True, "shuffle": False, "musicList": music,
        "gameWonSound": "snd_game_won", "gameLostSound": "snd_game_lost", "lostLifeSound": "snd_life_lost",
        "newWaveSound": "snd_wave_start", "waveClearedSound": "snd_wave_cleared",
        "creepReachDestinationSound": "snd_breach", "towerDestroyedSound": "snd_tower_destroyed",
        "towerConstructedSound": "snd_build_done", "towerConstructingSound": "snd_build_start",
        "towerSoldSound": "snd_sell", "towerUpgradedSound": "snd_upgrade",
        "abilityActivatedSound": "snd_ability_cast", "energyFullSound": "snd_energy_full",
        "fpsModeSound": "snd_fps_mode", "fpsReloadSound": "", "fpsSwitchWeaponSound": "snd_weapon_switch",
        "perkPurchasedSound": "snd_perk", "buttonClickSound": "snd_ui_click"})])


def fps_rig():
    """The first-person rig: its root holds the controller, the aiming pivot
    the first-person camera and the weapon pivot. First-person control places
    it above the tower the player takes and keeps it switched off otherwise."""
    fps = {"recoilMode": 1, "aimSensitivity": 2, "useTowerWeapon": True, "unavailableIDList": [],
           "cameraPivot": "FPSRig/CameraPivot", "camT": "FPSRig/CameraPivot/Camera",
           "weaponPivot": "FPSRig/CameraPivot/WeaponPivot"}
    cam = obj("Camera", components=[component("Camera", {"fieldOfView": 60, "nearClipPlane": 0.05,
                                                         "farClipPlane": 400})])
    pivot = obj("CameraPivot", children=[cam, obj("WeaponPivot", position=(0.25, -0.2, 0.4))])
    return obj("FPSRig", components=[component("FPSControl", fps)], children=[pivot])


CREEP_FILES = {
    "Rifle Squad": "RifleSquad", "Commando": "Commando", "Bulwark Trooper": "BulwarkTrooper",
    "Scout Buggy": "ScoutBuggy", "Raider Technical": "RaiderTechnical", "Armoured Car": "ArmouredCar",
    "Supply Truck": "SupplyTruck", "Troop Carrier": "TroopCarrier", "Field Repair Truck": "FieldRepairTruck",
    "Light Tank": "LightTank", "Battle Tank": "BattleTank", "Behemoth": "Behemoth", "Rocket Truck": "RocketTruck",
    "Launcher Crawler": "LauncherCrawler", "Recon Drone": "ReconDrone", "Aegis Drone": "AegisDrone",
    "Hive Carrier": "HiveCarrier", "Micro Drone": "MicroDrone",
}


def creeps_ready(m):
    """The waves name creep templates; until every one exists, the map has no spawn manager."""
    table = json.load(open(os.path.join(HERE, "waves.json"), encoding="utf-8"))[m["caption"]]
    missing = sorted({CREEP_FILES[s["creep"]] for w in table for s in w["subs"]
                      if not os.path.isfile(os.path.join(ROOT, "assets", "Prefabs", "Creeps",
                                                         CREEP_FILES[s["creep"]] + ".json"))})
    if missing:
        LEFT_OUT.add("SpawnManager of %s (creep templates missing: %s)" % (m["caption"], ", ".join(missing)))
    return not missing


def waves(m):
    table = json.load(open(os.path.join(HERE, "waves.json"), encoding="utf-8"))[m["caption"]]
    out = []
    for w in table:
        subs = []
        for s in w["subs"]:
            subs.append({
                "unit": {"res": "Prefabs/Creeps/" + CREEP_FILES[s["creep"]]},
                "count": s["count"], "interval": s["interval"], "delay": s["delay"],
                "path": "Paths/" + s["path"], "overrideHP": s["overrideHP"], "overrideShield": s["overrideShield"],
            })
        out.append({"subWaveList": subs, "lifeGain": w["lifeGain"], "energyGain": w["energyGain"],
                    "rscGainList": w["rscGainList"], "duration": w["duration"]})
    return out


def variable(start, inc, dev, lo, hi):
    return {"startValue": start, "incMultiplier": inc, "devMultiplier": dev, "minValue": lo, "maxValue": hi}


def wave_generator(g):
    """The endless waves' settings: the generator's quantities, and per creep
    kind the wave it joins at and how its numbers grow."""
    kinds = []
    for k in g["kinds"]:
        s = {"unit": {"res": "Prefabs/Creeps/" + CREEP_FILES[k["creep"]]}}
        if not k.get("enabled", True):
            s["enabled"] = False
            kinds.append(s)
            continue
        s["minWave"] = k["minWave"]
        s["HP"] = variable(*k["HP"])
        s["shield"] = variable(*k["shield"]) if "shield" in k else variable(0, 0, 0, 0, 0)
        start, lo, hi = k["speed"]
        s["speed"] = variable(start, 0.005, 0.05, lo, hi)
        start, hi = k["interval"]
        s["interval"] = variable(start, -0.01, 0.1, 0.4, hi)
        kinds.append(s)
    return {
        "similarSubWave": g["similarSubWave"],
        "waveSpacingTimeMin": g["spacing"][0], "waveSpacingTimeMax": g["spacing"][1],
        "subWaveCount": variable(*g["subWaveCount"]), "unitCount": variable(*g["unitCount"]),
        "pathList": ["Paths/" + p for p in g["paths"]], "utiliseAllPath": g["utiliseAllPath"],
        "rscSettingList": [variable(*v) for v in g["rsc"]],
        "unitSettingList": kinds,
    }


def camera_rig(m):
    """The strategy camera: the pivot pans and turns over the map, the main
    camera under it slides along its depth to zoom. The pivot may travel a
    little short of the map's edge, so the view never looks off the map; the
    blur behind the modal screens sits on the camera, off until faded in."""
    cam = obj("MainCamera", position=(0, 0, m["cameraZ"]), tag="MainCamera",
              components=[component("Camera", {"fieldOfView": 50, "farClipPlane": 400,
                                                "backgroundColor": m.get("sky", "#9CC3D9")}),
                          blur_effect()])
    pitch, yaw = m["pivotRotation"]
    (x0, x1), (z0, z1) = m["extent"]
    margin = 8
    cc = {"panSpeed": 12, "zoomSpeed": 10, "rotationSpeed": 0.3,
          "enableMouseZoom": True, "enableMouseRotate": True, "enableMousePanning": False,
          "enableKeyPanning": True, "enableTouchPan": True, "enableTouchZoom": True, "enableTouchRotate": False,
          "minPosX": x0 + margin, "maxPosX": x1 - margin, "minPosZ": z0 + margin, "maxPosZ": z1 - margin,
          "minZoomDistance": 14, "maxZoomDistance": 60, "minRotateAngle": 30, "maxRotateAngle": 85}
    return obj("CameraRig", position=m["pivot"], rotation=(pitch, yaw, 0),
               components=[component("CameraControl", cc)], children=[cam])


def blur_effect():
    c = component("BlurEffect", {"blurSize": 0})
    if c:
        c["enabled"] = False
    return c


def ground_bounce(terrain, share=0.6):
    """The light the ground throws back up: its own colour, dimmed."""
    return "#" + "".join("%02X" % int(round(int(terrain[i:i + 2], 16) * share)) for i in (1, 3, 5))


def sun(m):
    # A sun low enough for shadows that show a thing's height, from the
    # camera's left, so they fall to the right where the player sees them
    # and the sides facing the camera stay lit.
    return obj("Sun", rotation=(42, 55, 0), components=[component("Light", {
        "color": "#FFF4E0", "intensity": 0.9, "ambientColor": m.get("ambient", "#6E7A86"),
        "ambientGroundColor": ground_bounce(m["terrainColor"]), "shadowStrength": 0.8, "fog": True,
        "fogColor": m.get("sky", "#9CC3D9"), "fogStartDistance": 70, "fogEndDistance": 180})])


def flat_ground(renderer):
    """The ground only takes shadows: nothing lies under it to throw one on,
    and leaving it out of the sun's view saves filling the whole map."""
    renderer["fields"]["castShadows"] = False
    return renderer


def terrain(m):
    (x0, x1), (z0, z1) = m["extent"]
    return obj("Terrain", position=((x0 + x1) / 2, -0.1, (z0 + z1) / 2), scale=(x1 - x0, 0.2, z1 - z0), layer=26,
               components=[flat_ground(mesh("Box", m["terrainColor"])), box_collider()])


def footprint(p):
    """A platform's world rectangle ((x0, x1), (z0, z1))."""
    (x, _, z), (cx, cz) = p["pos"], p["cells"]
    w, l = cx * GRID, cz * GRID
    if int(round(p["yaw"])) % 180 == 90:
        w, l = l, w
    return (x - w / 2, x + w / 2), (z - l / 2, z + l / 2)


def edge_point(m, name, w):
    """Where a road from waypoint w meets the platform called name: the
    nearest point of its rectangle."""
    plat = next(p for p in m["platforms"] if p["name"] == name)
    (x0, x1), (z0, z1) = footprint(plat)
    return (min(max(w[0], x0), x1), min(max(w[1], z0), z1))


def roads(m):
    """Flat road boxes 4 units wide under every waypoint leg off the
    platforms, and from the waypoints before and after a platform to its edge."""
    pieces = []
    seen = set()
    for path in m["paths"]:
        pts = path["wp"]
        for a, b in zip(pts, pts[1:]):
            if isinstance(a, str) and not isinstance(b, str):
                a = edge_point(m, a, b)
            elif isinstance(b, str) and not isinstance(a, str):
                b = edge_point(m, b, a)
            if isinstance(a, str) or isinstance(b, str) or tuple(a) == tuple(b):
                continue
            key = tuple(sorted((tuple(a), tuple(b))))
            if key in seen:
                continue
            seen.add(key)
            (ax, az), (bx, bz) = a, b
            length = math.hypot(bx - ax, bz - az) + 4
            yaw = math.degrees(math.atan2(bx - ax, bz - az))
            road = part("Road%d" % len(pieces), "Box", m["roadColor"],
                        ((ax + bx) / 2, 0.005, (az + bz) / 2), (4, 0.01, length), rotation=(0, yaw, 0))
            flat_ground(road["components"][0])
            pieces.append(road)
    return obj("Roads", children=pieces)


GRID_TEXTURE = "Textures/Grid"
GRID_SHADE = 0.6  # a cell's floor in the grid picture; its lines are white


def grid_line_color(floor):
    """The material colour that, times the grid picture, gives the floor
    colour inside the cells and lighter lines between them."""
    rgb = [int(floor[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02X" % min(255, int(round(c / GRID_SHADE))) for c in rgb)


def write_grid_picture():
    """assets/Textures/Grid.png: one cell, its lines through the middle of the
    picture (the build manager shifts it by half a cell, so the lines fall on
    the cell borders)."""
    size, floor = 32, int(round(255 * GRID_SHADE))
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            line = abs(x - size // 2 + 0.5) < 1 or abs(y - size // 2 + 0.5) < 1
            v = 255 if line else floor
            row += bytes([v, v, v, 255])
        rows.append(bytes(row))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    out = os.path.join(ROOT, "assets", "Textures")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "Grid.png"), "wb") as f:
        f.write(png)


# ---------------------------------------------------------------------------
# Ground markers: the path line and its points, the tile frames and the
# selected tower's range ring and scan cone (assets/ScenePrefab/).


def circle(radius, n=48, y=0.0):
    return [[round(radius * math.sin(2 * math.pi * i / n), 4), y, round(radius * math.cos(2 * math.pi * i / n), 4)]
            for i in range(n + 1)]


def frame(name, color, border=0.12):
    """A flat square frame of side 1 with an open centre, unlit."""
    h, b = 0.5, border
    bars = [("N", (0, h - b / 2), (1, b)), ("S", (0, -h + b / 2), (1, b)),
            ("E", (h - b / 2, 0), (b, 1 - 2 * b)), ("W", (-h + b / 2, 0), (b, 1 - 2 * b))]
    out = obj(name, children=[part("Bar" + k, "Box", color, (x, 0.03, z), (sx, 0.01, sz), lit=False)
                              for k, (x, z), (sx, sz) in bars])
    for bar in out["children"]:
        bar["components"][0]["fields"]["castShadows"] = False  # a marker on the ground, not a thing on it
    return out


def wedge(radius=0.5, fov=90, n=16):
    pts = [[0, 0.03, 0]]
    for i in range(n + 1):
        a = math.radians(-fov / 2 + fov * i / n)
        pts.append([round(radius * math.sin(a), 4), 0.03, round(radius * math.cos(a), 4)])
    return pts + [[0, 0.03, 0]]


def ground_markers():
    white35 = "#FFFFFF59"
    return {
        "PathLine": obj("PathLine", components=[component("LineRenderer", {
            "useWorldSpace": True, "startWidth": 0.35, "endWidth": 0.35, "startColor": white35,
            "endColor": white35})]),
        "PathPoint": obj("PathPoint", children=[
            part("Disc", "Cylinder", "#FFFFFF", (0, 0.03, 0), (1.2, 0.01, 1.2), alpha=0.5, lit=False)]),
        "TileIndicator_Selected": obj("TileIndicator_Selected", children=[frame("Frame", "#FFFFFF")]),
        "TileIndicator_Cursor": obj("TileIndicator_Cursor", children=[frame("Frame", "#FFFFFF")]),
        "RangeIndicator": obj("RangeIndicator", children=[
            part("Fill", "Cylinder", "#56B4E9", (0, 0.02, 0), (1, 0.005, 1), alpha=0.2, lit=False),
            obj("Rim", components=[component("LineRenderer", {
                "useWorldSpace": False, "startWidth": 0.08, "endWidth": 0.08, "startColor": "#FFFFFF",
                "endColor": "#FFFFFF", "positions": circle(0.5, y=0.03)})])]),
        "RangeIndicatorCone": obj("RangeIndicatorCone", children=[
            obj("Rim", components=[component("LineRenderer", {
                "useWorldSpace": False, "startWidth": 0.08, "endWidth": 0.08, "startColor": "#FFFFFF",
                "endColor": "#FFFFFF", "positions": wedge()})])]),
    }


def write_ground_markers():
    out = os.path.join(ROOT, "assets", "ScenePrefab")
    os.makedirs(out, exist_ok=True)
    for name, tmpl in ground_markers().items():
        with open(os.path.join(out, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(tmpl, f, indent=1)
            f.write("\n")


def platforms(m):
    out = []
    for p in m["platforms"]:
        name, (x, y, z), yaw, (cx, cz) = p["name"], p["pos"], p["yaw"], p["cells"]
        walkable = p.get("walkable", False)
        color = m["walkColor"] if walkable else m["padColor"]
        fields = {"unavailableTowerIDList": [4] if walkable else [5, 6]}
        if walkable:
            fields["walkable"] = True
        # The top is a plane at the origin carrying the cell grid (the build
        # manager fits the picture to the cells); the slab under it gives the
        # platform its thickness.
        slab = part("Slab", "Box", color, (0, -0.101, 0), (1, 0.2, 1))
        flat_ground(slab["components"][0])
        top = flat_ground(component("MeshRenderer", {"mesh": "Plane", "materials": [
            {"color": grid_line_color(color), "texture": GRID_TEXTURE, "textureScale": [cx, cz],
             "textureOffset": [0.5, 0.5]}]}))
        out.append(obj(name, (x, y, z), (0, yaw, 0), (cx * GRID, 1, cz * GRID), layer=27,
                       components=[top, component("PlatformTD", fields), box_collider((0, -0.1, 0), (1, 0.2, 1))],
                       children=[slab]))
    return obj("Platforms", children=out)


def obstacles(m):
    out = []
    for i, o in enumerate(m.get("obstacles", [])):
        (x, z), (sx, sy, sz), color = o["pos"], o["size"], o["color"]
        base = o.get("base", 0.05)
        out.append(obj("Obstacle%d" % i, (x, base + sy / 2, z), (0, o.get("yaw", 0), 0), (sx, sy, sz), layer=0,
                       components=[mesh("Box", color), box_collider()]))
    return obj("Obstacles", children=out)


def paths(m):
    out = []
    for p in m["paths"]:
        kids, refs = [], []
        for i, w in enumerate(p["wp"]):
            if isinstance(w, str):
                refs.append("Platforms/" + w)
                continue
            rot = (0, p["spawnYaw"], 0) if i == 0 else None
            kids.append(obj("WP%d" % i, (w[0], 0, w[1]), rot))
            refs.append("Paths/%s/WP%d" % (p["name"], i))
        fields = {"wpList": refs, "dynamicOffset": 0.5, "createPathLine": True, "loop": False}
        out.append(obj(p["name"], components=[component("PathTD", fields)], children=kids))
    return obj("Paths", children=out)


CHEVRON_TEXTURE = "Textures/Chevron"


def path_indicators(m):
    """One indicator per path: an emitter that runs the route from the spawn
    point and drops pale yellow chevrons pointing the way creeps go, a mark
    every 0.12 s that fades over 3 s, lifted just clear of roads and
    platforms."""
    out = []
    for p in m["paths"]:
        marks = component("ParticleSystem", {
            "looping": True, "playOnAwake": True, "rateOverTime": 0, "startLifetime": 3.0, "startSpeed": 0,
            "startSize": 0.5, "startColor": "#F0E442", "shape": "Point", "shapePosition": [0, 0.08, 0],
            "maxParticles": 64, "renderMode": "Horizontal", "castShadows": False,
            "materials": [{"color": "#FFFFFF", "texture": CHEVRON_TEXTURE, "lit": False, "blend": "Transparent"}]})
        ind = component("PathIndicator", {"path": "Paths/" + p["name"], "pSystem": "PathIndicators/" + p["name"],
                                          "speed": 6, "updateRate": 0.12, "delayBeforeStart": 2})
        out.append(obj(p["name"], components=[c for c in (marks, ind) if c]))
    return obj("PathIndicators", children=out)


def write_chevron_picture():
    """assets/Textures/Chevron.png: a white chevron pointing up the picture
    (a mark's heading), soft-edged, on a clear ground."""
    size = 32
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            # The first picture row is the mark's back edge; v runs toward its tip.
            u, v = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
            # Two bars meeting at the tip: distance below the upper edge of the V.
            d = v - (0.25 - abs(u) * 1.1)
            inside = -0.22 < d < 0.0 and abs(u) < 0.42
            a = 255 if inside else 0
            row += bytes([255, 255, 255, a])
        rows.append(bytes(row))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    out = os.path.join(ROOT, "assets", "Textures")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "Chevron.png"), "wb") as f:
        f.write(png)


def decorations(m):
    return obj("Decorations", children=[d for d in m.get("decorations", [])])


def towers(m):
    out = []
    for i, t in enumerate(m.get("towers", [])):
        if not os.path.isfile(os.path.join(ROOT, "assets", "Prefabs", "Towers", t["kind"] + ".json")):
            LEFT_OUT.add("tower template " + t["kind"])
            continue
        x, z = t["pos"]
        out.append(obj("Tower%d" % i, (x, t.get("y", 0.3), z), (0, t.get("yaw", 0), 0),
                       template="Prefabs/Towers/" + t["kind"]))
    return out


def interface(m):
    """The game screen's interface (assets/Prefabs/UI/GameUI, made by
    tools/content/make_ui.py), with this map's settings of the main control."""
    if not os.path.isfile(os.path.join(ROOT, "assets", "Prefabs", "UI", "GameUI.json")):
        LEFT_OUT.add("interface template Prefabs/UI/GameUI")
        return []
    o = {"template": "Prefabs/UI/GameUI", "name": "UI"}
    settings = m.get("interface")
    if settings:
        o["components"] = [c for c in [component("UIMainControl", settings)] if c]
    panels = [{"template": "Prefabs/UI/" + name} for name in PANELS
              if os.path.isfile(os.path.join(ROOT, "assets", "Prefabs", "UI", name + ".json"))]
    if panels:
        o["children"] = panels
    return [o]


# The panels of the game screen (tools/content/make_panels.py), drawn in
# this order over the HUD: the tower panel and the first-person panel
# beneath the modal screens.
PANELS = ["TowerView", "FPSPanel", "PerkMenu", "PauseMenu", "Options", "GameOver"]


def controller(m):
    """The level's gem wallet, store and advertisements (tools/maps/make_menus.py
    writes the store screen): the wallet's gems copied into the level, the
    store's actions, the banner and interstitial stand-ins, the rewarded
    advertisement. The developers' gem key stays off: A pans the camera."""
    comps = [component("ShowAds"), component("InAppPurchases", {"_showAds": "_Controller"}),
             component("TestScript", {"sampleText": SHARE_TEXT, "sampleURL": STORE_URL}),
             component("testControl", {"enableKeyShortcut": False})]
    return obj("_Controller", components=comps)


def store_screen(m):
    """The store screen (assets/Prefabs/UI/PurchaseMenu, made by
    tools/maps/make_menus.py), buying through this level's _Controller."""
    if not os.path.isfile(os.path.join(ROOT, "assets", "Prefabs", "UI", "PurchaseMenu.json")):
        LEFT_OUT.add("store screen Prefabs/UI/PurchaseMenu")
        return []
    fields = component("UIPurchaseMenu", {"purchases": "_Controller", "services": "_Controller"})
    return [{"template": "Prefabs/UI/PurchaseMenu", "name": "PurchaseMenu",
             "children": [{"name": "Panel", "components": [fields]}] if fields else []}]


def scene(m):
    objects = managers(m) + [sun(m), camera_rig(m), terrain(m), roads(m), platforms(m), obstacles(m), paths(m),
                             path_indicators(m), decorations(m)] + interface(m)
    objects += towers(m)
    objects.append(controller(m))
    objects += store_screen(m)
    return {"objects": objects}


# ---------------------------------------------------------------------------
# Decoration helpers


def tree(name, x, z, crown="#3E6B3A", trunk="#5A4632", round_crown=False):
    crown_part = (part("Crown", "Sphere", crown, (0, 2.2, 0), (3, 3, 3)) if round_crown
                  else part("Crown", "Cone", crown, (0, 2.5, 0), (2, 3, 2)))
    return obj(name, (x, 0, z), children=[part("Trunk", "Cylinder", trunk, (0, 0.5, 0), (0.3, 1, 0.3)), crown_part])


def building(name, x, z, size, color, roof=None, yaw=0, collider=True):
    sx, sy, sz = size
    kids = [part("Walls", "Box", color, (0, sy / 2, 0), size)]
    if roof:
        kids.append(part("Roof", "Box", roof, (0, sy + 0.2, 0), (sx + 0.3, 0.4, sz + 0.3)))
    comps = [box_collider((0, sy / 2, 0), size)] if collider and sy > 2 else []
    return obj(name, (x, 0, z), (0, yaw, 0), components=comps, children=kids)


def tank(name, x, z, d, h, color, band="#3A3D40"):
    return obj(name, (x, 0, z), components=[box_collider((0, h / 2, 0), (d, h, d))], children=[
        part("Tank", "Cylinder", color, (0, h / 2, 0), (d, h, d)),
        part("Band", "Cylinder", band, (0, h * 0.7, 0), (d * 1.02, 0.3, d * 1.02))])


# ---------------------------------------------------------------------------
# The maps

# Seconds before the first wave starts by itself. Every map starts with two
# or three towers already standing, so the build phase is short: the first
# creeps meet those towers within twenty seconds of the start.
BUILD_PHASE = 10

MILITARY_BASE = {
    "caption": "Military Base", "scene": "Velkin_Demo_Maze_Terrain_Scene1", "levelID": 1,
    "nextScene": "Velkin_Demo_Maze_Terrain_Scene2",
    "life": 20, "lifeCap": 25, "refund": 0.6, "startingValueList": [240, 10, 0], "autoStartDelay": BUILD_PHASE,
    "extent": ((-32, 32), (-32, 32)), "terrainColor": "#6B7F4A", "roadColor": "#55585A",
    "padColor": "#3E4A52", "walkColor": "#4A4F52",
    "pivot": (0, 0, -2), "pivotRotation": (55, 0), "cameraZ": -36,
    "paths": [
        {"name": "P0", "spawnYaw": 180,
         "wp": [(-22, 28), (-22, 10), (6, 10), (6, -4), (-10, -4), "Y", (-10, -18), (18, -18), (18, -28)]},
        {"name": "P1", "spawnYaw": 270,
         "wp": [(28, 22), (16, 22), (16, 10), (6, 10), (6, -4), (-10, -4), "Y", (-10, -18), (18, -18), (18, -28)]},
    ],
    "platforms": [
        {"name": "A", "pos": (-16.5, 0.3, 17), "yaw": 180, "cells": (4, 6)},
        {"name": "B", "pos": (-5, 0.3, 3), "yaw": 180, "cells": (6, 6)},
        {"name": "C", "pos": (11.5, 0.3, 2), "yaw": 270, "cells": (6, 4)},
        {"name": "D", "pos": (0, 0.3, -11), "yaw": 270, "cells": (6, 4)},
        {"name": "F", "pos": (4, 0.3, -23.5), "yaw": 0, "cells": (6, 4)},
        {"name": "G", "pos": (23.5, 0.3, -24), "yaw": 270, "cells": (6, 4)},
        {"name": "H", "pos": (21.5, 0.3, 16.5), "yaw": 270, "cells": (4, 4)},
        {"name": "J", "pos": (-27.5, 0.3, 17.5), "yaw": 90, "cells": (6, 4)},
        {"name": "K", "pos": (11.5, 0.3, -12.5), "yaw": 180, "cells": (4, 4)},
        {"name": "L", "pos": (-4.5, 0.3, 15.5), "yaw": 180, "cells": (6, 4)},
        {"name": "Y", "pos": (-10, 0.05, -11), "yaw": 0, "cells": (7, 6), "walkable": True},
    ],
    "obstacles": [
        {"pos": (-13, -10.25), "size": (1.4, 1.2, 1.4), "color": "#6E6A4E"},
        {"pos": (-7, -11.75), "size": (1.4, 1.2, 1.4), "color": "#6E6A4E"},
    ],
    "towers": [
        {"kind": "SentryGun", "pos": (-18.75, 13.25)},
        {"kind": "MortarPit", "pos": (-25.25, 17.75)},
        {"kind": "SentryGun", "pos": (-2.25, -7.25)},
    ],
}

MILITARY_BASE["decorations"] = (
    [building("Hangar0", -1, 27, (12, 5, 7), "#7A8068", "#8C9479"),
     building("Hangar1", 24, 28, (10, 5, 6), "#7A8068", "#8C9479")]
    + [building("Barracks%d" % i, -28, z, (5, 3, 4), "#A89F80", "#7A6F55") for i, z in enumerate((-8, -14, -20))]
    + [tank("FuelTank%d" % i, x, -28, 3, 3.5, "#B8BCB6") for i, x in enumerate((-25, -20, -15))]
    + [building("CommandBunker", 17, -30.5, (5, 2.5, 3), "#9A9A92")]
    + [tree("Tree%d" % i, x, z) for i, (x, z) in enumerate(
        [(12, 28), (-14, 29), (30, 10), (-30, -2), (8, -30), (-4, -30), (30, -14), (-20, 0), (20, 4)])]
)

MILITARY_BASE_SAND = {
    "caption": "Military Base Sand", "scene": "Velkin_Demo_Maze_Terrain_Scene2", "levelID": 2,
    "nextScene": "Velkin_Demo_Maze_Terrain",
    "life": 20, "lifeCap": 25, "refund": 0.5, "startingValueList": [280, 15, 0], "autoStartDelay": BUILD_PHASE,
    "extent": ((-34, 34), (-34, 34)), "terrainColor": "#E3D3A8", "roadColor": "#6E5A3C",
    "padColor": "#4A4438", "walkColor": "#4A4F52", "sky": "#BFD5E3",
    "interface": {"usePieBuildMenu": True},
    "pivot": (0, 0, -2), "pivotRotation": (55, 0), "cameraZ": -40,
    "paths": [
        {"name": "P0", "spawnYaw": 180,
         "wp": [(0, 34), (0, 12), "D", (0, -12), (-18, -12), (-18, -26), (24, -26)]},
        {"name": "P1", "spawnYaw": 270,
         "wp": [(34, 14), (20, 14), (20, 0), (12, 0), "D", (0, -12), (-18, -12), (-18, -26), (24, -26)]},
    ],
    "platforms": [
        {"name": "A", "pos": (-5.5, 0.3, 18.5), "yaw": 90, "cells": (6, 4)},
        {"name": "B", "pos": (7, 0.3, 19.5), "yaw": 270, "cells": (4, 6)},
        {"name": "B2", "pos": (25.5, 0.3, 19.5), "yaw": 180, "cells": (6, 4)},
        {"name": "C", "pos": (13, 0.3, 7), "yaw": 90, "cells": (6, 6)},
        {"name": "E", "pos": (-10.5, 0.3, 0), "yaw": 90, "cells": (6, 4)},
        {"name": "G", "pos": (-9.5, 0.3, -19), "yaw": 0, "cells": (6, 6)},
        {"name": "H", "pos": (7, 0.3, -19), "yaw": 180, "cells": (6, 6)},
        {"name": "I", "pos": (4.5, 0.3, -30), "yaw": 0, "cells": (12, 2)},
        {"name": "J", "pos": (-25, 0.3, -19.5), "yaw": 90, "cells": (6, 6)},
        {"name": "K", "pos": (18.5, 0.3, -20.5), "yaw": 180, "cells": (6, 4)},
        {"name": "D", "pos": (0, 0.05, 0), "yaw": 0, "cells": (9, 9), "walkable": True},
    ],
    "obstacles": [
        {"pos": (0, 1.5), "size": (4.4, 2.6, 1.4), "color": "#8A5A44"},
        {"pos": (-4.5, -3), "size": (1.4, 1.2, 1.4), "color": "#A08F62"},
        {"pos": (4.5, -3), "size": (1.4, 1.2, 1.4), "color": "#A08F62"},
    ],
    "towers": [
        {"kind": "SentryGun", "pos": (-3.25, 17.75)},
        {"kind": "MortarPit", "pos": (3.25, 20.25)},
        {"kind": "SentryGun", "pos": (-8.25, -0.75)},
    ],
}

MILITARY_BASE_SAND["decorations"] = (
    [obj("Dune%d" % i, (x, 0, z), children=[part("Sand", "Sphere", "#D9C38E", (0, 0, 0), (sx, 2, sz))])
     for i, (x, z, sx, sz) in enumerate([(-26, 28, 12, 8), (28, 29, 10, 6), (-30, -2, 6, 10)])]
    + [obj("Tent%d" % i, (x, 0, z), children=[part("Canvas", "Cone", "#B9A77A", (0, 1.1, 0), (3, 2.2, 3))])
       for i, (x, z) in enumerate([(-22, 6), (-27, 9), (-22, 11)])]
    + [building("Container0", 29, -8, (2.4, 2.6, 6), "#5F7F7A"), building("Container1", 31, -14, (2.4, 2.6, 6), "#8A5A44"),
       building("Container2", 27, 2, (2.4, 2.6, 6), "#5F7F7A", yaw=90)]
    + [building("FieldHQ", 26, -29, (5, 2.5, 3.5), "#B9A77A")]
    + [obj("Rock%d" % i, (x, 0, z), children=[part("Stone", "Sphere", "#8C7B66", (0, 0.3, 0), (2, 1.2, 2))])
       for i, (x, z) in enumerate([(-5, 29), (16, -8), (-27, -6), (17, -32)])]
    + [tree("Palm%d" % i, x, z, crown="#4F7A3A", trunk="#8A6F4E", round_crown=True)
       for i, (x, z) in enumerate([(-14, 30), (14, 30), (31, 6), (-31, -10), (-12, -31), (-30, 14)])]
)


def meadow_hedges():
    rows = [(6.0, [(-11.25, 9.0), (3.0, 10.5)]), (1.5, [(-3.0, 10.5), (10.5, 10.5)]),
            (-3.0, [(-10.5, 10.5), (3.75, 9.0)]), (-7.5, [(-4.5, 10.5), (9.75, 12.0)])]
    out = []
    for z, boxes in rows:
        for x, length in boxes:
            out.append({"pos": (x, z), "size": (length - 0.1, 1.0, 1.4), "color": "#2F6B2F"})
    return out


SUNNY = {
    "caption": "Sunny", "scene": "Velkin_Demo_Maze_Terrain", "levelID": 3, "nextScene": "Velkin_MapMenu",
    "life": 20, "lifeCap": 25, "refund": 0.5, "startingValueList": [300, 20, 0], "autoStartDelay": BUILD_PHASE,
    "extent": ((-40, 40), (-30, 30)), "terrainColor": "#7DBF5A", "roadColor": "#6B5A44",
    "padColor": "#3E4A52", "walkColor": "#3F5A3A", "sky": "#A8D4F0",
    "pivot": (0, 0, -1), "pivotRotation": (60, 0), "cameraZ": -40,
    "paths": [
        {"name": "P0", "spawnYaw": 90, "wp": [(-38, 9), (-22, 9), "M", (22, -10.5), (38, -10.5)]},
        {"name": "P1", "spawnYaw": 180, "wp": [(0, 28), (0, 16), "M", (22, -10.5), (38, -10.5)]},
    ],
    "platforms": [
        {"name": "A", "pos": (-28, 0.3, 14.5), "yaw": 180, "cells": (4, 4)},
        {"name": "B", "pos": (-28, 0.3, 3.5), "yaw": 0, "cells": (4, 4)},
        {"name": "C", "pos": (5.5, 0.3, 19), "yaw": 270, "cells": (4, 4)},
        {"name": "D", "pos": (-5.5, 0.3, 19), "yaw": 90, "cells": (4, 4)},
        {"name": "E", "pos": (27, 0.3, -5), "yaw": 180, "cells": (4, 4)},
        {"name": "F", "pos": (27, 0.3, -16), "yaw": 0, "cells": (4, 4)},
        {"name": "M", "pos": (0, 0.05, 0), "yaw": 0, "cells": (21, 15), "walkable": True},
    ],
    "obstacles": meadow_hedges(),
    "towers": [
        {"kind": "SentryGun", "pos": (-25.75, 12.25)},
        {"kind": "MortarPit", "pos": (-25.75, 5.75)},
        {"kind": "SentryGun", "pos": (24.75, -7.25)},
    ],
}

SUNNY["decorations"] = (
    [tree("Tree%d" % i, x, z, crown="#3F8F3A", trunk="#6B4F33", round_crown=True) for i, (x, z) in enumerate(
        [(-34, 22), (-30, 25), (-20, 24), (-14, 26), (18, 26), (30, 23), (35, 15), (36, 2), (-36, -18),
         (-26, -25), (-10, -24), (8, -24), (14, -26), (36, -24), (-36, -4)])]
    + [building("Farmhouse", 22, 18, (6, 3, 5), "#EFE3C2", "#B5653A")]
    + [obj("Windmill", (-30, 0, -12), components=[box_collider((0, 3.5, 0), (3.5, 7, 3.5))], children=[
        part("Tower", "Cylinder", "#EDE6D6", (0, 3.5, 0), (3.5, 7, 3.5)),
        part("Roof", "Cone", "#B5653A", (0, 8, 0), (4, 2, 4))])]
    + [obj("Pond", (-18, 0.02, -19), children=[part("Water", "Cylinder", "#4FA3A5", (0, 0, 0), (8, 0.05, 6))])]
    + [obj("GatePillar%d" % i, (39, 0, z), children=[part("Stone", "Box", "#A7A29A", (0, 2, 0), (1.2, 4, 1.2))])
       for i, z in enumerate((-14, -7))]
)

# Sunny's wave generator: unused by its finite scene, the waves of the
# endless one. Quantities are (start, growth per wave, spread, min, max);
# kinds give HP and shield the same way, speed as (start, min, max) and the
# spacing of a group's creeps as (start, max).
SUNNY["waveGenerator"] = {
    "similarSubWave": False, "spacing": (10, 16),
    "subWaveCount": (1.0, 0.12, 0.15, 1, 4),
    "unitCount": (8, 0.9, 0.15, 6, 60),
    "paths": ["P0", "P1"], "utiliseAllPath": True,
    "rsc": [(30, 5, 0.1, 20, 220), (1, 0.4, 0.2, 0, 15), (0, 0, 0, 0, 0)],
    "kinds": [
        {"creep": "Rifle Squad", "minWave": 1, "HP": (45, 3.5, 0.1, 30, 400), "speed": (2.6, 2.2, 3.4), "interval": (1.3, 2.0)},
        {"creep": "Scout Buggy", "minWave": 1, "HP": (36, 2.8, 0.1, 25, 320), "speed": (4.0, 3.4, 5.0), "interval": (1.0, 1.6)},
        {"creep": "Recon Drone", "minWave": 2, "HP": (32, 2.5, 0.1, 20, 280), "speed": (4.5, 3.8, 5.5), "interval": (0.9, 1.5)},
        {"creep": "Raider Technical", "minWave": 3, "HP": (80, 6, 0.1, 60, 720), "speed": (3.2, 2.8, 4.0), "interval": (1.6, 2.4)},
        {"creep": "Bulwark Trooper", "minWave": 4, "HP": (100, 7.5, 0.1, 70, 880), "shield": (60, 4.5, 0.1, 40, 560),
         "speed": (2.2, 1.9, 2.8), "interval": (2.0, 3.0)},
        {"creep": "Armoured Car", "minWave": 5, "HP": (160, 12, 0.1, 110, 1440), "speed": (2.8, 2.4, 3.5), "interval": (2.2, 3.0)},
        {"creep": "Commando", "minWave": 6, "HP": (80, 6, 0.1, 60, 720), "speed": (3.6, 3.2, 4.4), "interval": (1.2, 2.0)},
        {"creep": "Supply Truck", "minWave": 6, "HP": (215, 16, 0.1, 150, 1920), "speed": (2.0, 1.7, 2.5), "interval": (3.5, 5.0)},
        {"creep": "Light Tank", "minWave": 7, "HP": (300, 23, 0.1, 200, 2720), "speed": (1.8, 1.5, 2.3), "interval": (4.0, 6.0)},
        {"creep": "Rocket Truck", "minWave": 8, "HP": (170, 13, 0.1, 120, 1520), "speed": (2.4, 2.0, 3.0), "interval": (3.0, 4.0)},
        {"creep": "Troop Carrier", "minWave": 8, "HP": (260, 20, 0.1, 180, 2320), "speed": (2.3, 2.0, 2.9), "interval": (4.0, 6.0)},
        {"creep": "Aegis Drone", "minWave": 9, "HP": (72, 5.5, 0.1, 50, 640), "shield": (58, 4.5, 0.1, 40, 520),
         "speed": (3.2, 2.8, 4.0), "interval": (1.3, 2.0)},
        {"creep": "Field Repair Truck", "minWave": 11, "HP": (200, 15, 0.1, 140, 1760), "speed": (2.2, 1.9, 2.8), "interval": (6.0, 8.0)},
        {"creep": "Hive Carrier", "minWave": 11, "HP": (270, 20, 0.1, 190, 2400), "speed": (2.0, 1.7, 2.5), "interval": (5.0, 7.0)},
        {"creep": "Launcher Crawler", "minWave": 13, "HP": (400, 30, 0.1, 280, 3600), "speed": (1.6, 1.4, 2.0), "interval": (6.0, 8.0)},
        {"creep": "Battle Tank", "minWave": 15, "HP": (650, 50, 0.1, 450, 5760), "speed": (1.5, 1.3, 1.9), "interval": (7.0, 9.0)},
        # Bosses only come in the designed waves; Micro Drones only as a Hive Carrier's cargo.
        {"creep": "Behemoth", "enabled": False},
        {"creep": "Micro Drone", "enabled": False},
    ],
}

# Endless play: Sunny with waves generated without end. It keeps Sunny's map
# name, so its result is Sunny's score; it is loaded by name, not from the
# map menu's buttons.
SUNNY_ENDLESS = dict(SUNNY, scene="Velkin_Demo_Maze_Terrain_Endless", spawnLimit="Infinite")

MAPS = [MILITARY_BASE, MILITARY_BASE_SAND, SUNNY, SUNNY_ENDLESS]


def main():
    write_grid_picture()
    write_chevron_picture()
    write_ground_markers()
    out_dir = os.path.join(ROOT, "assets", "scenes")
    for m in MAPS:
        path = os.path.join(out_dir, m["scene"] + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(scene(m), f, indent=1)
            f.write("\n")
        print("wrote", os.path.relpath(path, ROOT))
    if LEFT_OUT:
        print("left out (not registered yet): " + ", ".join(sorted(LEFT_OUT)), file=sys.stderr)


if __name__ == "__main__":
    main()
