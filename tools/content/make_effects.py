#!/usr/bin/env python3
"""Writes the effect templates (assets/Prefabs/Effects/<Name>.json): muzzle
flashes, hits, blasts, wrecks, build dust, the tower pulses and the ability
effects. Each is a one-shot object the object pool spawns and takes back
after the effect's time; it is made of particle bursts, with a few
primitives and lines where a shape reads better than particles.

A burst is a particle system whose emission rate would fill it in a
fraction of a frame and whose particle limit is the burst's count, so all
`count` particles fly out on the first frame and no more follow; a particle's size grows or
shrinks by `grow` over its life, and it fades out.

    python3 tools/content/make_effects.py
"""
import json
import math
import os
import sys

from registered import prune, registered_types

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

YELLOW, ORANGE, VERMILLION, SKY, WHITE = "#F0E442", "#E69F00", "#D55E00", "#56B4E9", "#F2F2F2"
GREY, DARK_GREY, BLACK, TAN, GOLD, STEEL = "#9A9A9A", "#5A5A5A", "#1E1E1E", "#C8B48C", "#E6B422", "#5E6770"
BURST = 0.05  # seconds a burst may emit: long enough for the first frame even at 20 frames a second


def alpha(color, a):
    return color + "%02X" % int(round(a * 255))


def burst(name, count, color, life, size, speed=0.0, grow=1.0, shape="Sphere", radius=0.1, angle=25.0, gravity=0.0,
          spread=0.2, flat=False, pos=(0, 0, 0), rot=None, emit_for=BURST):
    """Particles thrown out at once (`count` of them on the first frame), or
    over `emit_for` seconds when that is longer than a burst."""
    is_burst = emit_for <= BURST
    fields = {
        "duration": emit_for, "looping": False, "playOnAwake": True, "startLifetime": life, "startSpeed": speed,
        "startSize": size, "startColor": color, "startSpread": spread, "gravityModifier": gravity,
        "maxParticles": int(count) if is_burst else int(count) + 4,
        "rateOverTime": count * 61 if is_burst else round(count / emit_for, 3), "shape": shape,
        "shapeRadius": radius, "shapeAngle": angle, "endSizeMultiplier": grow,
    }
    if flat:
        fields["renderMode"] = "Horizontal"
    o = {"name": name, "transform": {"position": list(pos)}, "components": [{"type": "ParticleSystem", "fields": fields}]}
    if rot:
        o["transform"]["rotation"] = list(rot)
    return o


def flash(name, color, diameter, life=0.3, start=0.3, pos=(0, 0, 0)):
    """One bright ball that swells to `diameter` and fades."""
    return burst(name, 1, color, life, diameter * start, grow=1.0 / start, shape="Point", spread=0, pos=pos)


def ring(name, color, reach, life, count=32, size=0.35, pos=(0, 0.1, 0)):
    """Particles running out flat in every direction: a ring that widens to `reach`."""
    return burst(name, count, color, life, size, speed=reach / life, shape="Cone", radius=0.05, angle=90, spread=0.03,
                 flat=True, pos=pos)


def smoke(name, color, life, size, rise=1.0, count=6, radius=0.3, grow=2.0, pos=(0, 0.2, 0), emit_for=BURST):
    return burst(name, count, color, life, size, speed=rise, grow=grow, shape="Cone", radius=radius, angle=15,
                 pos=pos, emit_for=emit_for)


def sparks(name, color, count, life, speed, size=0.07, gravity=0.0, pos=(0, 0, 0)):
    return burst(name, count, color, life, size, speed=speed, grow=0.5, shape="Sphere", radius=0.05, gravity=gravity,
                 pos=pos)


def debris(name, color, count, life, speed=4.0, size=0.22):
    return burst(name, count, color, life, size, speed=speed, grow=1.0, shape="Cone", radius=0.2, angle=40,
                 gravity=1.0, spread=0.3, pos=(0, 0.3, 0))


