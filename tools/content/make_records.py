#!/usr/bin/env python3
"""Writes the ability, perk and first-person weapon content from the tables
below: the records of assets/DB_Velkin/AbilityDB.json and PerkDB.json, the
weapon templates (assets/Prefabs/FPSWeapons/<Name>.json) and
assets/DB_Velkin/FPSWeaponDB.json.

A database keeps its empty list until the game declares the list's field
(and, for weapons, the weapon component), so shipped content always loads
cleanly; run the tool again once they are declared.

    python3 tools/content/make_records.py
"""
import json
import os
import sys

from registered import declared_fields, prune, registered_types

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SKY, BLUE, STEEL = "#56B4E9", "#0072B2", "#5E6770"


def effect(name):
    return {"res": "Prefabs/Effects/" + name}


# ---------------------------------------------------------------------------
# Abilities, in database order (the position is the ID). Every ability uses
# the default effect routine, the manager's marker, and a generated
# description; the slow and burn last as long as the effect.

def ability(ID, name, cost, cooldown, max_use, radius, delay, fx, fx_time, eff, target=True, single=False,
            disabled=False):
    a = {"ID": ID, "name": name, "icon": ICONS_AB[ID], "cost": cost, "cooldown": cooldown, "maxUseCount": max_use,
         "requireTargetSelection": target, "effectDelay": delay, "useDefaultEffect": True,
         "effect": eff, "effectObj": effect(fx), "destroyEffectObj": True, "destroyEffectDuration": fx_time,
         "useCustomDesp": False}
    if radius is not None:
        a["aoeRadius"] = radius
    if single:
        a["singleUnitTargeting"] = True
        a["targetType"] = "Hostile"
    if disabled:
        a["disableInAbilityManager"] = True
    return a


ICONS_AB = ["ab_barrage", "ab_emp", "ab_napalm", "ab_overdrive", "ab_repair", "ab_precision"]

ABILITIES = [
    ability(0, "Artillery Barrage", 40, 20, -1, 4.0, 1.0, "BarrageImpact", 1.5,
            {"damageMin": 90, "damageMax": 130, "stunChance": 0.3, "duration": 1.0}),
    ability(1, "EMP Pulse", 70, 60, 3, None, 0.25, "EMPWave", 1.5, {"stunChance": 0.75, "duration": 2.5}, target=False),
    ability(2, "Napalm Strike", 35, 25, -1, 3.5, 0.6, "NapalmFire", 4.0,
            {"damageMin": 20, "damageMax": 30, "duration": 4.0, "slow": {"slowMultiplier": 0.7, "duration": 4.0},
             "dot": {"duration": 4.0, "interval": 0.5, "value": 10}}),
    ability(3, "Overdrive Order", 50, 45, -1, 6.0, 0.25, "OverdriveFlare", 1.0,
            {"duration": 10, "damageBuff": 0.30, "rangeBuff": 0.10, "cooldownBuff": 0.20}),
    ability(4, "Repair Drones", 30, 30, -1, 5.0, 0.5, "RepairSwarm", 1.5, {"HPGainMin": 120, "HPGainMax": 160}),
    ability(5, "Precision Strike", 45, 30, -1, 1.0, 0.4, "PrecisionBeam", 0.8, {"damageMin": 450, "damageMax": 550},
            single=True, disabled=True),
]


# ---------------------------------------------------------------------------
# Perks: seven columns of four tiers, listed row by row; a perk's
# prerequisite is the one above it, and each tier has the same gates.

TIER_GATES = {1: (1, 0, 0), 2: (1, 3, 1), 3: (1, 6, 3), 4: (2, 10, 6)}  # minLevel, minWave, minPerkPoint


def perk(ID, name, kind, cost, desp, **values):
    tier = ID // 7 + 1
    min_level, min_wave, min_points = TIER_GATES[tier]
    p = {"ID": ID, "name": name, "icon": "perk_%d" % ID, "iconUnavailable": "perk_%d_off" % ID,
         "iconPurchased": "perk_%d_on" % ID, "type": kind, "cost": cost, "minLevel": min_level, "minWave": min_wave,
         "minPerkPoint": min_points, "prereq": [ID - 7] if tier > 1 else [], "desp": desp}
    p.update(values)
    return p


