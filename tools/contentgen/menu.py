"""The menu canvas, "menu/CanvasMenu": the main panel, the options, the two level grids, the
coin corner, the sound settings and the loading overlay, with Menu46 and HomeMenu on its root. The level buttons
are not in here: HomeMenu spawns one "ui/LevelButton" per level into each grid's "Grid" from
the game manager's level counts. scenes/Menu.json instances the canvas over a camera tour of
the story course and points Menu46 at the figure on the plinth."""

ORANGE, DARK, WHITE = "#ffb13b", "#2b2118", "#ffffff"


def rect(anchor_min=(0.5, 0.5), anchor_max=None, size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min),
            "anchorMax": list(anchor_max or anchor_min), "pivot": list(pivot), "sizeDelta": list(size),
            "anchoredPosition": list(pos)}


FULL = dict(anchor_min=(0, 0), anchor_max=(1, 1))


def text(name, value, size, box, font=20, bold=False, align=4, color=WHITE, **kw):
    t = {"type": "Text", "text": value, "fontSize": font, "alignment": align, "color": color,
         "raycastTarget": False}
    if bold:
        t["fontStyle"] = 1
    return {"name": name, "components": [rect(size=box, **kw), t]}


def call(component, handler, arg=None):
    c = {"target": {"ref": "."}, "component": component, "handler": handler}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, label, on_click, size, pos, anchor=(0.5, 0.5), color=ORANGE, font=22, active=True):
    b = {"prefab": "ui/Button", "name": name,
         "overrides": {".": {"RectTransform": {"anchorMin": list(anchor), "anchorMax": list(anchor),
                                               "sizeDelta": list(size), "anchoredPosition": list(pos)},
                             "UiImage": {"color": color},
                             "Button": {"onClick": on_click}},
                       "Text": {"Text": {"text": label, "fontSize": font}}}}
    if not active:
        b["active"] = False
    return b


def icon_button(name, icon, on_click, pos, anchor, active=True):
    b = {"prefab": "ui/IconButton", "name": name,
         "overrides": {".": {"RectTransform": {"anchorMin": list(anchor), "anchorMax": list(anchor),
                                               "sizeDelta": [52, 52], "anchoredPosition": list(pos)},
                             "Button": {"onClick": on_click}},
                       "Icon": {"UiImage": {"sprite": "ui/" + icon}}}}
    if not active:
        b["active"] = False
    return b


def panel(name, size, pos=(0, 0), color="#1c2333e0"):
    return {"prefab": "ui/Panel", "name": name,
            "overrides": {".": {"RectTransform": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                                  "sizeDelta": list(size), "anchoredPosition": list(pos)},
                                "UiImage": {"color": color}}}}


def toggle(name, label, handler, pos):
    return {"prefab": "ui/Toggle", "name": name,
            "overrides": {".": {"RectTransform": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                                  "sizeDelta": [300, 40], "anchoredPosition": list(pos)},
                                "Toggle": {"isOn": False, "onValueChanged": call("Menu46", handler)}},
                       "Label": {"Text": {"text": label}}}}


def main_panel():
    return {"name": "uiMenu", "components": [rect(**FULL)], "children": [
        text("TitleShadow", "STUNTLINE", None, (460, 80), font=64, bold=True, color="#2b1d3a88",
             anchor_min=(0, 1), pos=(263, -93)),
        text("Title", "STUNTLINE", None, (460, 80), font=64, bold=True, anchor_min=(0, 1), pos=(260, -90)),
        text("Subtitle", "Giant ramps. Big air. Your car.", None, (460, 30), font=20, color="#fff2cc",
             anchor_min=(0, 1), pos=(260, -138)),
        button("BtStory", "STORY", call("Menu46", "onClickGTMode"), (250, 62), (-150, 70), anchor=(1, 0.5),
               font=26),
        button("BtFreeMode", "FREE MODE", call("Menu46", "onClickFreeMode"), (250, 62), (-150, -6),
               anchor=(1, 0.5), font=26),
        button("BtGarage", "GARAGE", call("HomeMenu", "Garage"), (250, 62), (-150, -82), anchor=(1, 0.5),
               color="#7fc4ff", font=26),
    ]}


def level_select(name, title, series, handler):
    """A level grid panel: its title, its "SERIES" progress and the grid HomeMenu fills."""
    return {"name": name, "active": False,
            "components": [rect(**FULL), {"type": "ItemLevels"}],
            "children": [
                panel("Panel", (640, 330), (0, -20)),
                text("Title", title, None, (600, 44), font=30, bold=True, pos=(-60, 112)),
                text(series, "SERIES\n1/1", None, (150, 56), font=18, bold=True, color="#ffd34d",
                     pos=(230, 112)),
                {"name": "Grid",
                 "components": [rect(size=(600, 200), pos=(0, -20)),
                                {"type": "LayoutGroup", "axis": 2, "cellSize": [100, 84], "spacing": [16, 16],
                                 "centerCross": True}]},
                button("BtPlay", "PLAY", call("HomeMenu", handler), (150, 44), (0, -150), font=20,
                       color="#7fc4ff"),
            ]}