def mesh(name, primitive, color, pos, scale, rot=None, overlay=False):
    mat = {"color": color, "lit": False}
    if len(color) == 9:
        mat["blend"] = "Transparent"
    if overlay:
        mat["overlay"] = True
    o = {"name": name, "transform": {"position": list(pos), "scale": list(scale)},
         # Flashes, rings and markers are light, not solid: they throw no shadow.
         "components": [{"type": "MeshRenderer", "fields": {"mesh": primitive, "materials": [mat],
                                                             "castShadows": False}}]}
    if rot:
        o["transform"]["rotation"] = list(rot)
    return o


def line(name, points, width, color, end_width=None):
    return {"name": name, "components": [{"type": "LineRenderer", "fields": {
        "useWorldSpace": False, "startWidth": width, "endWidth": width if end_width is None else end_width,
        "startColor": color, "endColor": color, "positions": [[round(v, 3) for v in p] for p in points]}}]}


def arcs(count, height, reach, seed=3):
    """Jagged lines from the top of a coil out and down to the ground."""
    out = []
    for i in range(count):
        a = 2 * math.pi * (i + 0.5) / count
        pts = []
        for k in range(6):
            t = k / 5
            jag = 0.0 if k in (0, 5) else (0.35 if (k + i + seed) % 2 else -0.35)
            r = reach * t
            pts.append((math.sin(a) * r + math.cos(a) * jag, height * (1 - t) + 0.1, math.cos(a) * r - math.sin(a) * jag))
        out.append(line("Arc%d" % i, pts, 0.06, WHITE))
    return out


def box_edges(size, y0=0.0):
    """The twelve edges of a box as one line strip (some edges drawn twice)."""
    h = size / 2
    b = [(-h, y0, -h), (h, y0, -h), (h, y0, h), (-h, y0, h)]
    t = [(x, y0 + size, z) for x, _, z in b]
    return [b[0], b[1], b[2], b[3], b[0], t[0], t[1], b[1], t[1], t[2], b[2], t[2], t[3], b[3], t[3], t[0]]


def effect(name, children, active=True):
    o = {"name": name, "children": children}
    if not active:
        o["active"] = False
    return o