PERKS = [
    perk(0, "Field Medics", "GainLife", [80, 0, 0], "Gain 3 life now. Learned for good: every later battle starts with "
         "3 extra life, up to the life cap.", value=3, valueAlt=3),
    perk(1, "Supply Cache", "GainRsc", [90, 0, 0], "Receive 60 coins and 6 gears now. Learned for good: every later "
         "battle starts with this cache too.", valueRscList=[60, 6, 0]),
    perk(2, "Field Generator", "RscRegen", [100, 0, 0], "Generate 0.2 coins and 0.02 gears every second (12 coins and "
         "1.2 gears a minute).", valueRscList=[0.2, 0.02, 0]),
    perk(3, "Calibrated Sights", "Tower", [100, 0, 0], "All towers deal 5% more damage.", stats={"damageMin": 0.05}),
    perk(4, "Sentry Drills", "TowerSpecific", [80, 0, 0], "Sentry Guns and Skyguard Gatlings deal 10% more damage. "
         "Sentry Guns cost 10% less to build.", itemIDList=[0, 7], stats={"damageMin": 0.10}, buildCost=0.10),
    perk(5, "Capacitor Banks", "EnergyRegen", [80, 0, 0], "Energy recharges 0.25 per second faster.", value=0.25),
    perk(6, "Marksman Training", "FPSWeapon", [70, 0, 0], "In first-person mode every weapon deals 10% more damage "
         "and holds 20% more rounds.", stats={"damageMin": 0.10, "clipSize": 0.20}),
    perk(7, "Reinforced Bunker", "LifeCap", [120, 10, 0], "Raise the life cap by 5.", value=5),
    perk(8, "Bounty Contracts", "RscCreepKilledGain", [130, 10, 0], "Destroyed enemies pay 10% more coins and gears.",
         valueRscList=[0.10, 0.10, 0]),
    perk(9, "Scrap Presses", "RscResourceTowerGain", [120, 10, 0], "Salvage Yards pay 25% more coins and gears.",
         valueRscList=[0.25, 0.25, 0]),
    perk(10, "Long-Range Optics", "Tower", [140, 12, 0], "All towers reach 5% farther and hit 3% more often.",
         stats={"range": 0.05, "hit": 0.03}),
    perk(11, "Heavy Ordnance Drills", "TowerSpecific", [130, 12, 0], "Mortar Pits, Siege Howitzers and Proximity Mines "
         "deal 10% more damage with 15% wider blasts.", itemIDList=[1, 8, 5],
         stats={"damageMin": 0.10, "aoeRadius": 0.15}),
    perk(12, "Extended Cells", "EnergyIncreaseCap", [120, 10, 0], "Store 25 more energy.", value=25),
    perk(13, "Grenadier Kit", "FPSWeaponSpecific", [110, 10, 0], "The Grenade Launcher deals 10% more damage, blasts "
         "25% wider and reloads 20% faster.", itemIDList=[1],
         stats={"damageMin": 0.10, "aoeRadius": 0.25, "reloadDuration": -0.20}),
    perk(14, "Field Hospital", "LifeRegen", [180, 20, 0], "Recover 1 life every 100 seconds.", value=0.01),
    perk(15, "War Bonds", "RscWaveClearedGain", [180, 20, 0], "Cleared waves pay 15% more coins and gears.",
         valueRscList=[0.15, 0.15, 0]),
    perk(16, "Prefab Yards", "TowerSpecific", [160, 20, 0], "Salvage Yards cost 20% less to build and upgrade and have "
         "50% more hit points.", itemIDList=[4], buildCost=0.20, upgradeCost=0.20, HP=0.5),
    perk(17, "Ballistics Computer", "Tower", [200, 22, 0], "All towers gain a 5% critical-hit chance, and critical hits "
         "deal 25% more.", stats={"crit": {"chance": 0.05, "dmgMultiplier": 0.25}}),
    perk(18, "Rail Foundry", "NewTower", [200, 25, 0], "The Rail Lancer can be built directly from the build bar.",
         itemIDList=[9]),
    perk(19, "Strike Authorisation", "NewAbility", [180, 20, 0], "Unlocks the Precision Strike ability: 450-550 damage "
         "to one ground target.", itemIDList=[5]),
    perk(20, "Napalm Stockpile", "AbilitySpecific", [170, 20, 0], "Napalm Strike hits 20% harder, covers 15% more "
         "ground, and burns and slows 25% longer and hotter.", itemIDList=[2],
         effects={"damageMin": 0.20, "duration": 0.25, "dot": {"value": 0.25}}, abAOERadius=0.15),
    perk(21, "Garrison Rotation", "LifeWaveClearedBonus", [250, 35, 0], "Every cleared wave restores 1 life.", value=1),
    perk(22, "Quartermaster", "RscGain", [260, 35, 0], "Every coin and gear income is 5% larger.",
         valueRscList=[0.05, 0.05, 0]),
    perk(23, "Power Grid", "EnergyWaveClearedBonus", [220, 30, 0], "Every cleared wave gives 10 extra energy.",
         value=10),
    perk(24, "Rapid Assembly", "Tower", [280, 35, 0], "All towers cost 5% less to build and 10% less to upgrade, and "
         "fire 5% faster.", buildCost=0.05, upgradeCost=0.10, stats={"cooldown": 0.05}),
    perk(25, "Capacitor Rails", "TowerSpecific", [260, 35, 0], "Rail Lancers pierce shields more often and finish off "
         "wounded targets sooner; Tesla Coils stun 25% more often.", itemIDList=[9, 2],
         stats={"shieldPierce": 0.10, "stun": {"chance": 0.25}, "instantKill": {"HPThreshold": 0.20}}),
    perk(26, "Command Doctrine", "Ability", [250, 30, 0], "All abilities cost 10% less energy, recharge 15% faster and "
         "cover 10% more ground.", abCost=0.10, abCooldown=0.15, abAOERadius=0.10),
    perk(27, "Harvest Protocol", "EnergyCreepKilledBonus", [220, 30, 0], "Every destroyed enemy gives 1 extra energy.",
         value=1),
]


