#!/usr/bin/env python3
"""Writes the tower templates (assets/Prefabs/Towers/<Name>.json), their shot
templates (assets/Prefabs/Shots/<Name>.json) and the tower database
(assets/DB_Velkin/TowerDB.json) from the tables below.

Towers are built from primitives in the tower faction's colours: body sky
blue, trim blue, a white plate on top of every tower, metal steel.

The model sits under a "Model" child that carries the animator; the tower's
UnitAnimation rises it out of the ground while it is built or upgraded,
sinks it while it is sold, kicks the barrel back on every volley and jolts
it when hit. A destroyed tower goes at once under its collapse effect (a
death clip would also play at the end of a sale, after the sinking). A few parts move by themselves: the salvage pump bobs,
the relay's dish swings now and then, the level-3 tesla arms spin.

    python3 tools/content/make_towers.py
"""
import json
import math
import os
import sys

from look import outline_solid_parts
from registered import prune, registered_types

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

SKY, BLUE, WHITE, STEEL = "#56B4E9", "#0072B2", "#F2F2F2", "#5E6770"
YELLOW, ORANGE, VERMILLION, GOLD = "#F0E442", "#E69F00", "#D55E00", "#E6B422"
SANDBAG, SCRAP, DARK_STEEL = "#7F8FA6", "#8A9199", "#3A4046"
TOWER_LAYER, SHOT_LAYER = 29, 28