EFFECTS = [
    # ----- at the muzzle (the effect's +z is the shot's direction)
    effect("MuzzleFlashSmall", [
        mesh("Flame", "Cone", alpha(YELLOW, 0.85), (0, 0, 0.15), (0.2, 0.3, 0.2), rot=(90, 0, 0)),
        sparks("Sparks", YELLOW, 4, 0.1, 3.0, size=0.08)]),
    effect("MuzzleFlashLarge", [
        mesh("Flame", "Cone", alpha(YELLOW, 0.85), (0, 0, 0.3), (0.5, 0.6, 0.5), rot=(90, 0, 0)),
        smoke("Smoke", alpha(GREY, 0.7), 0.2, 0.5, rise=1.5, count=4)]),
    effect("MuzzleSmoke", [smoke("Smoke", alpha(GREY, 0.8), 0.6, 0.3, rise=0.9, count=4, radius=0.1)]),
    effect("RailCharge", [burst("Charge", 1, SKY, 0.3, 0.6, grow=0.0, shape="Point", spread=0)]),
    effect("RocketLaunch", [
        mesh("Flame", "Cone", alpha(ORANGE, 0.85), (0, 0, -0.3), (0.25, 0.4, 0.25), rot=(-90, 0, 0)),
        smoke("Smoke", alpha(GREY, 0.7), 0.4, 0.4, rise=1.0, count=6)]),
    # ----- hits and blasts
    effect("SparkHit", [sparks("Sparks", YELLOW, 6, 0.2, 3.0)]),
    effect("FlakPuff", [flash("Puff", alpha(DARK_GREY, 0.8), 0.8, life=0.4, start=0.4),
                        sparks("Sparks", YELLOW, 6, 0.3, 2.5)]),
    effect("ShellBlast", [flash("Flash", ORANGE, 2.0, life=0.35), ring("SmokeRing", alpha(GREY, 0.7), 1.8, 0.8, size=0.6)]),
    effect("BigBlast", [flash("Flash", ORANGE, 3.2, life=0.45), ring("DustRing", alpha(TAN, 0.7), 2.8, 1.0, size=0.8),
                        debris("Debris", DARK_GREY, 8, 1.0)]),
    effect("RocketBlast", [flash("Flash", VERMILLION, 1.5, life=0.3), flash("Core", ORANGE, 1.0, life=0.25),
                           smoke("Smoke", alpha(BLACK, 0.7), 0.8, 0.5, rise=1.2, count=5)]),
    effect("RailSpark", [sparks("White", WHITE, 6, 0.3, 4.0), sparks("Blue", SKY, 6, 0.3, 3.0, size=0.1)]),
    # ----- tower pulses (the tower's own reach; the level-1 values)
    effect("TeslaDischarge", [ring("Ring", SKY, 4.5, 0.6, count=40), flash("Glow", alpha(SKY, 0.8), 1.2, life=0.3,
                                                                              pos=(0, 2.1, 0))] + arcs(5, 2.1, 3.5)),
    effect("RelayPulse", [ring("Ring", alpha(WHITE, 0.5), 5.0, 1.0, count=40, size=0.3)]),
    effect("SalvagePayout", [burst("Coins", 5, GOLD, 1.2, 0.3, speed=3.0, shape="Cone", angle=20, radius=0.3,
                                   gravity=0.25, pos=(0, 0.8, 0))]),
    effect("MineBlast", [flash("Flash", ORANGE, 4.4, life=0.5), debris("Dirt", "#6B5A44", 8, 1.0, speed=5.0)]),
    effect("RepairAura", [ring("Ring", WHITE, 5.0, 1.0, count=32, size=0.3), sparks("Sparks", ORANGE, 6, 0.6, 1.5,
                                                                                   pos=(0, 1.5, 0))]),
    # ----- towers going up and coming down
    effect("ConstructionDust", [
        ring("Dust", alpha(GREY, 0.8), 1.2, 1.5, count=16, size=0.5),
        smoke("Haze", alpha(GREY, 0.5), 1.0, 0.5, rise=0.6, count=8, radius=0.6, emit_for=1.0),
        line("Frame", box_edges(1.3), 0.04, alpha(WHITE, 0.8))]),
    effect("BuildFlash", [flash("Flash", WHITE, 1.6, life=0.4, pos=(0, 0.7, 0)), ring("Ring", SKY, 1.5, 0.8, count=24)]),
    effect("TowerCollapse", [debris("Debris", DARK_GREY, 10, 1.4), smoke("Smoke", alpha(BLACK, 0.7), 2.0, 0.8, rise=1.2,
                                                                         count=10, emit_for=0.6)]),
    # ----- creeps going down
    effect("DustPuff", [smoke("Dust", alpha(TAN, 0.8), 1.0, 0.6, rise=0.5, count=6, radius=0.4)]),
    effect("WreckSmoke", [flash("Flash", ORANGE, 1.6, life=0.35, pos=(0, 0.6, 0)),
                          smoke("Smoke", alpha(BLACK, 0.7), 1.5, 0.6, rise=1.6, count=10, emit_for=0.8),
                          debris("Debris", BLACK, 2, 1.0)]),
    effect("WreckSmokeLarge", [flash("Flash", ORANGE, 2.5, life=0.4, pos=(0, 0.8, 0)),
                               smoke("Smoke", alpha(BLACK, 0.7), 2.0, 0.9, rise=1.8, count=14, emit_for=1.0),
                               debris("Debris", BLACK, 4, 1.2)]),
    effect("WreckSmokeHuge", [flash("Flash0", ORANGE, 4.0, life=0.5, pos=(0, 1.2, 0)),
                              burst("Flash1", 2, ORANGE, 0.5, 1.2, grow=3.3, shape="Sphere", radius=1.5, spread=0,
                                    pos=(0, 1.2, 0), emit_for=1.0),
                              smoke("Smoke", alpha(BLACK, 0.7), 3.0, 1.2, rise=2.5, count=20, emit_for=2.0),
                              debris("Debris", BLACK, 8, 1.5, speed=5.0, size=0.3)]),
    effect("DroneSparks", [sparks("Sparks", YELLOW, 10, 1.0, 2.0, gravity=0.4),
                           smoke("Smoke", alpha(DARK_GREY, 0.7), 0.8, 0.4, rise=0.4, count=3)]),
    effect("DroneSparksLarge", [sparks("Sparks", YELLOW, 18, 1.5, 3.0, size=0.1, gravity=0.4),
                                smoke("Smoke", alpha(DARK_GREY, 0.7), 1.2, 0.7, rise=0.5, count=5)]),
    effect("BreachFlash", [ring("Ring", VERMILLION, 3.0, 1.0, count=32, size=0.45)]),
    # ----- abilities
    effect("BarrageImpact", [burst("Flashes", 5, ORANGE, 0.4, 1.2, grow=2.5, shape="Sphere", radius=3.0, spread=0,
                                   pos=(0, 0.5, 0), emit_for=1.0),
                             smoke("Smoke", alpha(GREY, 0.7), 1.2, 1.0, rise=1.0, count=10, radius=3.0, emit_for=1.0)]),
    effect("EMPWave", [ring("Ring", SKY, 30.0, 1.5, count=96, size=0.8)]),
    effect("NapalmFire", [mesh("Scorch", "Cylinder", alpha(BLACK, 0.6), (0, 0.02, 0), (7.0, 0.01, 7.0)),
                          burst("Flames", 40, ORANGE, 0.8, 0.6, speed=1.5, grow=0.3, shape="Cone", radius=3.0,
                                angle=10, emit_for=3.5),
                          burst("Embers", 20, VERMILLION, 1.0, 0.4, speed=2.0, grow=0.3, shape="Cone", radius=3.0,
                                angle=15, emit_for=3.5)]),
    effect("OverdriveFlare", [ring("Ring", WHITE, 6.0, 0.8, count=40), burst("Sparks", 24, SKY, 1.0, 0.2, speed=3.0,
                                                                              shape="Cone", radius=5.0, angle=5)]),
    effect("RepairSwarm", [burst("Drones", 6, WHITE, 1.5, 0.35, speed=0.0, grow=1.0, shape="Sphere", radius=3.0,
                                 spread=0, pos=(0, 3.0, 0), gravity=0.15),
                           sparks("Sparks", SKY, 12, 1.0, 1.0, pos=(0, 1.0, 0))]),
    effect("PrecisionBeam", [mesh("Beam", "Cylinder", alpha(WHITE, 0.8), (0, 15, 0), (0.5, 30, 0.5)),
                             flash("Flash", WHITE, 2.5, life=0.4, pos=(0, 0.3, 0))]),
    # The marker under an ability's target: drawn over everything, hidden until in use.
    effect("AbilityMarker", [
        mesh("Rim", "Cylinder", WHITE, (0, 0.02, 0), (1.0, 0.02, 1.0), overlay=True),
        mesh("Fill", "Cylinder", alpha(SKY, 0.35), (0, 0.04, 0), (0.9, 0.02, 0.9), overlay=True)], active=False),
]


