#!/usr/bin/env python3
"""Writes the tower templates (assets/Prefabs/Towers/<Name>.json), their shot
templates (assets/Prefabs/Shots/<Name>.json) and the tower database
(assets/DB_Velkin/TowerDB.json) from the tables below.

Towers are built from primitives in the tower faction's colours: body sky
blue, trim blue, a white plate on top of every tower, metal steel.

    python3 tools/content/make_towers.py
"""
import json
import os
import sys

from registered import prune, registered_types

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

SKY, BLUE, WHITE, STEEL = "#56B4E9", "#0072B2", "#F2F2F2", "#5E6770"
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


def level(cost, dmg, cooldown, rng, hit, build, unbuild, shot, min_range=0, aoe=0, crit=None, slow=None):
    s = {"cost": cost, "damageMin": dmg[0], "damageMax": dmg[1], "cooldown": cooldown, "range": rng,
         "minRange": min_range, "aoeRadius": aoe, "hit": hit, "buildDuration": build, "unBuildDuration": unbuild,
         "shootObject": {"res": "Prefabs/Shots/" + shot}}
    if crit:
        s["crit"] = {"chance": crit[0], "dmgMultiplier": crit[1]}
    if slow:
        s["slow"] = {"slowMultiplier": slow[0], "duration": slow[1]}
    return s


def shared_fields():
    return {"armorType": 5, "defaultShield": 0, "HPRegenRate": 0, "HPStaggerDuration": 10, "dodgeChance": 0,
            "hitThreshold": 0.6, "targetPoint": "TargetPoint", "canBeSold": True, "hideWhenBuilding": False}


def sentry_gun():
    barrel = part("BarrelMesh", "Cylinder", STEEL, (0, 0, 0.45), (0.12, 0.45, 0.12), rot=(90, 0, 0))
    turret = node("Turret", (0, 0.55, 0), children=[
        part("Housing", "Box", SKY, (0, 0.1, 0), (0.7, 0.45, 0.8)),
        part("TopPlate", "Box", WHITE, (0, 0.34, 0), (0.72, 0.04, 0.82)),
        node("Barrel", (0, 0.12, 0.3), children=[barrel, node("Muzzle", (0, 0, 0.95))]),
    ])
    fields = dict(shared_fields(), **{
        "prefabID": 0, "unitName": "Sentry Gun", "iconSprite": "tower_sentry",
        "desp": "A quick-firing machine gun that hits ground and air targets. At level 3 it can become a Skyguard "
                "Gatling or a Rail Lancer.",
        "type": "Turret", "targetMode": "Hybrid", "damageType": 0, "defaultHP": 160, "targetPriority": "First",
        "turretObject": "Turret", "barrelObject": "Turret/Barrel", "shootPoints": ["Turret/Barrel/Muzzle"],
        "turretRotateSpeed": 20, "aimTolerance": 5, "rotateTurretAimInXAxis": True, "FPSWeaponID": 0,
        "stats": [
            level([60, 0, 0], (9, 13), 0.75, 7.5, 0.92, 2.0, 1.0, "TracerRound", crit=(0.05, 0.5)),
            level([50, 5, 0], (14, 20), 0.70, 8.0, 0.94, 2.5, 1.0, "TracerRound", crit=(0.08, 0.5)),
            level([80, 10, 0], (21, 29), 0.60, 8.5, 0.96, 3.0, 1.5, "TracerRound", crit=(0.10, 0.75)),
        ],
    })
    return tower("SentryGun", fields, [part("Base", "Cylinder", BLUE, (0, 0.175, 0), (1.2, 0.175, 1.2)), turret], 1.3)


def mortar_pit():
    tube = part("Tube", "Cylinder", STEEL, (0, 0, 0.35), (0.3, 0.55, 0.3), rot=(90, 0, 0))
    turret = node("Turret", (0, 0.45, 0), children=[
        part("Mount", "Box", SKY, (0, 0.05, 0), (0.6, 0.3, 0.6)),
        part("TopPlate", "Box", WHITE, (0, 0.22, 0), (0.62, 0.04, 0.62)),
        node("Barrel", (0, 0.2, 0), children=[tube, node("Muzzle", (0, 0, 0.9))]),
    ])
    fields = dict(shared_fields(), **{
        "prefabID": 1, "unitName": "Mortar Pit", "iconSprite": "tower_mortar",
        "desp": "Lobs shells that burst among groups of ground targets. Cannot hit drones or anything closer than "
                "2.5. At level 3 it can become a Siege Howitzer or a Rail Lancer.",
        "type": "Turret", "targetMode": "Ground", "damageType": 1, "defaultHP": 200, "targetPriority": "First",
        "turretObject": "Turret", "barrelObject": "Turret/Barrel", "shootPoints": ["Turret/Barrel/Muzzle"],
        "turretRotateSpeed": 8, "aimTolerance": 10, "rotateTurretAimInXAxis": True, "FPSWeaponID": 1,
        "stats": [
            level([80, 0, 0], (18, 26), 2.2, 9.0, 0.85, 3.0, 1.5, "MortarShell", min_range=2.5, aoe=1.8),
            level([70, 8, 0], (30, 42), 2.0, 9.5, 0.88, 3.5, 1.5, "MortarShell", min_range=2.5, aoe=2.0),
            level([110, 15, 0], (48, 64), 1.8, 10.0, 0.90, 4.0, 2.0, "MortarShell", min_range=2.5, aoe=2.2,
                  slow=(0.75, 1.5)),
        ],
    })
    return tower("MortarPit", fields, [part("Ring", "Cylinder", BLUE, (0, 0.25, 0), (1.4, 0.25, 1.4)), turret], 1.2)


def tower(name, fields, model, height):
    return {
        "name": name, "tag": "Tower", "layer": TOWER_LAYER,
        "components": [
            {"type": "UnitTower", "fields": fields},
            {"type": "BoxCollider", "fields": {"center": [0, height / 2, 0], "size": [1.4, height, 1.4]}},
        ],
        "children": model + [node("TargetPoint", (0, 0.8, 0))],
    }


def shot(name, fields, model):
    return {"name": name, "layer": SHOT_LAYER, "components": [{"type": "ShootObject", "fields": fields}],
            "children": model}


SHOTS = {
    "TracerRound": shot("TracerRound", {"type": "Projectile", "speed": 40, "maxShootAngle": 2, "maxShootRange": 10},
                        [part("Tracer", "Sphere", "#F0E442", (0, 0, 0), (0.08, 0.08, 0.5), lit=False)]),
    "MortarShell": shot("MortarShell", {"type": "Projectile", "speed": 12, "maxShootAngle": 55, "maxShootRange": 10},
                        [part("Shell", "Sphere", STEEL, (0, 0, 0), (0.25, 0.25, 0.25)),
                         part("Band", "Cylinder", WHITE, (0, 0, 0), (0.26, 0.02, 0.26), rot=(90, 0, 0))]),
}


def main():
    known, left_out = registered_types(), set()
    if "UnitTower" not in known or "ShootObject" not in known:
        print("towers and shots are not registered for content yet: nothing written", file=sys.stderr)
        return
    towers = [sentry_gun(), mortar_pit()]
    for folder, items in (("Towers", {t["name"]: t for t in towers}), ("Shots", SHOTS)):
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
    print("wrote %d tower templates, %d shots and the tower database" % (len(towers), len(SHOTS)))
    if left_out:
        print("left out (not registered yet): " + ", ".join(sorted(left_out)), file=sys.stderr)


if __name__ == "__main__":
    main()
