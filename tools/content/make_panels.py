#!/usr/bin/env python3
"""Writes the in-game panels' templates to assets/Prefabs/UI/: the tower
panel, the perk tree, the pause menu, the options, the game-over screen and
the first-person panel. Each is a full-screen element of a 1280 x 720 canvas
that the map scenes place under their interface canvas.

Run it after changing a panel's layout:  python3 tools/content/make_panels.py
Components the game does not declare yet are left out, so the shipped
templates always load.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
from registered import registered_types, prune  # noqa: E402

OUT = os.path.join(ROOT, "assets", "Prefabs", "UI")

PANEL = "#151E29EB"      # panel backgrounds
PANEL_EDGE = "#2E3F52"   # a thin frame line
SHADE = "#00000088"         # the dim behind modal screens
TEXT = "#FFFFFF"
TEXT_DIM = "#B9C6D3"
ACCENT = "#E69F00"       # titles, the lit connector
BLUE = "#2563A6"
RED = "#A8323A"
GREEN = "#2F8F4E"
GREY = "#3C4A5A"


# ---------------------------------------------------------------- helpers

def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), size=(0, 0), pos=(0, 0)):
    return {"type": "RectTransform", "fields": {
        "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min), "pivot": list(pivot),
        "sizeDelta": list(size), "anchoredPosition": list(pos)}}


def stretch(inset=0):
    return rect((0, 0), (1, 1), size=(-2 * inset, -2 * inset))


def image(color, sprite=None, raycast=True, **extra):
    f = {"color": color}
    if sprite:
        f["sprite"] = sprite
        f["preserveAspect"] = True
    if not raycast:
        f["raycastTarget"] = False
    f.update(extra)
    return {"type": "Image", "fields": f}


def text(value, size=18, align="MiddleCenter", color=TEXT, wrap=True):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "alignment": align, "color": color,
                                       "wrap": wrap}}


def node(name, components, children=(), active=True):
    o = {"name": name, "components": components}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def label(name, value, rect_c, size=18, align="MiddleCenter", color=TEXT):
    return node(name, [rect_c, text(value, size, align, color)])


def button(name, caption, rect_c, color=BLUE, icon=None, size=18, highlight=True):
    """A button with the parts the interface looks up by name: "Image",
    "Text", "Highlight" and "HoverHighlight"."""
    kids = []
    if icon:
        kids.append(node("Image", [rect((0, 0), (0, 1), (0, 0.5), (36, -10), (6, 0)),
                                   image("#FFFFFF", icon, raycast=False)]))
        kids.append(label("Text", caption, rect((0, 0), (1, 1), size=(-48, 0), pos=(20, 0)), size))
    else:
        kids.append(label("Text", caption, stretch(), size))
    if highlight:
        kids.append(node("Highlight", [stretch(), image("#F0E44266", raycast=False)], active=False))
        kids.append(node("HoverHighlight", [stretch(), image("#FFFFFF26", raycast=False)], active=False))
    return node(name, [rect_c, image(color),
                       {"type": "Button", "fields": {"targetGraphic": ".", "colors": {
                           "highlightedColor": "#DDEEFF", "pressedColor": "#A0B8C8",
                           "disabledColor": "#80808080"}}}], kids)


def slider(name, lo, hi, rect_c, value=0, parent=""):
    """A slider; `parent` is the path of its parent from the template's root."""
    path = parent + "/" + name if parent else name
    return node(name, [rect_c, image(GREY),
                       {"type": "Slider", "fields": {"minValue": lo, "maxValue": hi, "wholeNumbers": True,
                                                     "value": value, "fillRect": path + "/Fill",
                                                     "handleRect": path + "/Handle", "targetGraphic": path}}],
                [node("Fill", [stretch(), image(ACCENT, raycast=False)]),
                 node("Handle", [rect(size=(14, 30)), image("#FFFFFF", raycast=False)])])


def rsc_item(name="Rsc1"):
    """One resource amount: the kind's icon on the root, its amount in "Text"."""
    return node(name, [rect((0, 0.5), (0, 0.5), (0, 0.5), (28, 28), (0, 0)), image("#FFFFFF", "rsc_coin",
                                                                                   raycast=False)],
                [label("Text", "0", rect((1, 0), (1, 1), (0, 0.5), (70, 0), (6, 0)), 18, "MiddleLeft")])