# How long each effect lasts: the pool takes it back after this time, so
# nothing in it may live longer.
TIMES = {
    "MuzzleFlashSmall": 0.1, "MuzzleFlashLarge": 0.2, "MuzzleSmoke": 0.6, "RailCharge": 0.3, "RocketLaunch": 0.4,
    "SparkHit": 0.2, "FlakPuff": 0.4, "ShellBlast": 0.8, "BigBlast": 1.0, "RocketBlast": 0.8, "RailSpark": 0.3,
    "TeslaDischarge": 0.6, "RelayPulse": 1.0, "SalvagePayout": 1.2, "MineBlast": 1.0, "RepairAura": 1.0,
    "ConstructionDust": 1.5, "BuildFlash": 1.0, "TowerCollapse": 2.0, "DustPuff": 1.0, "WreckSmoke": 1.5,
    "WreckSmokeLarge": 2.0, "WreckSmokeHuge": 3.0, "DroneSparks": 1.0, "DroneSparksLarge": 1.5, "BreachFlash": 1.0,
    "BarrageImpact": 1.5, "EMPWave": 1.5, "NapalmFire": 4.0, "OverdriveFlare": 1.0, "RepairSwarm": 1.5,
    "PrecisionBeam": 0.8,
}


def outlives(e):
    """The emitters of an effect whose last particle would die after the effect's time."""
    late = []
    for c in e["children"]:
        for comp in c.get("components", []):
            if comp["type"] == "ParticleSystem":
                f = comp["fields"]
                end = f["duration"] + f["startLifetime"] * (1 + f["startSpread"])
                if end > TIMES[e["name"]] + 1e-6:
                    late.append("%s/%s ends at %.2f s" % (e["name"], c["name"], end))
    return late


