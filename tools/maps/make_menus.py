#!/usr/bin/env python3
"""Writes the scenes around the maps: the splash screen
(assets/scenes/Velkin_Splash.json), the map menu
(assets/scenes/Velkin_MapMenu.json), the side mini-golf game
(assets/scenes/Velkin_MiniGolf.json), the button template they are built
from (assets/Prefabs/UI/MenuButton.json) and a level's store screen
(assets/Prefabs/UI/PurchaseMenu.json, placed in every map by make_maps.py).

The interface is laid out for a 1280 x 720 screen and scales with the
window. Positions are interface units from the anchor named with each
element. Edit the tables here and run

    python3 tools/maps/make_menus.py

Component types the game does not know yet are left out, with a note on
stderr, so the shipped content always loads cleanly.
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

sys.path.insert(0, os.path.join(ROOT, "tools", "content"))
from registered import registered_types, prune  # noqa: E402

KNOWN = registered_types()
LEFT_OUT = set()

# The interface palette: panels black at 0.75, text white, accents sky blue.
PANEL = "#000000BF"
TEXT = "#FFFFFF"
ACCENT = "#56B4E9"
BUTTON = "#0072B2"
QUIET = "#3A4A57"
BACKGROUND = "#0E1B25"
SOFT_TEXT = "#C9D6E0"

REFERENCE = [1280, 720]

# Scenes loaded from the menu besides the maps.
ENDLESS_SCENE = "Velkin_Demo_Maze_Terrain_Endless"
MINIGOLF_SCENE = "Velkin_MiniGolf"

# The game's addresses and the text a player shares.
SHARE_TEXT = "I am holding the line in Velkin TD, a tower defence game. Can you clear more waves than me?"
STORE_URL = "https://velkin-td.example/store"
MORE_GAMES_URL = "https://velkin-td.example/games"
RATE_URL = "https://velkin-td.example/store/rate"
SOCIAL_URL = "https://velkin-td.example/community"


# ---------------------------------------------------------------------------
# Building blocks


def comp(type_name, fields=None):
    c = {"type": type_name}
    if fields:
        c["fields"] = fields
    return c


def rect(anchor_min, anchor_max, pivot, position, size):
    return comp("RectTransform", {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "pivot": list(pivot),
                                  "anchoredPosition": list(position), "sizeDelta": list(size)})


def at(anchor, position, size):
    """Pinned at one point of the parent (anchor and pivot there)."""
    return rect(anchor, anchor, anchor, position, size)


def fill(margin=0):
    return rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-2 * margin, -2 * margin))


def node(name, components=(), children=(), active=None, template=None):
    o = {}
    if template:
        o["template"] = template
    o["name"] = name
    if active is not None:
        o["active"] = active
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def image(color, sprite=None, raycast=None, **extra):
    f = {"color": color}
    if sprite:
        f["sprite"] = sprite
        f["preserveAspect"] = True
    if raycast is not None:
        f["raycastTarget"] = raycast
    f.update(extra)
    return comp("Image", f)


def text(s, size, color=TEXT, alignment="MiddleLeft", wrap=None):
    f = {"text": s, "fontSize": size, "alignment": alignment, "color": color}
    if wrap is not None:
        f["wrap"] = wrap
    return comp("Text", f)


def label(name, place, s, size, color=TEXT, alignment="MiddleLeft"):
    return node(name, [place, text(s, size, color, alignment)])


def canvas(name, children, order=0, player_size=False):
    """A canvas fitted to the window. With `player_size` it is drawn at the
    player's interface size too, as the game screen is; it keeps fitting the
    window as it is resized, the size multiplying the fit."""
    comps = [
        comp("RectTransform"),
        comp("Canvas", {"sortingOrder": order}),
        comp("CanvasScaler", {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": REFERENCE,
                              "matchWidthOrHeight": 0.5}),
    ]
    if player_size:
        comps.append(comp("UICanvasScale", {"scalerList": ["."], "limitScale": False}))
    return node(name, comps, children)


def menu_button(name, place, caption, icon, extra=(), color=None, font=22):
    """A copy of the menu's button template, placed and labelled."""
    comps = [place] + list(extra)
    if color:
        comps.append(image(color))
    return node(name, comps, [node("Text", [text(caption, font)]),
                              node("Image", [image("#FFFFFF", icon, raycast=False)])],
                template="Prefabs/UI/MenuButton")


