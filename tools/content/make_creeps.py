#!/usr/bin/env python3
"""Writes the creep templates (assets/Prefabs/Creeps/<Name>.json) and the
creep database (assets/DB_Velkin/CreepDB.json) from the table in creeps.json.

Every creep is built from primitives in the creep faction's two tones:
hulls and bodies vermillion, everything seen from above orange, running gear
near-black. Flying creeps walk at ground level, with their model, collider
and target point raised by their flight height and a dark disc under them.

The model sits under a "Model" child that carries the animator; the unit's
UnitAnimation lays procedural clips over it: a pop on entering the map,
a flinch when hit, wheels that roll, track cleats that run and legs that
walk at the creep's speed (drones bob), and a gun's recoil. A creep's death
and its arrival take no time: its wreck or breach effect covers the moment
it vanishes, so it has no death or arrival clip (either would keep it in
the scene for the clip's length).

    python3 tools/content/make_creeps.py
"""
import json
import os
import sys

from look import outline_solid_parts
from registered import declared_fields, prune, registered_types

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HERE = os.path.dirname(os.path.abspath(__file__))

BODY, TOP, DARK, SHIELD = "#D55E00", "#E69F00", "#2B2B2B", "#F0E442"
BOSS = "#CC79A7"
CREEP_LAYER, FLYING_LAYER = 31, 30


def file_name(unit_name):
    return unit_name.replace(" ", "")


def mat(color, alpha=None):
    m = {"color": color if alpha is None else color + "%02X" % int(round(alpha * 255))}
    if alpha is not None:
        m["blend"] = "Transparent"
    return m