def fit(e):
    """Shortens the particles' lives (and the emission) so the whole effect
    is over within its time, keeping how far they fly."""
    time = TIMES[e["name"]]
    for c in e["children"]:
        for comp in c.get("components", []):
            if comp["type"] == "ParticleSystem":
                f = comp["fields"]
                f["duration"] = min(f["duration"], round(time * 0.5, 3)) if f["duration"] > BURST else f["duration"]
                life = (time - f["duration"]) / (1 + f["startSpread"]) * 0.98
                if f["startLifetime"] > life:
                    f["startSpeed"] = round(f["startSpeed"] * f["startLifetime"] / life, 3)
                    f["startLifetime"] = round(life, 3)


# The sound an effect makes when it is spawned; it rings out even if the
# pool takes the effect back first. The muzzle effects are silent (the shot
# itself sounds), and so are the build dust and the tower's collapse (the
# audio manager sounds those).
SOUNDS = {
    "SparkHit": "snd_hit_small", "RailSpark": "snd_hit_small", "FlakPuff": "snd_hit_small",
    "ShellBlast": "snd_explosion_medium", "RocketBlast": "snd_explosion_medium", "BigBlast": "snd_explosion_large",
    "WreckSmokeLarge": "snd_explosion_large", "WreckSmokeHuge": "snd_explosion_huge", "WreckSmoke": "snd_vehicle_wreck",
    "DustPuff": "snd_infantry_down", "DroneSparks": "snd_drone_down", "DroneSparksLarge": "snd_drone_down",
    "TeslaDischarge": "snd_tesla_zap", "RelayPulse": "snd_relay_ping", "SalvagePayout": "snd_salvage_clink",
    "MineBlast": "snd_mine_blast", "BarrageImpact": "snd_barrage", "EMPWave": "snd_emp", "NapalmFire": "snd_napalm",
    "OverdriveFlare": "snd_overdrive", "RepairSwarm": "snd_repair", "PrecisionBeam": "snd_precision",
}


def with_sound(e):
    if e["name"] in SOUNDS:
        e["components"] = [{"type": "AudioSource", "fields": {"clip": SOUNDS[e["name"]], "playOnAwake": True,
                                                              "ringOut": True}}]
    return e


def main():
    for e in EFFECTS:
        with_sound(e)
    for e in EFFECTS:
        if e["name"] in TIMES:
            fit(e)
    late = [x for e in EFFECTS if e["name"] in TIMES for x in outlives(e)]
    if late:
        sys.exit("effects outlive their time: " + "; ".join(late))
    known, left_out = registered_types(), set()
    out = os.path.join(ROOT, "assets", "Prefabs", "Effects")
    os.makedirs(out, exist_ok=True)
    for e in EFFECTS:
        with open(os.path.join(out, e["name"] + ".json"), "w", encoding="utf-8") as f:
            json.dump(prune(e, known, left_out), f, indent=1)
            f.write("\n")
    print("wrote %d effect templates" % len(EFFECTS))
    if left_out:
        print("left out (not registered yet): " + ", ".join(sorted(left_out)), file=sys.stderr)


if __name__ == "__main__":
    main()
