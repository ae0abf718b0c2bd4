#!/usr/bin/env python3
"""Writes the game screen's interface template, assets/Prefabs/UI/GameUI.json:
the HUD, the build bar, the ability bar, the message list, the overlays
over the map (floating texts, health bars, building bars) and the plain
titled panel of the modal screens, with the main interface control on the
root. The map scenes place one copy each (tools/maps/make_maps.py).

The layout is the designer's: sizes and places in interface units of a
1280 x 720 screen, anchors as named below. Run

    python3 tools/content/make_ui.py
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
from registered import registered_types, prune  # noqa: E402

PANEL = "#141C22D9"      # the dark glass of every strip and panel
BUTTON = "#24323DF2"
GOLD = "#F0E442"
WHITE = "#F2F2F2"


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=None, pos=(0, 0), size=(100, 100)):
    anchor_max = anchor_max or anchor_min
    pivot = pivot or ((anchor_min[0] + anchor_max[0]) / 2, (anchor_min[1] + anchor_max[1]) / 2)
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                                "pivot": list(pivot), "anchoredPosition": list(pos),
                                                "sizeDelta": list(size)}}


def at(anchor, pos, size):
    return rect(anchor, anchor, anchor, pos, size)


def fill(margin=0, pivot=(0.5, 0.5)):
    return rect((0, 0), (1, 1), pivot, (0, 0), (-2 * margin, -2 * margin))


def node(name, *components, children=(), active=None):
    o = {"name": name}
    if active is not None:
        o["active"] = active
    o["components"] = [c for c in components if c]
    if children:
        o["children"] = list(children)
    return o


def image(color="#FFFFFF", sprite=None, raycast=True, **extra):
    f = {"color": color}
    if sprite:
        f["sprite"] = sprite
        f["preserveAspect"] = True
    if not raycast:
        f["raycastTarget"] = False
    f.update(extra)
    return {"type": "Image", "fields": f}


def text(value, size, color=WHITE, align="MiddleCenter", wrap=None):
    f = {"text": value, "fontSize": size, "color": color, "alignment": align}
    if wrap is not None:
        f["wrap"] = wrap
    return {"type": "Text", "fields": f}


def comp(type_name, fields=None):
    c = {"type": type_name}
    if fields:
        c["fields"] = fields
    return c


def button(name, place, label="", icon=None, label_size=18, icon_box=None, extra_children=(), active=None,
           label_place=None):
    """A button as the interface looks its parts up: the root's picture and
    button, "Image" (icon), "Text" (label) and the three highlights."""
    kids = []
    if icon:
        box = icon_box or fill(6)
        kids.append(node("Image", box, image("#FFFFFF", icon, raycast=False)))
    if label is not None:
        kids.append(node("Text", label_place or fill(4), text(label, label_size)))
    kids += list(extra_children)
    kids += [node("Highlight", fill(), image("#F0E44266", raycast=False), active=False),
             node("HoverHighlight", fill(), image("#FFFFFF26", raycast=False), active=False),
             node("DisableHighlight", fill(), image("#000000A6", raycast=False), active=False)]
    return node(name, place, image(BUTTON), comp("Button", {"targetGraphic": ".", "colors": {
        "highlightedColor": "#DDEEFF", "pressedColor": "#A0B8C8", "disabledColor": "#808080A0"}}),
        children=kids, active=active)


def icon_value(name, place, icon, value, size=22):
    """An icon with a number beside it (life, wave, a resource)."""
    return node(name, place, children=[
        node("Image", at((0, 0.5), (0, 0), (32, 32)), image("#FFFFFF", icon, raycast=False)),
        node("Text", rect((0, 0), (1, 1), (0, 0.5), (38, 0), (-38, 0)), text(value, size, align="MiddleLeft"))])


def bar(name, place, fill_color, back="#000000B0"):
    """A slider used as a bar: a background and a fill stretched to the value."""
    return node(name, place, comp("Slider", {"interactable": False, "fillRect": None}), children=[
        node("Background", fill(), image(back, raycast=False)),
        node("Fill Area", fill(1), children=[
            node("Fill", rect((0, 0), (0, 1), (0.5, 0.5), (0, 0), (0, 0)), image(fill_color, raycast=False))])])


def slider_fill(obj, path):
    next(c for c in obj["components"] if c["type"] == "Slider")["fields"]["fillRect"] = path
    return obj


def hud():
    top = (0, 1)
    right = (1, 1)
    return node("HUD", fill(), comp("UIHUD", {
        "txtLife": "HUD/Life/Text", "txtWave": "HUD/Wave/Text", "rscItemList": ["HUD/RscRow/Rsc"],
        "txtTimer": "HUD/Timer", "butSpawn": "HUD/SpawnButton", "butFF": "HUD/FFButton",
        "butPerkMenuObj": "HUD/PerkButton", "butMenuObj": "HUD/MenuButton", "butPurchaseObj": "HUD/PurchaseButton"}),
        children=[
            node("TopBar", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 56)), image(PANEL)),
            icon_value("Life", at(top, (16, -12), (120, 32)), "ui_life", "20"),
            icon_value("Wave", at(top, (150, -12), (120, 32)), "ui_wave", "0"),
            node("RscRow", at(top, (290, -12), (460, 32)), comp("HorizontalLayoutGroup", {"spacing": 14}),
                 children=[icon_value("Rsc", at(top, (0, 0), (110, 32)), "rsc_coin", "0")]),
            node("Timer", at((0.5, 1), (0, -62), (420, 28)), text("", 20, GOLD)),
            button("MenuButton", at(right, (-12, -8), (44, 40)), None, "ui_pause"),
            button("PurchaseButton", at(right, (-62, -8), (44, 40)), None, "ui_store"),
            button("PerkButton", at(right, (-112, -8), (44, 40)), None, "ui_perk"),
            button("FFButton", at(right, (-166, -8), (52, 40)), None, "ui_ff", extra_children=[
                node("TextAlt", fill(2), text("", 18, GOLD))]),
            button("SpawnButton", at(right, (-230, -8), (150, 40)), "Start Wave", label_size=18),
        ])


def build_bar():
    cost_row = node("RscRow", rect((0, 0), (1, 0), (0.5, 0), (0, 8), (-20, 26)),
                    comp("HorizontalLayoutGroup", {"spacing": 10}), children=[
                        icon_value("Rsc", at((0, 1), (0, 0), (80, 26)), "rsc_coin", "0", size=18)])
    tooltip = node("Tooltip", at((0.5, 0), (0, 128), (380, 118)), image(PANEL, raycast=False), children=[
        node("Name", rect((0, 1), (1, 1), (0.5, 1), (0, -6), (-20, 28)), text("", 22, GOLD, "MiddleLeft")),
        node("Desp", rect((0, 0), (1, 1), (0.5, 0.5), (0, 4), (-20, -70)), text("", 15, WHITE, "UpperLeft")),
        cost_row])
    build_button = button("BuildButton", at((0.5, 0), (0, 0), (88, 100)), "0", "tower_sentry", label_size=18,
                          icon_box=rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -6), (60, 60)),
                          label_place=rect((0, 0), (1, 0), (0.5, 0), (0, 4), (0, 26)),
                          extra_children=[node("TextAlt", rect((1, 1), (1, 1), (1, 1), (-4, -4), (40, 18)),
                                               text("", 14, "#B8C4CC", "UpperRight"))])
    build_button["children"][1]["components"][1]["fields"]["color"] = GOLD
    row = node("Row", fill(), comp("HorizontalLayoutGroup", {
        "padding": {"bottom": 16}, "spacing": 10, "childAlignment": "LowerCenter"}), children=[build_button])
    cancel = button("CancelButton", at((1, 0), (-24, 24), (150, 52)), "Cancel", "ui_cancel", label_size=20,
                    icon_box=at((0, 0.5), (8, 0), (36, 36)),
                    label_place=rect((0, 0), (1, 1), (0.5, 0.5), (20, 0), (-44, 0)))
    return node("BuildBar", fill(), comp("CanvasGroup"), comp("UIBuildButton", {
        "layoutGroup": "BuildBar/Row", "buttonList": ["BuildBar/Row/BuildButton"], "butCancelObj": "BuildBar/CancelButton",
        "tooltipObj": "BuildBar/Tooltip", "lbTooltipName": "BuildBar/Tooltip/Name",
        "lbTooltipDesp": "BuildBar/Tooltip/Desp", "tooltipRscItemList": ["BuildBar/Tooltip/RscRow/Rsc"]}),
        children=[row, tooltip, cancel])


def ability_bar():
    energy = slider_fill(bar("EnergyBar", at((0, 0), (16, 124), (220, 14)), GOLD), "AbilityBar/EnergyBar/Fill Area/Fill")
    ab_button = button("AbilityButton", at((0, 0), (0, 0), (64, 64)), "", "ab_barrage", label_size=18)
    row = node("Row", at((0, 0), (16, 16), (560, 96)), comp("HorizontalLayoutGroup", {
        "spacing": 8, "childAlignment": "LowerLeft"}), children=[ab_button])
    tooltip = node("Tooltip", at((0, 0), (16, 150), (320, 96)), image(PANEL, raycast=False), children=[
        node("Name", rect((0, 1), (1, 1), (0.5, 1), (0, -6), (-20, 26)), text("", 20, GOLD, "MiddleLeft")),
        node("Desp", rect((0, 0), (1, 1), (0.5, 0.5), (0, -6), (-20, -44)), text("", 14, WHITE, "UpperLeft")),
        icon_value("Rsc", at((1, 1), (-90, -6), (80, 26)), "ui_energy", "0", size=18)])
    cancel = button("CancelButton", at((0, 0), (250, 110), (120, 40)), "Cancel", None, label_size=18)
    hint = node("SelectTarget", at((0.5, 0.5), (0, 120), (480, 32)), text("Select a target", 22, GOLD), active=False)
    return node("AbilityBar", fill(), comp("CanvasGroup"), comp("UIAbilityButton", {
        "energyBar": "AbilityBar/EnergyBar", "lbEnergy": "AbilityBar/Energy", "lbSelectTargetObj": "AbilityBar/SelectTarget",
        "buttonList": ["AbilityBar/Row/AbilityButton"], "butCancelObj": "AbilityBar/CancelButton",
        "tooltipObj": "AbilityBar/Tooltip", "lbTooltipName": "AbilityBar/Tooltip/Name",
        "lbTooltipDesp": "AbilityBar/Tooltip/Desp", "tooltipRscItem": "AbilityBar/Tooltip/Rsc"}),
        children=[energy, node("Energy", at((0, 0), (244, 118), (90, 26)), text("0/100", 18, GOLD, "MiddleLeft")),
                  row, tooltip, cancel, hint])


def messages():
    item = node("TextMessage", at((0.5, 1), (0, 0), (640, 30)), text("", 22, "#FFE9A0"), comp("CanvasGroup"))
    return node("Messages", at((0.5, 1), (0, -130), (640, 320)), comp("VerticalLayoutGroup", {
        "spacing": 4, "childAlignment": "UpperCenter"}), comp("UIMessage", {"messageObj": "Messages/TextMessage"}),
        children=[item])


def overlays():
    corner = (0, 0)
    hp = slider_fill(bar("HP", rect((0, 0), (1, 0), (0.5, 0), (0, 0), (0, 7)), "#5CC85C"),
                     "Overlays/HPBars/UnitOverlay/HP/Fill Area/Fill")
    shield = slider_fill(bar("Shield", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 5)), "#56B4E9"),
                         "Overlays/HPBars/UnitOverlay/Shield/Fill Area/Fill")
    # Each of a unit's two bars is kept too: a regenerating shield leaves
    # the health bar as it was.
    for b in (hp, shield):
        b["components"].append(comp("RetainedBranch"))
    # Bars and floating texts are kept branches: hundreds of them move every
    # frame and nothing else changes, so the canvas draws them again from
    # what they drew last (the overlay code stamps what it writes).
    unit_bar = node("UnitOverlay", at((0.5, 0.5), (0, 0), (44, 13)), comp("UIUnitOverlay", {
        "sliderHP": "Overlays/HPBars/UnitOverlay/HP", "sliderShield": "Overlays/HPBars/UnitOverlay/Shield"}),
        comp("RetainedBranch"), children=[hp, shield])
    building = slider_fill(bar("BuildingBar", at((0.5, 0.5), (0, 0), (56, 8)), GOLD),
                           "Overlays/BuildBars/BuildingBar/Fill Area/Fill")
    building["components"].append(comp("RetainedBranch"))
    float_text = node("Text", at((0.5, 0.5), (0, 0), (120, 30)), text("", 16, WHITE), comp("RetainedBranch"))
    return node("Overlays", fill(pivot=corner), comp("CanvasGroup", {"interactable": False, "blocksRaycasts": False}),
                children=[
                    node("HPBars", fill(pivot=corner), comp("UIUnitOverlayManager", {
                        "unitOverlayList": ["Overlays/HPBars/UnitOverlay"]}), children=[unit_bar]),
                    node("BuildBars", fill(pivot=corner), comp("UIBuildingOverlay", {
                        "buildingBarList": ["Overlays/BuildBars/BuildingBar"]}), children=[building]),
                    node("Texts", fill(pivot=corner), comp("UITextOverlay", {
                        "textOverlayList": ["Overlays/Texts/Text"]}), children=[float_text]),
                ])


def screen_panel():
    return node("ScreenPanel", fill(), image("#00000066"), comp("CanvasGroup"), children=[
        node("Panel", at((0.5, 0.5), (0, 0), (460, 240)), image(PANEL), children=[
            node("Title", rect((0, 1), (1, 1), (0.5, 1), (0, -24), (-40, 56)), text("Paused", 36, GOLD)),
            button("Button1", at((0.5, 0), (-95, 36), (170, 56)), "Resume", label_size=22),
            button("Button2", at((0.5, 0), (95, 36), (170, 56)), "Restart", label_size=22)])], active=False)


def game_ui():
    return node("GameUI", rect(), comp("Canvas", {"sortingOrder": 10}), comp("CanvasScaler", {
        "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720]}),
        comp("BlurEffect"), comp("UIMainControl", {"uiBlurEffect": ".", "scalerList": ["."],
                                                   "screenPanelObj": "ScreenPanel"}),
        children=[node("EventSystem", comp("EventSystem")), overlays(), hud(), build_bar(), ability_bar(), messages(),
                  screen_panel()])


def main():
    known = registered_types()
    left_out = set()
    tmpl = game_ui()
    prune(tmpl, known, left_out)
    out = os.path.join(ROOT, "assets", "Prefabs", "UI", "GameUI.json")
    with open(out, "w", encoding="utf-8") as f:
        json.dump(tmpl, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(out, ROOT))
    if left_out:
        print("left out (not registered yet): " + ", ".join(sorted(left_out)), file=sys.stderr)


if __name__ == "__main__":
    main()