def part(name, mesh, color, pos, scale, rot=None, alpha=None, children=None):
    o = {"name": name, "transform": {"position": [round(v, 3) for v in pos], "scale": [round(v, 3) for v in scale]},
         "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "materials": [mat(color, alpha)]}}]}
    if rot:
        o["transform"]["rotation"] = list(rot)
    if children:
        o["children"] = children
    return o


WHEEL_D = 0.5
HUB = "#8A8A8A"  # the bar across a wheel's face that shows it turning
CLEAT_SPACING = 0.4


def wheels(n, width, length, d=WHEEL_D, y=None):
    """n wheels (pairs along the length) under a vehicle body, each with a
    grey bar across its faces so that its turning shows."""
    y = d / 2 if y is None else y
    pairs = n // 2
    out = []
    for i in range(pairs):
        z = -length / 2 + length * (i + 0.5) / pairs
        for side in (-1, 1):
            hub = part("Hub", "Box", HUB, (0, 0, 0), (0.8, 1.06, 0.16))
            out.append(part("Wheel%d" % len(out), "Cylinder", DARK, (side * width / 2, y, z), (d, 0.25, d),
                            rot=(0, 0, 90), children=[hub]))
    return out


def treads(name, x, top, length, width):
    """A row of cleats along the top of a track, CLEAT_SPACING apart: the
    walk clip slides the row forward by one spacing and starts again."""
    n = int(length / CLEAT_SPACING)
    kids = [part("Cleat%d" % i, "Box", HUB, (0, 0, -length / 2 + (i + 0.5) * CLEAT_SPACING), (width, 0.03, 0.1))
            for i in range(n)]
    return {"name": name, "transform": {"position": [round(x, 3), round(top + 0.015, 3), 0]}, "children": kids}


def leg(name, x, hip, d):
    """A leg hanging from the hip, so that the walk swings it from there."""
    return {"name": name, "transform": {"position": [round(x, 3), round(hip, 3), 0]}, "children": [
        part("Shin", "Box", DARK, (0, -hip / 2, 0), (d * 0.36, hip, d * 0.42))]}


def soldier(name, x, z, d=0.28, h=0.6, head=0.24):
    hip = h * 0.42
    return {"name": name, "transform": {"position": [x, 0, z]}, "children": [
        leg("LegL", -d * 0.22, hip, d), leg("LegR", d * 0.22, hip, d),
        part("Body", "Cylinder", BODY, (0, (h + hip) / 2, 0), (d, h - hip, d)),
        part("Head", "Sphere", TOP, (0, h + head / 2, 0), (head, head, head)),
        part("Rifle", "Box", DARK, (d / 2 + 0.04, h * 0.6, 0.1), (0.06, 0.06, 0.4))]}


def model(c):
    """The creep's look, by its kind of silhouette."""
    w, h, l = c["size"]
    name = c["unitName"]
    if name == "Rifle Squad":
        return [soldier("Soldier0", 0, 0.3), soldier("Soldier1", -0.3, -0.2), soldier("Soldier2", 0.3, -0.2)]
    if name in ("Commando", "Bulwark Trooper"):
        parts = [soldier("Soldier", 0, 0, d=0.34, h=0.8, head=0.28)]
        if name == "Bulwark Trooper":
            parts.append(part("ShieldPlate", "Box", SHIELD, (0, 0.6, 0.35), (0.9, 1.1, 0.1), alpha=0.6))
        return parts
    if c["flying"]:
        fh = c["flightHeight"]
        body = "Sphere" if name in ("Aegis Drone", "Micro Drone") else "Box"
        bw, bh, bl = (w * 0.55, h * 0.6, l * 0.6) if body == "Box" else (min(w, l) * 0.5,) * 3
        parts = [part("Body", body, BODY if name != "Micro Drone" else TOP, (0, fh, 0), (bw, bh, bl))]
        rotor = max(0.2, min(w, l) * 0.35)
        for i, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
            parts.append(part("Rotor%d" % i, "Cylinder", TOP, (sx * w * 0.38, fh + bh / 2 + 0.05, sz * l * 0.38),
                              (rotor, 0.03, rotor)))
        if name == "Aegis Drone":
            parts.append(part("ShieldShell", "Sphere", SHIELD, (0, fh, 0), (1.3, 1.3, 1.3), alpha=0.4))
        return parts
    tracked = c["category"] in ("Tank",) or name == "Launcher Crawler"
    hull_h = h * (0.45 if tracked else 0.5)
    base = 0.35 if tracked else 0.45
    parts = [part("Hull", "Box", BODY, (0, base + hull_h / 2, 0), (w * 0.85, hull_h, l * 0.9))]
    if tracked:
        for side in (-1, 1):
            parts.append(part("Track%s" % ("L" if side < 0 else "R"), "Box", DARK, (side * w * 0.42, 0.3, 0), (w * 0.2, 0.6, l * 0.95)))
            parts.append(treads("Tread%s" % ("L" if side < 0 else "R"), side * w * 0.42, 0.6, l * 0.95, w * 0.2))
    else:
        n = 6 if c["category"] in ("Transport",) or name in ("Armoured Car", "Rocket Truck") else 4
        if name == "Troop Carrier":
            n = 8
        parts += wheels(n, w * 0.9, l * 0.8)
    top_y = base + hull_h
    if c["type"] == "Offense" or c["category"] == "Tank":
        turret = [part("Mount", "Box" if name != "Light Tank" else "Cylinder", TOP, (0, 0.2, 0),
                       (w * 0.55, 0.4, w * 0.55))]
        barrel_len = l * 0.45
        turret.append(part("Barrel", "Cylinder", DARK, (0, 0.25, barrel_len / 2 + w * 0.2), (0.18, barrel_len / 2, 0.18),
                           rot=(90, 0, 0)))
        turret.append({"name": "Muzzle", "transform": {"position": [0, 0.25, barrel_len + w * 0.2]}})
        if name == "Launcher Crawler":
            turret[-1]["transform"]["position"][0] = -0.3
            turret.append({"name": "Muzzle2", "transform": {"position": [0.3, 0.25, barrel_len + w * 0.2]}})
        parts.append({"name": "Turret", "transform": {"position": [0, top_y, -l * 0.1]}, "children": turret})
        if name == "Behemoth":
            parts.append(part("Stripe", "Box", BOSS, (0, top_y - 0.2, 0), (w * 0.87, 0.2, l * 0.92)))
            parts.append(part("ShieldDome", "Sphere", SHIELD, (0, top_y + 0.6, l * 0.2), (2.0, 2.0, 2.0), alpha=0.45))
    else:
        parts.append(part("Cab", "Box", TOP, (0, top_y + 0.2, l * 0.3), (w * 0.8, 0.5, l * 0.3)))
        if name == "Supply Truck":
            for i in range(3):
                parts.append(part("Crate%d" % i, "Box", SHIELD, (0, top_y + 0.2, -l * 0.3 + i * 0.45), (0.6, 0.4, 0.4)))
        if name == "Field Repair Truck":
            parts.append(part("Ring", "Cylinder", "#F2F2F2", (0, top_y + 0.6, -l * 0.2), (1.2, 0.05, 1.2)))
            parts.append(part("Beacon", "Sphere", "#F2F2F2", (0, top_y + 0.55, l * 0.3), (0.25, 0.25, 0.25)))
    return parts


# The weapons of the creeps that shoot towers and the aura of the one that
# repairs creeps: one UnitStat each, with the turret that aims it.
WEAPONS = {
    "Raider Technical": {"damageType": 0, "stat": {"damageMin": 6, "damageMax": 8, "cooldown": 1.2, "range": 5.5,
                                                   "hit": 0.75, "shootObject": "CreepTracer"},
                         "turret": (10, 8), "muzzles": 1},
    "Rocket Truck": {"damageType": 1, "stat": {"damageMin": 14, "damageMax": 20, "cooldown": 3.0, "range": 7.0,
                                               "hit": 0.80, "shootObject": "CreepRocket"},
                     "turret": (6, 10), "muzzles": 1},
    "Launcher Crawler": {"damageType": 1, "stat": {"damageMin": 32, "damageMax": 44, "cooldown": 4.5, "range": 9.0,
                                                   "hit": 0.85, "shootObject": "CreepRocket"},
                         "turret": (4, 10), "muzzles": 2, "delay": 0.3},
}
AURAS = {
    "Field Repair Truck": {"range": 5.0, "cooldown": 2.0,
                           "buff": {"regenHP": 4, "damageBuff": 0.25, "hitBuff": 0.10},
                           "effectObject": {"res": "Prefabs/Effects/RepairAura"}, "effectDuration": 1.0},
}


def weapon_fields(c, declared):
    """The turret and stat fields of an offence or support creep, as far as
    the game declares them (a shot named before shots are content is left out)."""
    name, out = c["unitName"], {}
    if name in WEAPONS:
        w = WEAPONS[name]
        stat = dict(w["stat"])
        shot = stat.pop("shootObject")
        if "shootObject" in declared and os.path.isfile(os.path.join(ROOT, "assets", "Prefabs", "Shots", shot + ".json")):
            stat["shootObject"] = {"res": "Prefabs/Shots/" + shot}
        out.update({"damageType": w["damageType"], "targetPriority": "Nearest", "turretObject": "Turret",
                    "turretRotateSpeed": w["turret"][0], "aimTolerance": w["turret"][1],
                    "rotateTurretAimInXAxis": False,
                    "shootPoints": ["Turret/Muzzle"] + (["Turret/Muzzle2"] if w["muzzles"] == 2 else [])})
        if "delay" in w:
            out["delayBetweenShootPoint"] = w["delay"]
        out["stats"] = [stat]
    elif name in AURAS:
        out["stats"] = [dict(AURAS[name])]
    return {k: v for k, v in out.items() if k in declared}


def paths_of(node, prefix=""):
    """Every child path below a model node list, by name."""
    out = []
    for o in node:
        p = prefix + o["name"]
        out.append(p)
        out += paths_of(o.get("children", []), p + "/")
    return out


def clips(c, parts):
    """The creep's procedural clips, by its way of moving."""
    name, fly = c["unitName"], c["flying"]
    out = {
        "clipSpawn": {"kind": "Pop", "duration": 0.4},
        "clipHit": {"kind": "Shake", "amount": 0.08, "duration": 0.18},
    }
    legs = [p for p in parts if p.endswith("/LegL") or p.endswith("/LegR")]
    wheel_parts = [p for p in parts if p.startswith("Wheel") and "/" not in p]
    tread_parts = [p for p in parts if p.startswith("Tread") and "/" not in p]
    if fly:
        # A drone hovers, bobbing faster as it flies faster.
        out["clipMove"] = {"kind": "Bob", "amount": 0.15, "duration": 4.0}
    elif legs:
        out["clipMove"] = {"kind": "Walk", "parts": legs, "amount": 30, "duration": 1.0}
    elif wheel_parts:
        out["clipMove"] = {"kind": "Roll", "parts": wheel_parts, "duration": round(3.14159265 * WHEEL_D, 4)}
    elif tread_parts:
        out["clipMove"] = {"kind": "Slide", "parts": tread_parts, "amount": CLEAT_SPACING}
    if "Turret/Barrel" in parts:
        out["clipAttack"] = {"kind": "Recoil", "part": "Turret/Barrel", "amount": 0.15, "duration": 0.3}
    return out


def template(c, by_name, declared):
    fly = c["flying"]
    fields = {
        "prefabID": c["prefabID"], "unitName": c["unitName"], "iconSprite": c["iconSprite"], "desp": c["desp"],
        "useCustomDesp": False,
        "defaultHP": c["defaultHP"], "HPRegenRate": 0, "HPStaggerDuration": 10,
        "defaultShield": c["defaultShield"], "shieldRegenRate": c["shieldRegenRate"],
        "shieldStaggerDuration": c["shieldStaggerDuration"],
        "armorType": c["armorType"], "dodgeChance": c["dodgeChance"],
        "immuneToCrit": "immuneToCrit" in c["immunities"], "immuneToSlow": "immuneToSlow" in c["immunities"],
        "immuneToStun": "immuneToStun" in c["immunities"],
        "targetPoint": "TargetPoint", "hitThreshold": c["hitThreshold"],
        "autoDestroyEff": True, "destroyEffDuration": 1.5,
        "type": c["type"], "category": c["category"], "flying": fly, "stopToAttack": c["unitName"] == "Launcher Crawler",
        "rotateSpd": 10, "moveSpeed": c["moveSpeed"], "rotateTowardsDestination": True,
        "rotateTowardsDestinationX": False,
        "lifeCost": c["lifeCost"], "lifeValue": c["lifeValue"],
        "valueRscMin": c["valueRscMin"], "valueRscMax": c["valueRscMax"], "valueEnergyGain": c["valueEnergyGain"],
        "autoDestroydestinationEff": True, "destinationEffDuration": 1.0,
        "destroyedEffObj": {"res": "Prefabs/Effects/" + c["destroyedEffObj"]},
        "destinationEffObj": {"res": "Prefabs/Effects/BreachFlash"},
    }
    fields.update(weapon_fields(c, declared))
    for key in ("turretObject",):
        if key in fields:
            fields[key] = "Model/" + fields[key]
    if "shootPoints" in fields:
        fields["shootPoints"] = ["Model/" + p for p in fields["shootPoints"]]
    if c["spawnUponDestroyed"]:
        child, count, mult = c["spawnUponDestroyed"]
        fields["spawnUponDestroyed"] = {"res": "Prefabs/Creeps/" + file_name(child)}
        fields["spawnUponDestroyedCount"] = count
        fields["spawnUnitHPMultiplier"] = mult
    parts = model(c)
    anim = dict(clips(c, paths_of(parts)), animator="Model")
    children = [{"name": "Model", "components": [{"type": "Animator"}], "children": parts}]
    if fly:
        # The dark disc marking a drone's place on the ground stays there
        # whatever the drone itself does.
        children.append(part("GroundShadow", "Cylinder", "#000000", (0, 0.03, 0), (1.0, 0.01, 1.0), alpha=0.35))
    children.append({"name": "TargetPoint", "transform": {"position": [0, c["targetPoint"], 0]}})
    return {
        "name": file_name(c["unitName"]), "tag": "Creep", "layer": FLYING_LAYER if fly else CREEP_LAYER,
        "components": [
            {"type": "UnitCreep", "fields": fields},
            {"type": "SphereCollider", "fields": {"center": [0, c["colliderY"], 0], "radius": c["radius"]}},
            {"type": "UnitAnimation", "fields": anim},
        ],
        "children": children,
    }


def main():
    creeps = json.load(open(os.path.join(HERE, "creeps.json"), encoding="utf-8"))
    by_name = {c["unitName"]: c for c in creeps}
    out_dir = os.path.join(ROOT, "assets", "Prefabs", "Creeps")
    os.makedirs(out_dir, exist_ok=True)
    known, left_out, declared = registered_types(), set(), declared_fields()
    for c in creeps:
        with open(os.path.join(out_dir, file_name(c["unitName"]) + ".json"), "w", encoding="utf-8") as f:
            json.dump(prune(outline_solid_parts(template(c, by_name, declared)), known, left_out), f, indent=1)
            f.write("\n")
    db = {"name": "CreepDB", "components": [{"type": "CreepDB", "fields": {
        "creepList": [{"res": "Prefabs/Creeps/" + file_name(c["unitName"])} for c in creeps]}}]}
    with open(os.path.join(ROOT, "assets", "DB_Velkin", "CreepDB.json"), "w", encoding="utf-8") as f:
        json.dump(db, f, indent=2)
        f.write("\n")
    print("wrote %d creep templates and the creep database" % len(creeps))
    if left_out:
        print("left out (not registered yet): " + ", ".join(sorted(left_out)), file=sys.stderr)


if __name__ == "__main__":
    main()