def rsc_row(name, rect_c):
    return node(name, [rect_c, {"type": "HorizontalLayoutGroup", "fields": {
        "spacing": 80, "childAlignment": "MiddleLeft", "padding": {"left": 8}}}], [rsc_item()])


def screen_root(name, component, children, shade=True):
    comps = [stretch(), {"type": "CanvasGroup", "fields": {"alpha": 0}}]
    if shade:
        comps.append(image(SHADE))
    comps.append(component)
    return node(name, comps, children)


def panel(name, size, pos=(0, 0), children=(), anchor=(0.5, 0.5)):
    return node(name, [rect(anchor, anchor, (0.5, 0.5), size, pos), image(PANEL)],
                [node("Frame", [stretch(), image(PANEL_EDGE, raycast=False)]),
                 node("Inner", [stretch(2), image(PANEL, raycast=False)])] + list(children))


def comp(type_name, fields):
    return {"type": type_name, "fields": fields}


# ---------------------------------------------------------------- panels

def tower_view():
    kids = [
        label("Name", "Tower", rect((0, 1), (1, 1), (0.5, 1), (-28, 34), (0, -12)), 24, "MiddleLeft", ACCENT),
        label("Level", "lvl1", rect((1, 1), (1, 1), (1, 1), (90, 34), (-14, -12)), 18, "MiddleRight", TEXT_DIM),
        label("Stats", "", rect((0, 1), (1, 1), (0.5, 1), (-28, 150), (0, -50)), 15, "UpperLeft"),
        label("Desp", "", rect((0, 1), (1, 1), (0.5, 1), (-28, 56), (0, -204)), 14, "UpperLeft", TEXT_DIM),
        node("DirectionControl", [rect((0, 1), (1, 1), (0.5, 1), (-28, 40), (0, -262))], [
            label("Text", "Direction", rect((0, 0), (0, 1), (0, 0.5), (100, 0)), 15, "MiddleLeft", TEXT_DIM),
            slider("Slider", 0, 360, rect((0, 0.5), (1, 0.5), (0, 0.5), (-110, 18), (100, 0)),
                   parent="TowerPanel/DirectionControl")]),
        button("ButtonUpgrade1", "Upgrade", rect((0, 0), (0, 0), (0, 0), (148, 44), (14, 112)), GREEN,
               "ui_upgrade"),
        button("ButtonUpgrade2", "Upgrade", rect((1, 0), (1, 0), (1, 0), (148, 44), (-14, 112)), GREEN,
               "ui_upgrade"),
        button("ButtonSell", "Sell", rect((0, 0), (0, 0), (0, 0), (148, 44), (14, 60)), RED, "ui_sell"),
        button("ButtonFPS", "Take control", rect((1, 0), (1, 0), (1, 0), (148, 44), (-14, 60)), BLUE,
               "ui_fps", size=16, highlight=False),
        rsc_row("RscPanel", rect((0, 0), (1, 0), (0.5, 0), (-28, 36), (0, 14))),
    ]
    inner = panel("TowerPanel", (340, 470), (440, 10), kids)
    return node("UITowerView", [stretch(), comp("CanvasGroup", {"alpha": 0}), comp("UITowerView", {
        "towerPanelRectT": "TowerPanel",
        "lbTowerName": "TowerPanel/Name", "lbTowerLevel": "TowerPanel/Level",
        "lbTowerDesp1": "TowerPanel/Stats", "lbTowerDesp2": "TowerPanel/Desp",
        "butUpgradeObj1": "TowerPanel/ButtonUpgrade1", "butUpgradeObj2": "TowerPanel/ButtonUpgrade2",
        "butSellObj": "TowerPanel/ButtonSell", "butFPSObj": "TowerPanel/ButtonFPS",
        "directionControlObj": "TowerPanel/DirectionControl",
        "sliderDrection": "TowerPanel/DirectionControl/Slider",
        "rscPanelObj": "TowerPanel/RscPanel", "rscItemObj": "TowerPanel/RscPanel/Rsc1"})], [inner])