def options_panel():
    return {"name": "uiOption", "active": False,
            "components": [rect(**FULL), {"type": "BuyMenu", "RatePanel": {"ref": "uiOption/BtRate"}}],
            "children": [
                {"name": "Shade", "components": [rect(**FULL), {"type": "UiImage", "color": "#00000080"}]},
                panel("Panel", (560, 420)),
                text("Title", "OPTIONS", None, (500, 44), font=30, bold=True, pos=(0, 170)),
                toggle("OptSound", "Mute all sound", "onClickOptionSound", (-40, 118)),
                button("BtSound", "VOLUME", call("AudioSetting", "onClickSetting"), (130, 40), (190, 118), font=18,
                       color="#7fc4ff"),
                toggle("OptLefthand", "Left-hand controls", "onClickOptionLefthand", (-40, 74)),
                toggle("OptGreenBlood", "Green blood", "onClickGreenBlood", (-40, 30)),
                text("AdsLabel", "Adverts:", None, (500, 30), font=18, color="#d8dde8", pos=(0, -14)),
                button("BtAdsPersonalised", "PERSONALISED", call("Menu46", "onClickAdUnpersonalised", 0),
                       (230, 44), (-122, -54), font=18, color="#d8dde8"),
                button("BtAdsUnpersonalised", "NOT PERSONALISED", call("Menu46", "onClickAdUnpersonalised", 1),
                       (230, 44), (122, -54), font=18, color="#d8dde8"),
                button("BtRate", "RATE US", call("Menu46", "onClickQuitRate"), (150, 48), (-166, -130), font=20),
                button("BtQuit", "QUIT GAME", call("Menu46", "onClickQuitYes"), (150, 48), (0, -130), font=20,
                       color="#ef6a5a"),
                button("BtClose", "CLOSE", call("Menu46", "onClickQuitNo"), (150, 48), (166, -130), font=20,
                       color="#7fc4ff"),
            ]}


def slider(name, label, y):
    """A labelled 0..1 volume slider that stores itself through AudioSetting."""
    return [text(name + "Label", label, None, (140, 30), font=20, align=3, pos=(-150, y)),
            {"prefab": "ui/Slider", "name": name,
             "overrides": {".": {"RectTransform": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                                   "sizeDelta": [240, 28], "anchoredPosition": [70, y]},
                                 "Slider": {"onValueChanged": call("AudioSetting", "UpdateSound")}}}}]


def sound_panel():
    """The sound settings, opened from the options: music and effects volumes."""
    return {"name": "uiSound", "active": False, "components": [rect(**FULL)], "children": [
        {"name": "Shade", "components": [rect(**FULL), {"type": "UiImage", "color": "#00000080"}]},
        panel("Panel", (460, 250)),
        text("Title", "SOUND", None, (400, 44), font=30, bold=True, pos=(0, 84)),
        *slider("MusicSlider", "Music", 24),
        *slider("FxSlider", "Effects", -26),
        button("BtBack", "BACK", call("AudioSetting", "onClickBack"), (150, 48), (0, -90), font=20,
               color="#7fc4ff"),
    ]}


def coin_corner():
    return {"name": "AvtUser", "components": [rect((0, 1), size=(170, 44), pos=(100, -34))], "children": [
        panel("Panel", (170, 44), color="#1c2333c0"),
        {"name": "Coin", "components": [rect((0, 0.5), size=(30, 30), pos=(24, 0)),
                                        {"type": "UiImage", "sprite": "ui/IconCoin", "color": "#ffd34d",
                                         "raycastTarget": False}]},
        text("TextCoin", "0", None, (110, 36), font=22, bold=True, align=3, anchor_min=(0, 0.5), pos=(100, 0)),
    ]}


def canvas():
    kids = [
        main_panel(),
        coin_corner(),
        {"name": "ImageBG", "active": False, "components": [rect(**FULL), {"type": "UiImage", "color": "#0b1020a0"}]},
        level_select("SelectLevelMega", "FREE MODE: RAMPS", "TextLevelRamp", "FreeMode"),
        level_select("SelectLevelGT", "STORY", "TextLevelGT", "StoryMode"),
        icon_button("BtnSetting", "IconGear", call("Menu46", "onClickOption"), (-40, -36), (1, 1)),
        icon_button("BtnBack", "IconArrowLeft", call("Menu46", "onClickBack"), (40, -36), (0, 1), active=False),
        options_panel(),
        sound_panel(),
        {"name": "Loading", "active": False,
         "components": [rect(**FULL), {"type": "UiImage", "color": "#05070ce8"}],
         "children": [text("Text", "LOADING...", None, (400, 60), font=34, bold=True)]},
    ]
    menu46 = {"type": "Menu46", "AvtUser": {"ref": "AvtUser"}, "BtnBack": {"ref": "BtnBack"},
              "BtnSetting": {"ref": "BtnSetting"}, "uiMenu": {"ref": "uiMenu"}, "uiOption": {"ref": "uiOption"},
              "SelectMega": {"ref": "SelectLevelMega"}, "SelectGT": {"ref": "SelectLevelGT"},
              "background": {"ref": "ImageBG"}, "optSound": {"ref": "uiOption/OptSound"},
              "optLefthand": {"ref": "uiOption/OptLefthand"}, "optGreenBlood": {"ref": "uiOption/OptGreenBlood"}}
    home = {"type": "HomeMenu", "TextLevelGT": {"ref": "SelectLevelGT/TextLevelGT"},
            "TextLevelRamp": {"ref": "SelectLevelMega/TextLevelRamp"}, "TextCoin": {"ref": "AvtUser/TextCoin"},
            "ImageBG": {"ref": "ImageBG"}, "Loading": {"ref": "Loading"},
            "GridRamp": {"ref": "SelectLevelMega/Grid"}, "GridGT": {"ref": "SelectLevelGT/Grid"}}
    return {"name": "CanvasMenu",
            "components": [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [800, 480]},
                           home, menu46,
                           # BackGroudAudio is the scene's "Music", found at start.
                           {"type": "AudioSetting", "audioSetting": {"ref": "uiSound"},
                            "BackgroudSlider": {"ref": "uiSound/MusicSlider"},
                            "FxSlider": {"ref": "uiSound/FxSlider"}}],
            "children": kids}