def part(name, mesh, color, pos, scale, rot=None, children=None, alpha=None, lit=True):
    mat = {"color": color if alpha is None else color + "%02X" % int(round(alpha * 255))}
    if alpha is not None:
        mat["blend"] = "Transparent"
    if not lit:
        mat["lit"] = False
    o = {"name": name, "transform": {"position": list(pos), "scale": list(scale)},
         "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "materials": [mat]}}]}
    if rot:
        o["transform"]["rotation"] = list(rot)
    if children:
        o["children"] = children
    return o


def node(name, pos, children=None, rot=None):
    o = {"name": name, "transform": {"position": list(pos)}}
    if rot:
        o["transform"]["rotation"] = list(rot)
    if children:
        o["children"] = children
    return o


def hidden(o):
    """A part of a later level: the tower's level look switches it on."""
    o["active"] = False
    return o


def look(*entries):
    """The tower's level look: per level, the parts that come into view, the
    parts they replace and the points (muzzles) that move with them.
    Each entry is (level, show, hide, place) with paths from the tower's
    root; place maps a path to its new position in its parent."""
    out = []
    for lvl, show, hide, place in entries:
        e = {"level": lvl}
        if show:
            e["show"] = list(show)
        if hide:
            e["hide"] = list(hide)
        if place:
            e["place"] = [{"target": t, "position": list(p)} for t, p in place.items()]
        out.append(e)
    return {"type": "TowerLevelLook", "fields": {"levels": out}}


def ring_spot(radius, a):
    """The point at `radius` from the vertical axis, `a` degrees round from +z."""
    r = math.radians(a)
    return (round(radius * math.sin(r), 4), 0, round(radius * math.cos(r), 4))


def ring_of(name, color, count, radius, y, size, phase=0.0):
    """Boxes set around the vertical axis, each laid along the ring
    (sandbags); size is (along the ring, height, across). A box turned by
    `a` about y has its own x axis along the ring at `a`."""
    kids = []
    for i in range(count):
        a = phase + 360.0 * i / count
        kids.append(part("%s%d" % (name, i), "Box", color, ring_spot(radius, a), size, rot=(0, a, 0)))
    return node(name, (0, y, 0), children=kids)


def rod(name, color, pos, diameter, length, children=None, mesh="Cylinder"):
    """A cylinder lying along +z from `pos` (barrels, tubes, rails): primitives
    fit the unit cube, so its scale is its size, the length on its own y axis."""
    x, y, z = pos
    return part(name, mesh, color, (x, y, z + length / 2), (diameter, length, diameter), rot=(90, 0, 0),
                children=children)


# ---------------------------------------------------------------------------
# Levels


def level(cost, build, unbuild, dmg=None, cooldown=None, rng=None, hit=None, shot=None, min_range=None, aoe=None,
          crit=None, slow=None, stun=None, dot=None, shield_break=None, shield_pierce=None, instant_kill=None,
          buff=None, rsc=None, effect=None):
    s = {"cost": cost, "buildDuration": build, "unBuildDuration": unbuild}
    if dmg:
        s["damageMin"], s["damageMax"] = dmg
    for key, v in (("cooldown", cooldown), ("range", rng), ("minRange", min_range), ("aoeRadius", aoe), ("hit", hit),
                   ("shieldBreak", shield_break), ("shieldPierce", shield_pierce), ("rscGain", rsc)):
        if v is not None:
            s[key] = v
    if crit:
        s["crit"] = {"chance": crit[0], "dmgMultiplier": crit[1]}
    if slow:
        s["slow"] = {"slowMultiplier": slow[0], "duration": slow[1]}
    if stun:
        s["stun"] = {"chance": stun[0], "duration": stun[1]}
    if dot:
        s["dot"] = {"duration": dot[0], "interval": dot[1], "value": dot[2]}
    if instant_kill:
        s["instantKill"] = {"chance": instant_kill[0], "HPThreshold": instant_kill[1]}
    if buff:
        s["buff"] = buff
    if shot:
        s["shootObject"] = {"res": "Prefabs/Shots/" + shot}
    if effect:
        s["effectObject"] = {"res": "Prefabs/Effects/" + effect[0]}
        s["effectDuration"] = effect[1]
    return s


def shared_fields():
    return {"armorType": 5, "defaultShield": 0, "HPRegenRate": 0, "HPStaggerDuration": 10, "dodgeChance": 0,
            "hitThreshold": 0.6, "targetPoint": "TargetPoint", "canBeSold": True, "hideWhenBuilding": False,
            "useCustomDesp": False,
            "buildingEffect": {"res": "Prefabs/Effects/ConstructionDust"}, "destroyBuildingDuration": 1.5,
            "builtEffect": {"res": "Prefabs/Effects/BuildFlash"}, "destroyBuiltDuration": 1.0,
            "destroyedEffObj": {"res": "Prefabs/Effects/TowerCollapse"}, "autoDestroyEff": True,
            "destroyEffDuration": 2.0}


def turret_fields(speed, tolerance, muzzles, delay=None):
    f = {"turretObject": "Turret", "barrelObject": "Turret/Barrel", "turretRotateSpeed": speed,
         "aimTolerance": tolerance, "rotateTurretAimInXAxis": True, "shootPoints": muzzles}
    if delay is not None:
        f["delayBetweenShootPoint"] = delay
    return f


MODEL = "Model/"
PATH_FIELDS = ("turretObject", "barrelObject", "scanDirT")


def under_model(fields, levels):
    """The paths the tower's fields and level look name, from the root once
    the parts sit under "Model"."""
    for key in PATH_FIELDS:
        if key in fields:
            fields[key] = MODEL + fields[key]
    if "shootPoints" in fields:
        fields["shootPoints"] = [MODEL + p for p in fields["shootPoints"]]
    for e in (levels or {}).get("fields", {}).get("levels", []):
        for key in ("show", "hide"):
            if key in e:
                e[key] = [MODEL + p for p in e[key]]
        for pl in e.get("place", []):
            pl["target"] = MODEL + pl["target"]


def animation(fields, height, recoil):
    """The tower's clips: it rises out of the ground over the first second of
    a build or an upgrade and sinks over its teardown; a turret's barrel
    kicks back `recoil` = (distance, seconds)."""
    stats = fields.get("stats", [{}])
    out = {
        "animator": "Model",
        "clipConstruct": {"kind": "Rise", "amount": round(min(height, 1.2), 3), "duration": 1.0},
        "clipDeconstruct": {"kind": "Sink", "amount": round(height, 3),
                            "duration": stats[0].get("unBuildDuration", 1.0)},
        "clipHit": {"kind": "Shake", "amount": 0.04, "duration": 0.15},
    }
    if recoil:
        out["clipAttack"] = {"kind": "Recoil", "part": "Turret/Barrel", "amount": recoil[0], "duration": recoil[1]}
    return {"type": "UnitAnimation", "fields": out}


def tower(name, fields, model, height, levels=None, recoil=None):
    under_model(fields, levels)
    components = [
        {"type": "UnitTower", "fields": dict(shared_fields(), **fields)},
        {"type": "BoxCollider", "fields": {"center": [0, round(height / 2, 3), 0], "size": [1.4, height, 1.4]}},
        animation(fields, height, recoil),
    ]
    if levels:
        components.append(levels)
    return {
        "name": name, "tag": "Tower", "layer": TOWER_LAYER,
        "components": components,
        "children": [{"name": "Model", "components": [{"type": "Animator"}], "children": model},
                     node("TargetPoint", (0, 0.8, 0))],
    }


def moving(o, script, **fields):
    """A part that moves by itself (an effect script on it)."""
    o.setdefault("components", []).append({"type": script, "fields": fields})
    return o


def cap(y, w, l):
    """The white plate on top of every tower: it keeps towers bright on any ground."""
    return part("TopPlate", "Box", WHITE, (0, y, 0), (w, 0.04, l))


# ---------------------------------------------------------------------------
# The ten kinds, in database order


def sentry_gun():
    # The turret stands on a short pivot, clear of the sandbags of level 2.
    turret = node("Turret", (0, 0.85, 0), children=[
        part("Housing", "Box", SKY, (0, 0.0, 0), (0.7, 0.45, 0.8)),
        cap(0.245, 0.72, 0.82),
        hidden(part("AmmoDrum", "Cylinder", STEEL, (0.45, 0.0, -0.1), (0.3, 0.2, 0.3), rot=(0, 0, 90))),
        hidden(part("GunShield", "Box", WHITE, (0, 0.2, 0.44), (0.7, 0.4, 0.06))),
        node("Barrel", (0, 0.05, 0.3), children=[
            rod("BarrelMesh", STEEL, (0, 0, 0), 0.12, 0.9),
            hidden(node("LongBarrel", (0, 0, 0), children=[
                rod("Tube", STEEL, (0, 0, 0), 0.12, 1.2),
                part("MuzzleBrake", "Box", DARK_STEEL, (0, 0, 1.2), (0.2, 0.14, 0.2))])),
            node("Muzzle", (0, 0, 0.95))]),
    ])
    model = [part("Base", "Cylinder", BLUE, (0, 0.175, 0), (1.2, 0.35, 1.2)),
             part("Pivot", "Cylinder", STEEL, (0, 0.5, 0), (0.3, 0.3, 0.3)),
             hidden(ring_of("Sandbags", SANDBAG, 6, 0.45, 0.475, (0.4, 0.25, 0.2))), turret]
    levels = look((2, ["Turret/AmmoDrum", "Sandbags"], [], {}),
                  (3, ["Turret/Barrel/LongBarrel", "Turret/GunShield"], ["Turret/Barrel/BarrelMesh"],
                   {"Turret/Barrel/Muzzle": (0, 0, 1.32)}))
    fields = {
        "prefabID": 0, "unitName": "Sentry Gun", "iconSprite": "tower_sentry",
        "desp": "A quick-firing machine gun that hits ground and air targets. At level 3 it can become a Skyguard "
                "Gatling or a Rail Lancer.",
        "type": "Turret", "targetMode": "Hybrid", "damageType": 0, "defaultHP": 160, "targetPriority": "First",
        "FPSWeaponID": 0, "disableFPS": False, "disableInBuildManager": False,
        "nextLevelTowerList": [{"res": "Prefabs/Towers/SkyguardGatling"}, {"res": "Prefabs/Towers/RailLancer"}],
        "stats": [
            level([60, 0, 0], 2.0, 1.0, (9, 13), 0.75, 7.5, 0.92, "TracerRound", min_range=0, aoe=0, crit=(0.05, 0.5)),
            level([50, 5, 0], 2.5, 1.0, (14, 20), 0.70, 8.0, 0.94, "TracerRound", min_range=0, aoe=0, crit=(0.08, 0.5)),
            level([80, 10, 0], 3.0, 1.5, (21, 29), 0.60, 8.5, 0.96, "TracerRound", min_range=0, aoe=0,
                  crit=(0.10, 0.75)),
        ],
    }
    fields.update(turret_fields(20, 5, ["Turret/Barrel/Muzzle"]))
    return tower("SentryGun", fields, model, 1.3, levels, recoil=(0.1, 0.15))


def mortar_pit():
    # The tube thickens at level 2 and lengthens at level 3: each stage is its
    # own tube, and the muzzle follows the tip of the longest.
    turret = node("Turret", (0, 0.5, 0), children=[
        part("Mount", "Box", SKY, (0, 0.1, 0), (0.6, 0.3, 0.6)),
        cap(0.27, 0.62, 0.62),
        node("Barrel", (0, 0.3, -0.15), children=[
            rod("Tube", STEEL, (0, 0, 0), 0.3, 1.1),
            hidden(rod("ThickTube", STEEL, (0, 0, 0), 0.36, 1.1)),
            hidden(rod("LongTube", STEEL, (0, 0, 0), 0.36, 1.3)),
            node("Muzzle", (0, 0, 1.15))]),
    ])
    levels = look((2, ["Sandbags", "Turret/Barrel/ThickTube"], ["Turret/Barrel/Tube"], {}),
                  (3, ["AmmoCrates", "Turret/Barrel/LongTube"],
                   ["Turret/Barrel/ThickTube"] + ["Sandbags/Sandbags%d" % i for i in (3, 4)],
                   {"Turret/Barrel/Muzzle": (0, 0, 1.35)}))
    fields = {
        "prefabID": 1, "unitName": "Mortar Pit", "iconSprite": "tower_mortar",
        "desp": "Lobs shells that burst among groups of ground targets. Cannot hit drones or anything closer than "
                "2.5. At level 3 it can become a Siege Howitzer or a Rail Lancer.",
        "type": "Turret", "targetMode": "Ground", "damageType": 1, "defaultHP": 200, "targetPriority": "First",
        "FPSWeaponID": 1, "disableFPS": False, "disableInBuildManager": False,
        "nextLevelTowerList": [{"res": "Prefabs/Towers/SiegeHowitzer"}, {"res": "Prefabs/Towers/RailLancer"}],
        "stats": [
            level([80, 0, 0], 3.0, 1.5, (18, 26), 2.2, 9.0, 0.85, "MortarShell", min_range=2.5, aoe=1.8),
            level([70, 8, 0], 3.5, 1.5, (30, 42), 2.0, 9.5, 0.88, "MortarShell", min_range=2.5, aoe=2.0),
            level([110, 15, 0], 4.0, 2.0, (48, 64), 1.8, 10.0, 0.90, "MortarShell", min_range=2.5, aoe=2.2,
                  slow=(0.75, 1.5)),
        ],
    }
    fields.update(turret_fields(8, 10, ["Turret/Barrel/Muzzle"]))
    # The sandbags of level 2 sit on the rim of the ring; at level 3 ammo
    # crates take the place of the two bags behind the mount.
    bags, crate_at = 8, (3, 4)
    model = [part("Ring", "Cylinder", BLUE, (0, 0.25, 0), (1.4, 0.5, 1.4)),
             part("BasePlate", "Cylinder", STEEL, (0, 0.51, 0), (1.1, 0.02, 1.1)),
             hidden(ring_of("Sandbags", SANDBAG, bags, 0.62, 0.59, (0.4, 0.18, 0.14), phase=22.5)),
             hidden(node("AmmoCrates", (0, 0.62, 0), children=[
                 part("Crate%d" % k, "Box", WHITE, ring_spot(0.62, 22.5 + 360.0 * i / bags), (0.34, 0.24, 0.16),
                      rot=(0, 22.5 + 360.0 * i / bags, 0)) for k, i in enumerate(crate_at)])),
             turret]
    return tower("MortarPit", fields, model, 1.2, levels, recoil=(0.25, 0.5))


def tesla_coil():
    model = [
        part("Coil0", "Cylinder", BLUE, (0, 0.3, 0), (1.0, 0.6, 1.0)),
        part("Coil1", "Cylinder", SKY, (0, 0.95, 0), (0.6, 0.7, 0.6)),
        part("Coil2", "Cylinder", BLUE, (0, 1.6, 0), (0.3, 0.6, 0.3)),
        part("Ring0", "Cylinder", WHITE, (0, 0.8, 0), (0.8, 0.06, 0.8)),
        part("Ring1", "Cylinder", WHITE, (0, 1.35, 0), (0.55, 0.06, 0.55)),
        hidden(part("Ring2", "Cylinder", WHITE, (0, 1.62, 0), (0.45, 0.06, 0.45))),
        part("TopPlate", "Cylinder", WHITE, (0, 1.92, 0), (0.4, 0.04, 0.4)),
        part("Orb", "Sphere", SKY, (0, 2.1, 0), (0.6, 0.6, 0.6), lit=False),
        hidden(part("LargeOrb", "Sphere", SKY, (0, 2.12, 0), (0.7, 0.7, 0.7), lit=False)),
        hidden(moving(node("Nodes", (0, 1.75, 0), children=[
            node("Arm%d" % i, (0, 0, 0), rot=(0, 45 + 90 * i, 0), children=[
                part("Rod", "Cylinder", STEEL, (0, 0, 0.3), (0.04, 0.3, 0.04), rot=(90, 0, 0)),
                part("Node", "Sphere", SKY, (0, 0, 0.47), (0.14, 0.14, 0.14), lit=False)])
            for i in range(4)]), "RotateYaxis", speed=2)),
    ]
    levels = look((2, ["Ring2", "LargeOrb"], ["Orb"], {}), (3, ["Nodes"], [], {}))
    fields = {
        "prefabID": 2, "unitName": "Tesla Coil", "iconSprite": "tower_tesla",
        "desp": "Discharges into every enemy around it, on the ground or in the air, and may stun them.",
        "type": "AOE", "targetMode": "Hybrid", "damageType": 3, "defaultHP": 180,
        "FPSWeaponID": -1, "disableFPS": True, "disableInBuildManager": False,
        "stats": [
            level([90, 0, 0], 3.0, 1.5, (10, 14), 1.5, 4.5, 1.0, stun=(0.10, 0.4), shield_break=0,
                  effect=("TeslaDischarge", 0.6)),
            level([80, 10, 0], 3.5, 1.5, (16, 22), 1.4, 5.0, 1.0, stun=(0.15, 0.5), shield_break=0,
                  effect=("TeslaDischarge", 0.6)),
            level([120, 18, 0], 4.0, 2.0, (26, 34), 1.25, 5.5, 1.0, stun=(0.20, 0.6), shield_break=0.05,
                  effect=("TeslaDischarge", 0.6)),
        ],
    }
    return tower("TeslaCoil", fields, model, 2.4, levels)


def command_relay():
    model = [
        part("Hut", "Box", SKY, (0, 0.4, 0), (1.0, 0.8, 1.0)),
        cap(0.82, 1.04, 1.04),
        part("Trim", "Box", BLUE, (0, 0.1, 0), (1.06, 0.2, 1.06)),
        part("Mast", "Cylinder", STEEL, (0.25, 1.84, 0.25), (0.08, 2.0, 0.08)),
        moving(node("DishMount", (0.25, 1.5, 0.25), children=[
            part("Dish", "Sphere", WHITE, (0, 0, 0.1), (0.8, 0.8, 0.2), rot=(-30, 0, 0)),
            hidden(part("LargeDish", "Sphere", WHITE, (0, 0, 0.12), (1.1, 1.1, 0.24), rot=(-30, 0, 0)))]),
               "RandomRotate", rotateAxis="Y", min=-60, max=60),
        hidden(part("Mast2", "Cylinder", STEEL, (-0.3, 1.47, -0.3), (0.06, 1.3, 0.06))),
        hidden(part("Beacon", "Sphere", WHITE, (0.25, 2.88, 0.25), (0.14, 0.14, 0.14), lit=False)),
    ]
    levels = look((2, ["Mast2"], [], {}), (3, ["DishMount/LargeDish", "Beacon"], ["DishMount/Dish"], {}))
    fields = {
        "prefabID": 3, "unitName": "Command Relay", "iconSprite": "tower_relay",
        "desp": "Raises the damage, accuracy and range of nearby towers and slowly repairs them.",
        "type": "Support", "damageType": 0, "defaultHP": 150,
        "FPSWeaponID": -1, "disableFPS": True, "disableInBuildManager": False,
        "stats": [
            level([100, 0, 0], 3.0, 1.5, cooldown=2.0, rng=5.0, effect=("RelayPulse", 1.0), buff={
                "damageBuff": 0.10, "cooldownBuff": 0, "rangeBuff": 0.05, "criticalBuff": 0, "hitBuff": 0.05,
                "dodgeBuff": 0, "regenHP": 0.5}),
            level([90, 12, 0], 3.5, 1.5, cooldown=2.0, rng=5.5, effect=("RelayPulse", 1.0), buff={
                "damageBuff": 0.15, "cooldownBuff": 0.05, "rangeBuff": 0.08, "criticalBuff": 0.03, "hitBuff": 0.08,
                "dodgeBuff": 0, "regenHP": 1.0}),
            level([140, 20, 0], 4.0, 2.0, cooldown=2.0, rng=6.0, effect=("RelayPulse", 1.0), buff={
                "damageBuff": 0.20, "cooldownBuff": 0.10, "rangeBuff": 0.10, "criticalBuff": 0.05, "hitBuff": 0.10,
                "dodgeBuff": 0, "regenHP": 1.5}),
        ],
    }
    return tower("CommandRelay", fields, model, 2.6, levels)


def salvage_yard():
    model = [
        part("Platform", "Box", BLUE, (0, 0.15, 0), (1.3, 0.3, 1.3)),
        cap(0.32, 0.5, 0.5),
        part("CraneMast", "Box", STEEL, (-0.45, 0.8, -0.45), (0.1, 1.0, 0.1)),
        part("CraneArm", "Box", STEEL, (-0.2, 1.3, -0.2), (0.08, 0.08, 0.8), rot=(0, 45, 0)),
        moving(part("Pump", "Box", SKY, (0.35, 0.55, -0.35), (0.35, 0.5, 0.35)), "RscTowerPump", speed=2.5, mag=0.15),
        part("Gear", "Cylinder", GOLD, (0.2, 0.38, 0.3), (0.6, 0.08, 0.6)),
        hidden(part("LargeGear", "Cylinder", GOLD, (0.2, 0.38, 0.3), (0.8, 0.08, 0.8))),
        hidden(node("ScrapPile", (-0.42, 0.3, 0.38), children=[
            part("Scrap0", "Box", SCRAP, (0, 0.08, 0), (0.25, 0.16, 0.2), rot=(0, 20, 0)),
            part("Scrap1", "Box", SCRAP, (0.1, 0.07, -0.18), (0.18, 0.14, 0.16), rot=(0, -35, 0)),
            part("Scrap2", "Box", SCRAP, (0.02, 0.2, -0.06), (0.16, 0.1, 0.16), rot=(15, 50, 10))])),
        # The second arm reaches from the same mast over the pump.
        hidden(part("CraneArm2", "Box", STEEL, (-0.1, 1.05, -0.45), (0.08, 0.08, 0.7), rot=(0, 90, 0))),
    ]
    levels = look((2, ["ScrapPile"], [], {}), (3, ["CraneArm2", "LargeGear"], ["Gear"], {}))
    fields = {
        "prefabID": 4, "unitName": "Salvage Yard", "iconSprite": "tower_salvage",
        "desp": "Turns battlefield scrap into coins and gears every few seconds. Can be built once the first wave is "
                "on its way.",
        "type": "Resource", "damageType": 0, "defaultHP": 220,
        "FPSWeaponID": -1, "disableFPS": True, "disableInBuildManager": False,
        "stats": [
            level([120, 0, 0], 4.0, 2.0, cooldown=15, rsc=[8, 1, 0], effect=("SalvagePayout", 1.2)),
            level([100, 10, 0], 4.5, 2.0, cooldown=14, rsc=[12, 2, 0], effect=("SalvagePayout", 1.2)),
            level([150, 20, 0], 5.0, 2.5, cooldown=12, rsc=[18, 3, 0], effect=("SalvagePayout", 1.2)),
        ],
    }
    return tower("SalvageYard", fields, model, 1.5, levels)


def proximity_mine():
    model = [
        part("Charge", "Cylinder", BLUE, (0, 0.075, 0), (0.7, 0.15, 0.7)),
        part("TopPlate", "Cylinder", WHITE, (0, 0.155, 0), (0.4, 0.01, 0.4)),
        part("Light", "Sphere", SKY, (0, 0.18, 0), (0.15, 0.15, 0.15), lit=False),
        hidden(node("Studs", (0, 0.15, 0), children=[
            part("Stud%d" % i, "Sphere", STEEL, (round(0.26 * math.sin(math.radians(45 + 90 * i)), 4), 0,
                                                 round(0.26 * math.cos(math.radians(45 + 90 * i)), 4)),
                 (0.09, 0.09, 0.09)) for i in range(4)])),
        hidden(part("RimStripe", "Cylinder", WHITE, (0, 0.09, 0), (0.8, 0.06, 0.8))),
    ]
    levels = look((2, ["Studs"], [], {}), (3, ["RimStripe"], [], {}))
    fields = {
        "prefabID": 5, "unitName": "Proximity Mine", "iconSprite": "tower_mine",
        "desp": "A buried charge that blasts every ground enemy nearby when one steps close. Works once. Enemies walk "
                "over it.",
        "type": "Mine", "targetMode": "Ground", "damageType": 1, "defaultHP": 60,
        "FPSWeaponID": -1, "disableFPS": True, "disableInBuildManager": False,
        "stats": [
            level([30, 0, 0], 1.5, 0.5, (60, 80), rng=1.2, aoe=2.2, hit=1.0, effect=("MineBlast", 1.0)),
            level([25, 3, 0], 1.5, 0.5, (100, 130), rng=1.2, aoe=2.5, hit=1.0, effect=("MineBlast", 1.0)),
            level([35, 5, 0], 2.0, 0.5, (150, 190), rng=1.4, aoe=2.8, hit=1.0, stun=(1.0, 1.0),
                  effect=("MineBlast", 1.0)),
        ],
    }
    return tower("ProximityMine", fields, model, 0.2, levels)


def barricade():
    model = [
        part("Block", "Box", "#C8CCD0", (0, 0.45, 0), (1.4, 0.9, 1.4)),
        part("Stripe", "Box", BLUE, (0, 0.55, 0), (1.42, 0.15, 1.42)),
        cap(0.91, 1.2, 1.2),
    ]
    fields = {
        "prefabID": 6, "unitName": "Barricade", "iconSprite": "tower_barricade",
        "desp": "A cheap wall block for mazes. Can later be converted into a Sentry Gun or a Tesla Coil.",
        "type": "Block", "damageType": 0, "defaultHP": 300,
        "FPSWeaponID": -1, "disableFPS": True, "disableInBuildManager": False,
        "nextLevelTowerList": [{"res": "Prefabs/Towers/SentryGun"}, {"res": "Prefabs/Towers/TeslaCoil"}],
        "stats": [level([15, 0, 0], 1.0, 0.5)],
    }
    return tower("Barricade", fields, model, 0.9)


def skyguard_gatling():
    def barrels(name, length, stripe=False):
        # A bundle with its three thin barrels poking out in front.
        kids = [rod("Bundle", STEEL, (0, 0, 0), 0.22, length),
                rod("BarrelA", DARK_STEEL, (0, 0.06, 0.2), 0.05, length - 0.05),
                rod("BarrelB", DARK_STEEL, (-0.05, -0.03, 0.2), 0.05, length - 0.05),
                rod("BarrelC", DARK_STEEL, (0.05, -0.03, 0.2), 0.05, length - 0.05)]
        if stripe:
            kids.append(hidden(rod("Stripe", WHITE, (0, 0, length * 0.45), 0.24, 0.12)))
        return node(name, (0, 0, 0), children=kids)

    def bundle(name, x):
        # Level 2 lengthens the bundle from 0.9 to 1.1; the muzzle follows.
        return node(name, (x, 0, 0.2), children=[barrels("Short", 0.9), hidden(barrels("Long", 1.1, stripe=True)),
                                                 node("Muzzle", (0, 0, 1.1))])

    turret = node("Turret", (0, 0.75, 0), children=[
        part("Housing", "Box", SKY, (0, 0, 0), (0.9, 0.5, 0.8)),
        cap(0.27, 0.92, 0.82),
        part("Radar", "Cylinder", WHITE, (0, 0.4, -0.25), (0.45, 0.04, 0.45)),
        hidden(part("LargeRadar", "Cylinder", WHITE, (0, 0.4, -0.25), (0.6, 0.04, 0.6))),
        part("RadarPost", "Cylinder", STEEL, (0, 0.33, -0.25), (0.06, 0.1, 0.06)),
        node("Barrel", (0, 0.05, 0.2), children=[bundle("BundleL", -0.32), bundle("BundleR", 0.32)]),
    ])
    sides = ("Turret/Barrel/BundleL/", "Turret/Barrel/BundleR/")
    levels = look((2, [b + "Long" for b in sides], [b + "Short" for b in sides],
                   {b + "Muzzle": (0, 0, 1.3) for b in sides}),
                  (3, ["Turret/LargeRadar"] + [b + "Long/Stripe" for b in sides], ["Turret/Radar"], {}))
    fields = {
        "prefabID": 7, "unitName": "Skyguard Gatling", "iconSprite": "tower_skyguard",
        "desp": "Twin rotary flak cannons. Tears drones and infantry apart, weak against armour.",
        "type": "Turret", "targetMode": "Hybrid", "damageType": 4, "defaultHP": 260, "targetPriority": "Nearest",
        "FPSWeaponID": 0, "disableFPS": False, "disableInBuildManager": True,
        "prevLevelTower": {"res": "Prefabs/Towers/SentryGun"},
        "stats": [
            level([140, 20, 0], 4.0, 2.0, (8, 12), 0.20, 9.0, 0.88, "FlakBurst", aoe=1.2, crit=(0.05, 0.5)),
            level([120, 25, 0], 4.5, 2.0, (11, 15), 0.18, 9.5, 0.90, "FlakBurst", aoe=1.4, crit=(0.08, 0.5)),
            level([160, 35, 0], 5.0, 2.5, (14, 20), 0.16, 10.0, 0.92, "FlakBurst", aoe=1.6, crit=(0.10, 0.5)),
        ],
    }
    fields.update(turret_fields(30, 6, ["Turret/Barrel/BundleL/Muzzle", "Turret/Barrel/BundleR/Muzzle"], delay=0.05))
    return tower("SkyguardGatling", fields, [part("Base", "Cylinder", BLUE, (0, 0.25, 0), (1.3, 0.5, 1.3)), turret],
                 1.6, levels, recoil=(0.05, 0.1))


def siege_howitzer():
    # The barrel grows from 2.0 to 2.2 at level 2 and takes a muzzle brake at
    # level 3; the muzzle stays at the tip.
    turret = node("Turret", (0, 0.8, 0), children=[
        part("Housing", "Box", SKY, (0, 0, 0), (1.0, 0.6, 1.0)),
        cap(0.32, 1.02, 1.02),
        hidden(node("ShellRack", (0.58, 0.0, -0.05), children=[
            part("Rack", "Box", WHITE, (0, 0, 0), (0.12, 0.4, 0.44)),
            part("Shell0", "Cylinder", STEEL, (0.07, 0.08, -0.14), (0.1, 0.3, 0.1)),
            part("Shell1", "Cylinder", STEEL, (0.07, 0.08, 0.0), (0.1, 0.3, 0.1)),
            part("Shell2", "Cylinder", STEEL, (0.07, 0.08, 0.14), (0.1, 0.3, 0.1))])),
        node("Barrel", (0, 0.05, 0.3), children=[
            rod("BarrelMesh", STEEL, (0, 0, 0), 0.35, 2.0),
            hidden(rod("LongBarrel", STEEL, (0, 0, 0), 0.35, 2.2)),
            hidden(part("MuzzleBrake", "Box", DARK_STEEL, (0, 0, 2.25), (0.5, 0.3, 0.25))),
            rod("RecoilL", DARK_STEEL, (-0.22, 0.1, -0.1), 0.12, 0.9),
            rod("RecoilR", DARK_STEEL, (0.22, 0.1, -0.1), 0.12, 0.9),
            node("Muzzle", (0, 0, 2.05))]),
    ])
    levels = look((2, ["Turret/Barrel/LongBarrel"], ["Turret/Barrel/BarrelMesh"], {"Turret/Barrel/Muzzle": (0, 0, 2.25)}),
                  (3, ["Turret/Barrel/MuzzleBrake", "Turret/ShellRack"], [], {"Turret/Barrel/Muzzle": (0, 0, 2.4)}))
    fields = {
        "prefabID": 8, "unitName": "Siege Howitzer", "iconSprite": "tower_howitzer",
        "desp": "Long-range heavy shells with a wide blast that stuns and sets targets on fire. Ground targets only.",
        "type": "Turret", "targetMode": "Ground", "damageType": 1, "defaultHP": 320, "targetPriority": "Toughest",
        "FPSWeaponID": 1, "disableFPS": False, "disableInBuildManager": True,
        "prevLevelTower": {"res": "Prefabs/Towers/MortarPit"},
        "stats": [
            level([150, 20, 0], 4.5, 2.0, (80, 110), 2.6, 12.0, 0.85, "HowitzerShell", min_range=3.5, aoe=2.8,
                  stun=(0.15, 0.8), shield_break=0),
            level([130, 25, 0], 5.0, 2.5, (110, 150), 2.5, 12.5, 0.85, "HowitzerShell", min_range=3.5, aoe=3.0,
                  stun=(0.20, 0.8), dot=(3.0, 0.5, 6), shield_break=0),
            level([180, 35, 0], 5.5, 2.5, (150, 200), 2.4, 13.0, 0.85, "HowitzerShell", min_range=3.5, aoe=3.2,
                  stun=(0.25, 1.0), dot=(3.0, 0.5, 10), shield_break=0.10),
        ],
    }
    fields.update(turret_fields(5, 10, ["Turret/Barrel/Muzzle"]))
    return tower("SiegeHowitzer", fields, [part("Base", "Box", BLUE, (0, 0.25, 0), (1.4, 0.5, 1.4)), turret], 1.4,
                 levels, recoil=(0.4, 0.7))


def rail_lancer():
    # Three coils between the rails; level 2 adds a fourth, level 3 lengthens
    # the rails from 2.0 to 2.4 (the muzzle moves to the new tip) and lays a
    # white cowl over the coils.
    coils = [part("Coil%d" % i, "Sphere", SKY, (0, 0, 0.4 + 0.5 * i), (0.22, 0.22, 0.22), lit=False)
             for i in range(3)]
    rails = lambda name, length: node(name, (0, 0, 0), children=[
        part("RailL", "Box", STEEL, (-0.14, 0, length / 2), (0.1, 0.1, length)),
        part("RailR", "Box", STEEL, (0.14, 0, length / 2), (0.1, 0.1, length))])
    turret = node("Turret", (0, 1.75, 0), children=[
        part("Cradle", "Box", SKY, (0, 0, 0), (0.5, 0.3, 0.6)),
        cap(0.17, 0.52, 0.62),
        node("Barrel", (0, 0.05, 0.0), children=[rails("Rails", 2.0), hidden(rails("LongRails", 2.4))] + coils + [
            hidden(part("Coil3", "Sphere", SKY, (0, 0, 1.9), (0.22, 0.22, 0.22), lit=False)),
            hidden(part("Cowl", "Box", WHITE, (0, 0.1, 1.15), (0.38, 0.05, 1.7))),
            node("Muzzle", (0, 0, 2.05))]),
    ])
    levels = look((2, ["Turret/Barrel/Coil3"], [], {}),
                  (3, ["Turret/Barrel/LongRails", "Turret/Barrel/Cowl"], ["Turret/Barrel/Rails"],
                   {"Turret/Barrel/Muzzle": (0, 0, 2.45)}))
    arrow = node("Arrow", (0, 0.06, 0), children=[
        part("Shaft", "Box", WHITE, (0, 0, 0.65), (0.12, 0.04, 0.5), lit=False),
        part("Head", "Box", WHITE, (0, 0, 0.95), (0.24, 0.04, 0.24), rot=(0, 45, 0), lit=False)])
    model = [part("Base", "Box", BLUE, (0, 0.1, 0), (1.3, 0.2, 1.3)),
             part("Pylon", "Box", BLUE, (0, 0.9, 0), (0.6, 1.6, 0.6)), arrow, turret]
    fields = {
        "prefabID": 9, "unitName": "Rail Lancer", "iconSprite": "tower_rail",
        "desp": "A magnetic rail gun for armour. Fires only along its facing: turn it with the direction slider. "
                "Ground targets only.",
        "type": "Turret", "targetMode": "Ground", "damageType": 2, "defaultHP": 260, "targetPriority": "Toughest",
        "directionalTargeting": True, "dirScanFOV": 90, "dirScanAngle": 0, "scanDirT": "Arrow",
        "FPSWeaponID": 2, "disableFPS": False, "disableInBuildManager": True,
        "prevLevelTower": {"res": "Prefabs/Towers/MortarPit"},
        "stats": [
            level([200, 25, 0], 4.5, 2.0, (120, 150), 2.8, 14.0, 0.95, "RailBeam", crit=(0.15, 1.0),
                  shield_pierce=0.50, shield_break=0, instant_kill=(0.10, 0.15)),
            level([130, 25, 0], 5.0, 2.5, (170, 210), 2.6, 15.0, 0.95, "RailBeam", crit=(0.15, 1.0),
                  shield_pierce=0.65, shield_break=0, instant_kill=(0.12, 0.18)),
            level([180, 35, 0], 5.5, 2.5, (240, 300), 2.4, 16.0, 0.95, "RailBeam", crit=(0.20, 1.0),
                  shield_pierce=0.80, shield_break=0.25, instant_kill=(0.15, 0.20)),
        ],
    }
    fields.update(turret_fields(6, 3, ["Turret/Barrel/Muzzle"]))
    return tower("RailLancer", fields, model, 2.0, levels, recoil=(0.2, 0.4))


TOWERS = [sentry_gun, mortar_pit, tesla_coil, command_relay, salvage_yard, proximity_mine, barricade,
          skyguard_gatling, siege_howitzer, rail_lancer]


# ---------------------------------------------------------------------------
# Shots: one template per projectile style. Effects return to the pool after
# their own time.

EFFECT_TIME = {"MuzzleFlashSmall": 0.1, "MuzzleFlashLarge": 0.2, "MuzzleSmoke": 0.6, "RailCharge": 0.3,
               "RocketLaunch": 0.4, "SparkHit": 0.2, "FlakPuff": 0.4, "ShellBlast": 0.8, "BigBlast": 1.0,
               "RocketBlast": 0.8, "RailSpark": 0.3}


# The sound each shot makes as it leaves the muzzle. It rings out after the
# shot lands: a beam is gone before its crack has sounded.
SHOT_SOUND = {"TracerRound": "snd_sentry_shot", "MortarShell": "snd_mortar_thump",
              "HowitzerShell": "snd_howitzer_boom", "FlakBurst": "snd_skyguard_burst", "RailBeam": "snd_rail_crack",
              "CreepTracer": "snd_technical_shot", "CreepRocket": "snd_rocket_launch", "FPSBullet": "snd_carbine_shot",
              "FPSGrenade": "snd_grenade_pop", "FPSRailSlug": "snd_railcarbine_crack"}


def shot(name, kind, model, shoot=None, hit=None, destroy=None, **fields):
    f = {"type": kind}
    f.update(fields)
    for key, duration_key, effect in (("shootEffect", "destroyShootDuration", shoot),
                                      ("hitEffect", "destroyHitDuration", hit),
                                      ("destroyEffect", "destroyDestroyDuration", destroy)):
        if effect:
            f[key] = {"res": "Prefabs/Effects/" + effect}
            f[duration_key] = EFFECT_TIME[effect]
    sound = {"type": "AudioSource", "fields": {"clip": SHOT_SOUND[name], "playOnAwake": True, "ringOut": True}}
    no_shadows(model)
    return {"name": name, "layer": SHOT_LAYER, "components": [{"type": "ShootObject", "fields": f}, sound],
            "children": model}


def no_shadows(parts):
    """Shots fly too fast and too small to throw a shadow worth its cost."""
    for o in parts:
        for c in o.get("components", []):
            if c["type"] == "MeshRenderer":
                c["fields"]["castShadows"] = False
        no_shadows(o.get("children", []))


def trail(color, width, time=0.25):
    return {"type": "TrailRenderer", "fields": {"time": time, "startWidth": width, "endWidth": 0.0,
                                                "startColor": color, "endColor": color[:7] + "00"}}


def with_trail(o, color, width, time=0.25):
    o["components"].append(trail(color, width, time))
    return o


def beam(width, end_width):
    # The beam fades out over about a quarter of a second each time it fires.
    return {"name": "Beam", "components": [{"type": "LineRenderer", "fields": {
        "useWorldSpace": True, "startWidth": width, "endWidth": end_width, "startColor": SKY, "endColor": WHITE,
        "materials": [{"color": "#FFFFFF", "lit": False, "blend": "Transparent"}]}},
        {"type": "LaserFade", "fields": {"uvAnimationRate": [1, 0]}}]}


def shell(name, color, d, length=None, nose=False):
    if length is None:
        return part(name, "Sphere", color, (0, 0, 0), (d, d, d))
    kids = [part("Nose", "Cone", color, (0, 0.5 + 0.15 / length, 0), (1.0, 0.3 / length, 1.0))] if nose else None
    return part(name, "Cylinder", color, (0, 0, 0), (d, length, d), rot=(90, 0, 0), children=kids)


def shots():
    out = [
        shot("TracerRound", "Projectile",
             # A little thicker than a real tracer and with a longer streak,
             # so a burst reads from the strategy camera.
             [with_trail(part("Tracer", "Sphere", YELLOW, (0, 0, 0), (0.12, 0.12, 0.6), lit=False), YELLOW + "C0",
                         0.12, 0.2)],
             shoot="MuzzleFlashSmall", hit="SparkHit", speed=40, maxShootAngle=2, maxShootRange=10),
        shot("MortarShell", "Projectile",
             [with_trail(part("Shell", "Sphere", STEEL, (0, 0, 0), (0.25, 0.25, 0.25)), "#B0B0B0A0", 0.18, 0.5),
              part("Band", "Cylinder", WHITE, (0, 0, 0), (0.26, 0.04, 0.26), rot=(90, 0, 0))],
             shoot="MuzzleSmoke", hit="ShellBlast", destroy="ShellBlast", speed=12, maxShootAngle=55,
             maxShootRange=10),
        shot("HowitzerShell", "Projectile",
             [with_trail(shell("Shell", STEEL, 0.3, 0.6, nose=True), "#B0B0B0A0", 0.22, 0.5)],
             shoot="MuzzleFlashLarge", hit="BigBlast", destroy="BigBlast", speed=16, maxShootAngle=45,
             maxShootRange=13),
        shot("FlakBurst", "Effect", [], shoot="MuzzleFlashSmall", hit="FlakPuff"),
        shot("RailBeam", "Beam", [beam(0.18, 0.05)], shoot="RailCharge", hit="RailSpark", destroy="RailSpark",
             beamDuration=0.2),
        shot("CreepTracer", "Projectile",
             [with_trail(part("Tracer", "Sphere", ORANGE, (0, 0, 0), (0.12, 0.12, 0.5), lit=False), ORANGE + "C0",
                         0.12, 0.2)],
             shoot="MuzzleFlashSmall", hit="SparkHit", speed=30, maxShootAngle=2, maxShootRange=10),
        shot("CreepRocket", "Missile",
             [with_trail(shell("Body", VERMILLION, 0.15, 0.6, nose=True), "#A0A0A0A0", 0.15, 0.6),
              part("Flame", "Cone", ORANGE, (0, 0, -0.4), (0.12, 0.2, 0.12), rot=(-90, 0, 0), lit=False)],
             shoot="RocketLaunch", hit="RocketBlast", destroy="RocketBlast", speed=10, maxShootAngle=35,
             maxShootRange=8, shootAngleY=25),
        shot("FPSBullet", "FPSProjectile",
             [with_trail(part("Tracer", "Sphere", SKY, (0, 0, 0), (0.08, 0.08, 0.5), lit=False), SKY + "C0", 0.06,
                         0.1)],
             shoot="MuzzleFlashSmall", hit="SparkHit", speed=90, hitRadius=0.12),
        shot("FPSGrenade", "FPSProjectile",
             [with_trail(part("Grenade", "Sphere", STEEL, (0, 0, 0), (0.2, 0.2, 0.2)), "#B0B0B0A0", 0.14, 0.4),
              part("Band", "Cylinder", SKY, (0, 0, 0), (0.21, 0.04, 0.21), rot=(90, 0, 0))],
             shoot="MuzzleSmoke", hit="ShellBlast", speed=28, hitRadius=0.25),
        shot("FPSRailSlug", "FPSBeam", [beam(0.12, 0.05)], shoot="RailCharge", hit="RailSpark", beamDuration=0.12,
             hitRadius=0.2),
    ]
    return {s["name"]: s for s in out}


def main():
    known, left_out = registered_types(), set()
    if "UnitTower" not in known or "ShootObject" not in known:
        print("towers and shots are not registered for content yet: nothing written", file=sys.stderr)
        return
    towers = [outline_solid_parts(make()) for make in TOWERS]
    shot_list = shots()
    for folder, items in (("Towers", {t["name"]: t for t in towers}), ("Shots", shot_list)):
        out = os.path.join(ROOT, "assets", "Prefabs", folder)
        os.makedirs(out, exist_ok=True)
        for name, tmpl in items.items():
            with open(os.path.join(out, name + ".json"), "w", encoding="utf-8") as f:
                json.dump(prune(tmpl, known, left_out), f, indent=1)
                f.write("\n")
    db = {"name": "TowerDB", "components": [{"type": "TowerDB", "fields": {
        "towerList": [{"res": "Prefabs/Towers/" + t["name"]} for t in towers]}}]}
    with open(os.path.join(ROOT, "assets", "DB_Velkin", "TowerDB.json"), "w", encoding="utf-8") as f:
        json.dump(db, f, indent=2)
        f.write("\n")
    print("wrote %d tower templates, %d shots and the tower database" % (len(towers), len(shot_list)))
    if left_out:
        print("left out (not registered yet): " + ", ".join(sorted(left_out)), file=sys.stderr)


if __name__ == "__main__":
    main()