def perk_item():
    return node("PerkButton1", [rect((0, 1), (0, 1), (0.5, 0.5), (72, 72)), image(GREY),
                                comp("Button", {"targetGraphic": ".", "colors": {
                                    "highlightedColor": "#DDEEFF", "pressedColor": "#A0B8C8"}})], [
        node("Image", [stretch(10), image("#FFFFFF", "perk_0", raycast=False)]),
        node("PurchasedHighlight", [stretch(), image("#2F8F4E80", raycast=False)], active=False),
        node("UnavailableHighlight", [stretch(), image("#000000A0", raycast=False)], active=False),
        node("SelectHighlight", [stretch(-4), image("#F0E44259", raycast=False)], active=False),
        node("ConnectorBG", [rect(size=(6, 28)), image("#3C4A5A", raycast=False)]),
        node("Connector", [stretch(), image(ACCENT, raycast=False)]),
    ])


def perk_menu():
    tree = node("Tree", [rect((0, 1), (0, 1), (0, 1), (690, 400), (20, -64)),
                         comp("GridLayoutGroup", {"cellSize": [72, 72], "spacing": [24, 30],
                                                  "padding": {"left": 8, "top": 8}, "constraint": "FixedColumnCount",
                                                  "constraintCount": 7})], [perk_item()])
    side = [
        label("PerkName", "", rect((1, 1), (1, 1), (1, 1), (330, 34), (-20, -70)), 22, "MiddleLeft", ACCENT),
        label("PerkDesp", "", rect((1, 1), (1, 1), (1, 1), (330, 150), (-20, -110)), 16, "UpperLeft"),
        label("PerkReq", "", rect((1, 1), (1, 1), (1, 1), (330, 50), (-20, -266)), 16, "UpperLeft", "#F08080"),
        rsc_row("Cost", rect((1, 1), (1, 1), (1, 1), (330, 36), (-20, -318))),
        button("ButtonPurchase", "Purchase", rect((1, 0), (1, 0), (1, 0), (200, 52), (-85, 24)), GREEN,
               highlight=False),
    ]
    kids = [label("Title", "Perks", rect((0, 1), (0, 1), (0, 1), (300, 40), (20, -14)), 28, "MiddleLeft", ACCENT),
            label("PerkPoint", "Points: 0", rect((0, 1), (0, 1), (0, 1), (200, 40), (240, -14)), 20, "MiddleLeft"),
            tree] + side + [
            button("ButtonClose", "Close", rect((1, 1), (1, 1), (1, 1), (110, 40), (-14, -14)), RED, highlight=False)]
    inner = panel("Panel", (1110, 540), (0, 0), kids)
    return screen_root("UIPerkMenu", comp("UIPerkMenu", {
        "perkItemObj": "Panel/Tree/PerkButton1", "layoutGroup": "Panel/Tree",
        "lbPerkName": "Panel/PerkName", "lbPerkDesp": "Panel/PerkDesp", "lbPerkReq": "Panel/PerkReq",
        "rscItemObj": "Panel/Cost/Rsc1", "lbPerkPoint": "Panel/PerkPoint",
        "butPurchaseObj": "Panel/ButtonPurchase", "butCloseObj": "Panel/ButtonClose"}), [inner])


def menu_buttons(names):
    out = []
    for i, (name, caption, color) in enumerate(names):
        out.append(button(name, caption, rect((0.5, 1), (0.5, 1), (0.5, 1), (260, 52), (0, -84 - i * 66)), color,
                          highlight=False, size=20))
    return out


def pause_menu():
    kids = [label("Title", "Paused", rect((0, 1), (1, 1), (0.5, 1), (0, 50), (0, -18)), 30, "MiddleCenter", ACCENT)]
    kids += menu_buttons([("ButtonResume", "Resume", GREEN), ("ButtonRestart", "Restart", BLUE),
                          ("ButtonOptions", "Options", BLUE), ("ButtonMenu", "Main Menu", RED)])
    return screen_root("UIPauseMenu", comp("UIPauseMenu", {
        "butResumeObj": "Panel/ButtonResume", "butRestartObj": "Panel/ButtonRestart",
        "butOptionObj": "Panel/ButtonOptions", "butMenuObj": "Panel/ButtonMenu"}),
        [panel("Panel", (340, 370), (0, 0), kids)])