def action(kind, scene=None, tooltip=None):
    f = {"action": kind, "menu": "DemoMenu", "services": "Services"}
    if scene:
        f["sceneName"] = scene
    if tooltip:
        f["tooltip"] = tooltip
    return comp("MenuAction", f)


# ---------------------------------------------------------------------------
# The button template: a blue plate with an icon at the left, a caption,
# and the highlight children the interface looks up by name.


def button_template():
    return node("MenuButton", [
        comp("RectTransform", {"sizeDelta": [420, 60]}),
        image(BUTTON),
        comp("Button", {"targetGraphic": ".", "colors": {"highlightedColor": "#DDEEFF", "pressedColor": "#A0B8C8",
                                                         "disabledColor": "#80808080"}}),
    ], [
        node("Image", [rect((0, 0), (0, 1), (0, 0.5), (12, 0), (40, -16)), image("#FFFFFF", "menu_map",
                                                                                raycast=False)]),
        node("Text", [rect((0, 0), (1, 1), (0.5, 0.5), (30, 0), (-84, 0)), text("Button", 22)]),
        node("Highlight", [fill(), image("#F0E44259", raycast=False)], active=False),
        node("HoverHighlight", [fill(), image("#FFFFFF33", raycast=False)], active=False),
    ])


# ---------------------------------------------------------------------------
# The splash screen: the logo on a dark ground, a hint at the bottom.


def splash_scene():
    logo = node("Logo", [at((0.5, 0.5), (0, 30), (720, 360))], [
        node("Emblem", [at((0.5, 1), (0, 0), (150, 150)), image("#FFFFFF", "tower_sentry", raycast=False)]),
        label("Title", at((0.5, 0.5), (0, -20), (720, 110)), "VELKIN TD", 96, TEXT, "MiddleCenter"),
        node("Rule", [at((0.5, 0.5), (0, -80), (360, 4)), image(ACCENT, raycast=False)]),
        label("Tagline", at((0.5, 0), (0, 20), (720, 40)), "Tower defence", 28, ACCENT, "MiddleCenter"),
    ])
    return {"objects": [
        canvas("SplashCanvas", [
            node("Background", [fill(), image(BACKGROUND)]),
            logo,
            label("Hint", at((0.5, 0), (0, 40), (720, 30)), "Click or tap to continue", 18, SOFT_TEXT, "MiddleCenter"),
        ]),
        node("SpalshScreen", [comp("SpalshScreen", {"logo": "SplashCanvas/Logo"})]),
    ]}


# ---------------------------------------------------------------------------
# The map menu: the maps and endless play on the left, the score screens,
# options and quit on the right (the options open the levels' own panel), the tooltip under the maps, the links and
# the mini-golf game along the bottom.

# The buttons of the right column: name, caption, icon, action, tooltip.
RIGHT_COLUMN = [
    ("Leaderboards", "Leaderboards", "menu_leaderboard", "ShowLeaderaBoard",
     "Your best results on every map and your lifetime kills."),
    ("Achievements", "Achievements", "menu_achievement", "ShowAchievement",
     "Waves cleared and creeps destroyed: what you have unlocked and what comes next."),
    ("Options", "Options", "menu_options", "ShowOptions",
     "Sound, screen, interface size, touch layout, shadows and advertisements."),
    ("Quit", "Quit", "menu_quit", "Quit", "Leave the game."),
]

