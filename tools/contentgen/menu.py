"""The "Menu" placeholder until the main menu is built: a backdrop with ramps, a title and one
button per game scene, as the prefabs "menu/Backdrop" and "menu/CanvasMenu" that
scenes/Menu.json instances. The buttons are laid out and named as the menu will name them
("CanvasMenu/BtFreeMode", "BtStory", "BtGarage"); each click calls the MenuStandIn handler
that opens its scene."""

from common import LIT, box, obj, plane, ramp, renderer

BUTTONS = [("BtFreeMode", "FREE MODE", "onClick_FreeMode"), ("BtStory", "STORY", "onClick_Story"),
           ("BtGarage", "GARAGE", "onClick_Garage")]


def rect(anchor_min, anchor_max, size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def canvas():
    kids = [
        {"name": "Title", "components": [
            rect((0.5, 1), (0.5, 1), (600, 90), (0, -70)),
            {"type": "Text", "text": "STUNTLINE", "fontSize": 64, "fontStyle": 1, "alignment": 4,
             "color": "#ffffff"}]},
        {"name": "Subtitle", "components": [
            rect((0.5, 1), (0.5, 1), (600, 30), (0, -125)),
            {"type": "Text", "text": "Giant ramps. Big air. Your car.", "fontSize": 20, "alignment": 4,
             "color": "#fff2cc"}]},
    ]
    for k, (name, label, handler) in enumerate(BUTTONS):
        kids.append({"prefab": "ui/Button", "name": name,
                     "overrides": {".": {"RectTransform": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                                           "sizeDelta": [240, 56],
                                                           "anchoredPosition": [0, 10 - k * 72]},
                                         "Button": {"onClick": {"target": {"ref": "."},
                                                                "component": "MenuStandIn",
                                                                "handler": handler}}},
                                   "Text": {"Text": {"text": label, "fontSize": 24}}}})
    return {"name": "CanvasMenu",
            "components": [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [800, 480]},
                           {"type": "MenuStandIn"}],
            "children": kids}


def backdrop():
    return obj("Backdrop", children=[
        obj("Ground", layer=9, components=[renderer(plane((400, 400), "#79a957"), LIT, True)]),
        obj("Ramp", layer=9, pos=(11, 2.5, 10), euler=(0, -35, 0),
            components=[renderer(ramp((8, 5, 14), "#f2b33d"), "materials/Ramp", True)]),
        obj("Landing", layer=9, pos=(-13, 2, 16), euler=(0, 150, 0),
            components=[renderer(ramp((8, 4, 14), "#3f8fde"), "materials/Ramp", True)]),
        obj("Deck", layer=9, pos=(-4, 1, 44), components=[renderer(box((10, 2, 20), "#5c616b"), LIT, True)]),
    ])