def options():
    def row(i):
        return -80 - i * 62
    kids = [
        label("Title", "Options", rect((0, 1), (1, 1), (0.5, 1), (0, 50), (0, -16)), 30, "MiddleCenter", ACCENT),
        label("MusicLabel", "Music 80", rect((0, 1), (0, 1), (0, 0.5), (170, 40), (30, row(0) - 20)), 18,
              "MiddleLeft"),
        slider("MusicSlider", 0, 100, rect((0, 1), (0, 1), (0, 0.5), (250, 20), (210, row(0) - 20)), 80, "Panel"),
        label("SFXLabel", "Effects 80", rect((0, 1), (0, 1), (0, 0.5), (170, 40), (30, row(1) - 20)), 18,
              "MiddleLeft"),
        slider("SFXSlider", 0, 100, rect((0, 1), (0, 1), (0, 0.5), (250, 20), (210, row(1) - 20)), 80, "Panel"),
        button("ButtonFullscreen", "Fullscreen: Off", rect((0.5, 1), (0.5, 1), (0.5, 1), (430, 46), (0, row(2))),
               BLUE, highlight=False),
        label("UIScaleLabel", "Interface size 100%",
              rect((0, 1), (0, 1), (0, 0.5), (250, 40), (30, row(3) - 23)), 18, "MiddleLeft"),
        button("ButtonUIScaleDown", "-", rect((1, 1), (1, 1), (1, 1), (60, 46), (-110, row(3))), GREY,
               highlight=False, size=24),
        button("ButtonUIScaleUp", "+", rect((1, 1), (1, 1), (1, 1), (60, 46), (-30, row(3))), GREY,
               highlight=False, size=24),
        button("ButtonTouchMode", "Touch layout: Off", rect((0.5, 1), (0.5, 1), (1, 1), (212, 46), (-3, row(4))),
               BLUE, highlight=False, size=17),
        button("ButtonShadows", "Shadows: High", rect((0.5, 1), (0.5, 1), (0, 1), (212, 46), (3, row(4))),
               BLUE, highlight=False, size=17),
        button("ButtonAds", "Advertisements: On", rect((0.5, 1), (0.5, 1), (0.5, 1), (430, 46), (0, row(5))),
               BLUE, highlight=False),
        button("ButtonBack", "Back", rect((0.5, 0), (0.5, 0), (0.5, 0), (200, 48), (0, 20)), GREEN,
               highlight=False),
    ]
    return screen_root("UIOptions", comp("UIOptions", {
        "sliderMusic": "Panel/MusicSlider", "sliderSFX": "Panel/SFXSlider",
        "lbMusic": "Panel/MusicLabel", "lbSFX": "Panel/SFXLabel",
        "butFullscreenObj": "Panel/ButtonFullscreen", "butUIScaleDownObj": "Panel/ButtonUIScaleDown",
        "butUIScaleUpObj": "Panel/ButtonUIScaleUp", "lbUIScale": "Panel/UIScaleLabel",
        "butTouchModeObj": "Panel/ButtonTouchMode", "butShadowObj": "Panel/ButtonShadows",
        "butAdsObj": "Panel/ButtonAds",
        "butBackObj": "Panel/ButtonBack"}), [panel("Panel", (490, 520), (0, 0), kids)])


def game_over():
    kids = [
        label("Title", "Level Cleared!", rect((0, 1), (1, 1), (0.5, 1), (0, 56), (0, -20)), 34, "MiddleCenter",
              ACCENT),
        label("Waves", "Waves cleared: 0", rect((0, 1), (1, 1), (0.5, 1), (0, 34), (0, -84)), 22),
        label("Score", "Score: 0", rect((0, 1), (1, 1), (0.5, 1), (0, 30), (0, -120)), 20, "MiddleCenter", TEXT_DIM),
        button("ButtonNext", "Next Level", rect((0.5, 1), (0.5, 1), (0.5, 1), (280, 50), (0, -170)), GREEN,
               highlight=False, size=20),
        button("ButtonRestart", "Restart", rect((0.5, 1), (0.5, 1), (0.5, 1), (280, 50), (0, -232)), BLUE,
               highlight=False, size=20),
        button("ButtonMenu", "Main Menu", rect((0.5, 1), (0.5, 1), (0.5, 1), (280, 50), (0, -294)), RED,
               highlight=False, size=20),
        # The score screens open over the panel and close back to it.
        button("ButtonLeaderboards", "Leaderboards", rect((0.5, 1), (0.5, 1), (1, 1), (196, 46), (-6, -362)), GREY,
               "menu_leaderboard", size=17, highlight=False),
        button("ButtonAchievements", "Achievements", rect((0.5, 1), (0.5, 1), (0, 1), (196, 46), (6, -362)), GREY,
               "menu_achievement", size=17, highlight=False),
    ]
    return screen_root("UIGameOver", comp("UIGameOver", {
        "lbTitle": "Panel/Title", "lbWaves": "Panel/Waves", "lbScore": "Panel/Score",
        "buttonNext": "Panel/ButtonNext", "buttonRestart": "Panel/ButtonRestart", "buttonMenu": "Panel/ButtonMenu",
        "buttonLeaderboards": "Panel/ButtonLeaderboards", "buttonAchievements": "Panel/ButtonAchievements"}),
        [panel("Panel", (460, 432), (0, -1), kids)])