# The small buttons along the bottom: name, caption, icon, action, tooltip.
LINKS = [
    ("Rate", "Rate", "menu_rate", "RateMe", "Rate the game in the store (opens your browser)."),
    ("Share", "Share", "menu_share", "ShareText", "Copy a message about the game to share with friends."),
    ("MoreGames", "Games", "menu_more", "MoreGames", "More games by the makers (opens your browser)."),
]


def column(name, place, spacing, children):
    return node(name, [place, comp("VerticalLayoutGroup", {"spacing": spacing})], children)


def menu_scene():
    maps = column("Maps", at((0, 1), (80, -190), (420, 4 * 60 + 3 * 12)), 12, [
        # The first map button; the menu copies it for the other maps and
        # labels each with its map's caption.
        menu_button("Button", at((0, 1), (0, 0), (420, 60)), "Map", "menu_map"),
        menu_button("Endless", at((0, 1), (0, 0), (420, 60)), "Endless", "menu_endless",
                    [action("LoadScene", ENDLESS_SCENE, "Sunny without end: new waves keep coming, and every wave "
                                                        "you clear counts for the leaderboard.")]),
    ])
    right = column("More", at((1, 1), (-80, -190), (300, len(RIGHT_COLUMN) * 60 + (len(RIGHT_COLUMN) - 1) * 12)),
                   12, [menu_button(n, at((0, 1), (0, 0), (300, 60)), c, i, [action(a, tooltip=t)], color=QUIET)
                        for n, c, i, a, t in RIGHT_COLUMN])
    links = node("Links", [at((0, 0), (80, 40), (len(LINKS) * 170 + (len(LINKS) - 1) * 12, 44)),
                           comp("HorizontalLayoutGroup", {"spacing": 12})],
                 [menu_button(n, at((0, 1), (0, 0), (170, 44)), c, i, [action(a, tooltip=t)], color=QUIET, font=18)
                  for n, c, i, a, t in LINKS])
    golf = menu_button("MiniGolf", at((1, 0), (-80, 40), (180, 44)), "Mini-golf", "menu_golf",
                       [action("LoadScene", MINIGOLF_SCENE, "A round of mini-golf on the side: drag back from the "
                                                            "ball to aim, mind the wind.")], color=QUIET, font=18)
    tooltip = node("Tooltip", [at((0, 1), (80, -500), (620, 96)), image(PANEL, raycast=False)], [
        node("Accent", [rect((0, 0), (0, 1), (0, 0.5), (0, 0), (5, 0)), image(ACCENT, raycast=False)]),
        node("Text", [fill(14), text("", 20, TEXT, "MiddleLeft")]),
    ])
    wallet = node("Wallet", [at((1, 1), (-80, -60), (220, 52)), image(PANEL, raycast=False)], [
        node("Image", [rect((0, 0), (0, 1), (0, 0.5), (10, 0), (36, -12)), image("#FFFFFF", "rsc_gem",
                                                                                raycast=False)]),
        node("Text", [rect((0, 0), (1, 1), (0.5, 0.5), (22, 0), (-64, 0)), text("0", 24, TEXT, "MiddleRight")]),
    ])
    return {"objects": [
        node("EventSystem", [comp("EventSystem")]),
        canvas("MenuCanvas", [
            node("Background", [fill(), image(BACKGROUND)]),
            node("Band", [rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 150)), image("#13293A", raycast=False)]),
            node("Emblem", [at((0, 1), (80, -38), (76, 76)), image("#FFFFFF", "tower_sentry", raycast=False)]),
            label("Title", at((0, 1), (172, -34), (600, 60)), "VELKIN TD", 54),
            label("Subtitle", at((0, 1), (174, -94), (600, 32)), "Choose a map", 24, ACCENT),
            wallet,
            maps,
            right,
            tooltip,
            links,
            golf,
            # The options panel (tools/content/make_panels.py), the same as a
            # level's, over everything else of the menu.
            {"template": "Prefabs/UI/Options", "name": "Options"},
        ], player_size=True),
        node("DemoMenu", [comp("DemoMenu", {
            "frame": "MenuCanvas/Maps",
            "buttonList": ["MenuCanvas/Maps/Button"],
            "labelTooltip": "MenuCanvas/Tooltip/Text",
            "tooltipObj": "MenuCanvas/Tooltip",
        }), comp("WalletDisplay", {"label": "MenuCanvas/Wallet/Text"})]),
        node("Services", [comp("TestScript", {
            "sampleText": SHARE_TEXT, "sampleURL": STORE_URL, "moreGamesURL": MORE_GAMES_URL, "rateURL": RATE_URL,
            "fbURL": SOCIAL_URL,
        })]),
    ]}