# ---------------------------------------------------------------------------
# First-person weapons: templates held under the first-person pivot.


def part(name, mesh, color, pos, scale, rot=None):
    o = {"name": name, "transform": {"position": list(pos), "scale": list(scale)},
         "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "materials": [{"color": color}]}}]}
    if rot:
        o["transform"]["rotation"] = list(rot)
    return o


def weapon(ID, file, name, icon, damage_type, dmg, cooldown, clip, reload, shot, recoil, sound, desp, model, muzzle_z,
           aoe=0, crit=None, stun=None, shield_pierce=None):
    stat = {"damageMin": dmg[0], "damageMax": dmg[1], "cooldown": cooldown, "clipSize": clip,
            "reloadDuration": reload, "aoeRadius": aoe, "hit": 1.0, "range": 60,
            "shootObject": {"res": "Prefabs/Shots/" + shot}}
    if crit:
        stat["crit"] = {"chance": crit[0], "dmgMultiplier": crit[1]}
    if stun:
        stat["stun"] = {"chance": stun[0], "duration": stun[1]}
    if shield_pierce is not None:
        stat["shieldPierce"] = shield_pierce
    fields = {"prefabID": ID, "weaponName": name, "icon": icon, "disableInFPSControl": False,
              "damageType": damage_type, "recoil": recoil, "shootPoints": ["Muzzle"], "stats": [stat],
              "currentActiveStat": 0, "reloadSound": sound, "desp": desp}
    return {"name": file, "components": [{"type": "FPSWeapon", "fields": fields}],
            "children": model + [{"name": "Muzzle", "transform": {"position": [0, 0, muzzle_z]}}]}


WEAPONS = [
    weapon(0, "ServiceCarbine", "Service Carbine", "fps_carbine", 0, (9, 12), 0.12, 30, 2.0, "FPSBullet", 0.4,
           "reload_carbine", "Fast automatic rifle. Hold the trigger and walk the shots onto the target.",
           [part("Receiver", "Box", STEEL, (0, 0, 0), (0.08, 0.1, 0.5)),
            part("Stock", "Box", SKY, (0, -0.02, -0.32), (0.07, 0.12, 0.16)),
            part("Barrel", "Cylinder", STEEL, (0, 0.02, 0.4), (0.03, 0.3, 0.03), rot=(90, 0, 0))], 0.56,
           crit=(0.05, 0.5)),
    weapon(1, "GrenadeLauncher", "Grenade Launcher", "fps_grenade", 1, (55, 70), 0.9, 6, 3.2, "FPSGrenade", 1.2,
           "reload_grenade", "Lobs explosive rounds straight ahead; each blast hits everything within 2 units.",
           [part("Tube", "Cylinder", STEEL, (0, 0, 0.1), (0.12, 0.4, 0.12), rot=(90, 0, 0)),
            part("Drum", "Cylinder", BLUE, (0, -0.06, -0.05), (0.16, 0.14, 0.16), rot=(90, 0, 0))], 0.32,
           aoe=2.0, stun=(0.2, 0.5)),
    weapon(2, "RailCarbine", "Rail Carbine", "fps_rail", 2, (130, 160), 1.2, 4, 2.8, "FPSRailSlug", 2.0,
           "reload_rail", "Four armour-piercing slugs per magazine. Slow, brutal, precise.",
           [part("RailL", "Box", STEEL, (-0.04, 0, 0.1), (0.02, 0.03, 0.6)),
            part("RailR", "Box", STEEL, (0.04, 0, 0.1), (0.02, 0.03, 0.6))]
           + [part("Coil%d" % i, "Sphere", SKY, (0, 0, -0.05 + 0.15 * i), (0.06, 0.06, 0.06)) for i in range(3)], 0.42,
           crit=(0.2, 1.0), shield_pierce=0.6),
]


# ---------------------------------------------------------------------------


def write(path, obj, indent=1):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(obj, f, indent=indent)
        f.write("\n")


def database(name, field=None, items=None):
    comp = {"type": name}
    if field is not None:
        comp["fields"] = {field: items}
    return {"name": name, "components": [comp]}


def main():
    known, declared, notes = registered_types(), declared_fields(), []
    db_dir = os.path.join(ROOT, "assets", "DB_Velkin")
    for name, field, items in (("AbilityDB", "abilityList", ABILITIES), ("PerkDB", "perkList", PERKS)):
        if field in declared:
            write(os.path.join(db_dir, name + ".json"), database(name, field, items), 2)
        else:
            write(os.path.join(db_dir, name + ".json"), database(name), 2)
            notes.append("%s (its %s is not declared yet)" % (name, field))
    if "FPSWeapon" in known and "weaponList" in declared:
        out = os.path.join(ROOT, "assets", "Prefabs", "FPSWeapons")
        os.makedirs(out, exist_ok=True)
        left_out = set()
        for w in WEAPONS:
            write(os.path.join(out, w["name"] + ".json"), prune(w, known, left_out))
        write(os.path.join(db_dir, "FPSWeaponDB.json"),
              database("FPSWeaponDB", "weaponList", [{"res": "Prefabs/FPSWeapons/" + w["name"]} for w in WEAPONS]), 2)
    else:
        write(os.path.join(db_dir, "FPSWeaponDB.json"), database("FPSWeaponDB"), 2)
        notes.append("FPSWeaponDB (the weapon component is not registered yet)")
    print("wrote the ability, perk and weapon databases")
    if notes:
        print("left empty: " + "; ".join(notes), file=sys.stderr)


if __name__ == "__main__":
    main()