def ring(name, size, color):
    return node(name, [rect(size=size), image(color, "ui_ring", raycast=False)])


def fps_panel():
    touch = node("TouchButtons", [stretch()], [
        button("ButtonFire", "FIRE", rect((1, 0), (1, 0), (1, 0), (130, 130), (-40, 40)), RED, highlight=False,
               size=24),
        button("ButtonReload", "R", rect((1, 0), (1, 0), (1, 0), (70, 70), (-190, 40)), GREY, highlight=False),
        button("ButtonPrev", "<", rect((1, 0), (1, 0), (1, 0), (70, 70), (-190, 120)), GREY, highlight=False),
        button("ButtonNext", ">", rect((1, 0), (1, 0), (1, 0), (70, 70), (-110, 190)), GREY, highlight=False),
    ])
    kids = [
        node("Reticle", [rect(size=(0, 0))], [
            ring("Spread", (40, 40), "#FFFFFFB0"),
            node("Dot", [rect(size=(4, 4)), image("#FFFFFF", raycast=False)]),
        ]),
        label("Reloading", "", rect(size=(400, 40), pos=(0, 60)), 24, "MiddleCenter", ACCENT),
        node("ReloadBar", [rect(size=(220, 10), pos=(0, 30)), image("#00000080", raycast=False)], [
            node("Fill", [stretch(), image(ACCENT, raycast=False, type="Filled", fillMethod="Horizontal",
                                           fillAmount=0)])]),
        node("Weapon", [rect((0, 0), (0, 0), (0, 0), (84, 84), (30, 30)), image("#FFFFFF", "fps_carbine",
                                                                                raycast=False)], [
            label("Text", "0/0", rect((1, 0), (1, 1), (0, 0.5), (160, 0), (12, 0)), 30, "MiddleLeft")]),
        button("ButtonExit", "Leave (Esc)", rect((0, 1), (0, 1), (0, 1), (170, 44), (20, -72)), GREY,
               highlight=False, size=16),
        touch,
    ]
    return node("UIFPS", [stretch(), comp("CanvasGroup", {"alpha": 0, "blocksRaycasts": True}), comp("UIFPS", {
        "buttonGroupObj": "TouchButtons", "buttonFireObj": "TouchButtons/ButtonFire",
        "buttonExitObj": "ButtonExit", "buttonReloadObj": "TouchButtons/ButtonReload",
        "buttonPrevObj": "TouchButtons/ButtonPrev", "buttonNextObj": "TouchButtons/ButtonNext",
        "lbReloading": "Reloading", "fpsItemObj": "Weapon", "recticleObj": "Reticle",
        "recticleSpreadRectT": "Reticle/Spread", "imgReloadProgress": "ReloadBar/Fill"})], kids)


PANELS = {
    "TowerView": tower_view,
    "PerkMenu": perk_menu,
    "PauseMenu": pause_menu,
    "Options": options,
    "GameOver": game_over,
    "FPSPanel": fps_panel,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    known = registered_types()
    left_out = set()
    for name, make in PANELS.items():
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            json.dump(prune(make(), known, left_out), f, indent=1)
            f.write("\n")
    if left_out:
        print("make_panels: left out until the game declares them: " + ", ".join(sorted(left_out)))


if __name__ == "__main__":
    main()