# ---------------------------------------------------------------------------
# The mini-golf game: the course in the middle, the hole, strokes, best and
# wind along the top, the way back at the top left.

GOLF_COURSE_SEED = 2026
GOLF_HOLES = 9
GOLF_GREEN = "#4C8C3F"
GOLF_EDGE = "#2F6B2F"


def golf_scene():
    top = [
        menu_button("Back", at((0, 1), (24, -20), (150, 48)), "Menu", "menu_map", color=QUIET, font=20),
        label("Title", at((0, 1), (196, -20), (260, 48)), "Mini-golf", 32),
        label("Hole", at((0.5, 1), (-70, -20), (300, 48)), "Hole 1", 24, TEXT, "MiddleCenter"),
        label("Strokes", at((1, 1), (-400, -20), (140, 48)), "Strokes 0", 22),
        label("Best", at((1, 1), (-280, -20), (110, 48)), "Best -", 22, SOFT_TEXT),
        label("Wind", at((1, 1), (-24, -20), (150, 48)), "Wind calm", 22, ACCENT, "MiddleRight"),
    ]
    course = node("Course", [rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 56), (1120, 520)), image(GOLF_GREEN,
                                                                                          raycast=False)])
    return {"objects": [
        node("EventSystem", [comp("EventSystem")]),
        canvas("GolfCanvas", [
            node("Background", [fill(), image(BACKGROUND)]),
            node("Edge", [rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 44), (1144, 544)), image(GOLF_EDGE, raycast=False)]),
            course,
            label("Message", at((0.5, 0), (0, 290), (900, 90)), "", 30, TEXT, "MiddleCenter"),
            label("Hint", at((0.5, 0), (0, 10), (1000, 30)),
                  "Drag back from the ball to aim, let go to shoot. Esc: back to the menu", 16, SOFT_TEXT,
                  "MiddleCenter"),
        ] + top),
        node("MiniGolf", [comp("MiniGolf", {
            "courseSeed": GOLF_COURSE_SEED, "holeCount": GOLF_HOLES, "maxPull": 180, "grabRadius": 70,
            "nextHoleDelay": 2.5, "menuScene": "Velkin_MapMenu",
            "course": "GolfCanvas/Course", "lbHole": "GolfCanvas/Hole", "lbStrokes": "GolfCanvas/Strokes",
            "lbBest": "GolfCanvas/Best", "lbWind": "GolfCanvas/Wind", "lbMessage": "GolfCanvas/Message",
            "backButton": "GolfCanvas/Back",
        })]),
    ]}


# ---------------------------------------------------------------------------
# The store screen of a level (assets/Prefabs/UI/PurchaseMenu.json): the
# gems the player has, the five gem-priced items and the rewarded
# advertisement. The map scenes place one copy (tools/maps/make_maps.py);
# the HUD's store button opens it.

STORE_PANEL = "#141C22F2"
STORE_BUTTON = "#24323DF2"


def store_item_button():
    """The first item button; the screen copies it for the other items."""
    return node("ItemButton", [
        at((0, 1), (0, 0), (250, 120)),
        image(STORE_BUTTON),
        comp("Button", {"targetGraphic": ".", "colors": {"highlightedColor": "#DDEEFF", "pressedColor": "#A0B8C8",
                                                         "disabledColor": "#FFFFFF59"}}),
    ], [
        node("Text", [rect((0, 0.5), (1, 1), (0.5, 0.5), (0, 0), (-20, -8)), text("+5 Life", 24, TEXT, "MiddleCenter")]),
        node("Image", [rect((0.5, 0), (0.5, 0.5), (1, 0.5), (-4, 0), (30, -16)), image("#FFFFFF", "rsc_gem",
                                                                                       raycast=False)]),
        node("TextAlt", [rect((0.5, 0), (1, 0.5), (0, 0.5), (4, 0), (-4, -8)), text("500", 22, ACCENT, "MiddleLeft")]),
        node("Highlight", [fill(), image("#F0E44259", raycast=False)], active=False),
        node("HoverHighlight", [fill(), image("#FFFFFF33", raycast=False)], active=False),
    ])


def purchase_menu():
    panel = node("Panel", [
        fill(),
        comp("UIPurchaseMenu", {
            "itemButtonList": ["Panel/Box/Items/ItemButton"], "adButton": "Panel/Box/AdButton",
            "closeButton": "Panel/Box/Close", "lbGems": "Panel/Box/Wallet/Text",
        }),
    ], [
        node("Box", [at((0.5, 0.5), (0, 0), (860, 520)), image(STORE_PANEL)], [
            node("Accent", [rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 6)), image(ACCENT, raycast=False)]),
            label("Title", at((0, 1), (32, -24), (400, 52)), "Store", 36),
            label("Note", at((0, 1), (32, -74), (560, 28)), "Spend gems for an edge in this battle.", 18,
                  SOFT_TEXT),
            node("Wallet", [at((1, 1), (-32, -28), (200, 52)), image("#000000BF", raycast=False)], [
                node("Image", [rect((0, 0), (0, 1), (0, 0.5), (10, 0), (36, -12)), image("#FFFFFF", "rsc_gem",
                                                                                        raycast=False)]),
                node("Text", [rect((0, 0), (1, 1), (0.5, 0.5), (22, 0), (-64, 0)), text("0", 24, TEXT,
                                                                                       "MiddleRight")]),
            ]),
            node("Items", [at((0.5, 1), (0, -124), (3 * 250 + 2 * 20, 2 * 120 + 20)),
                           comp("GridLayoutGroup", {"cellSize": [250, 120], "spacing": [20, 20],
                                                    "constraint": "FixedColumnCount", "constraintCount": 3})],
                 [store_item_button()]),
            menu_button("AdButton", at((0, 0), (32, 28), (380, 60)), "Watch an ad: +100 gems", "ad_video",
                        color=BUTTON, font=20),
            menu_button("Close", at((1, 0), (-32, 28), (180, 60)), "Close", "ui_cancel", color=QUIET, font=20),
        ]),
    ])
    return node("PurchaseMenu", [
        comp("RectTransform"),
        comp("Canvas", {"sortingOrder": 20}),
        comp("CanvasScaler", {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": REFERENCE,
                              "matchWidthOrHeight": 0.5}),
    ], [panel])


# ---------------------------------------------------------------------------


def write(rel, data):
    prune(data, KNOWN, LEFT_OUT)
    if "objects" in data:
        for o in data["objects"]:
            prune(o, KNOWN, LEFT_OUT)
    path = os.path.join(ROOT, "assets", rel)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path, ROOT))


def main():
    write("Prefabs/UI/MenuButton.json", button_template())
    write("Prefabs/UI/PurchaseMenu.json", purchase_menu())
    write("scenes/Velkin_Splash.json", splash_scene())
    write("scenes/Velkin_MapMenu.json", menu_scene())
    write("scenes/Velkin_MiniGolf.json", golf_scene())
    if LEFT_OUT:
        print("left out (not registered yet): " + ", ".join(sorted(LEFT_OUT)), file=sys.stderr)


if __name__ == "__main__":
    main()
