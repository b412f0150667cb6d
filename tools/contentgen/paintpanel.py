"""Free mode's paint panel on the 800 x 480 canvas, as the prefab "freemode/PaintMenu": the
page header with its two arrows, the five tool pages on the left (body textures, brush, decals
with their strip, effects, repaint), the colour wheel on the right and BACK at the bottom. The
middle of the screen stays free: that is where the car is painted.

The scene instances it as "PAINT" under its canvas and sets what lies outside the prefab: the
painter, and the free-mode manager's BACK and view-turn calls."""

import decals
from common import obj, ref
from racegui import DARK, ORANGE, WHITE, button, call, full, icon_button, image, label, panel, rt, ui

PAINT = "."          # the menu's own object, the prefab's top
GREEN = "#5fd35b"
SLOT = "#3a4660"
SWATCH = "#4b96ff"   # the painter's starting brush colour
BODY_NAMES = ["CLASSIC", "STRIPES", "CARBON", "CAMO", "FLAMES", "CHEQUER"]  # "car" N "-texture" 0..5
BODY_TEXTURES = len(BODY_NAMES)


def slider(name, rect, value, lo, hi, handler):
    return {"prefab": "ui/Slider", "name": name, "overrides": {".": {
        "RectTransform": rect,
        "Slider": {"minValue": lo, "maxValue": hi, "value": value,
                   "onValueChanged": call(PAINT, "PaintMenu", handler)}}}}


def undo_button(y):
    return button("BtUndo", "UNDO", rt(size=(120, 38), pos=(0, y)), call(PAINT, "PaintMenu", "OnUndo"), WHITE, 18)


def swatch(name, y):
    return ui(name, rt(size=(150, 26), pos=(0, y)), image("ui/Button", SWATCH, sliced=True))


def page_texture():
    kids = [label("Caption", rt(size=(210, 24), pos=(0, 130)), "BODY", size=18, bold=True)]
    for i in range(BODY_TEXTURES):
        x, y = (-52 if i % 2 == 0 else 52), 92 - (i // 2) * 46
        caption = BODY_NAMES[i]
        kids.append(button("Texture%d" % i, caption, rt(size=(96, 38), pos=(x, y)),
                           call(PAINT, "PaintMenu", "OnClickMainTexture", i), SLOT, 16))
        kids[-1]["overrides"]["Text"]["Text"]["color"] = WHITE
    kids.append(label("FinishedRun", rt(size=(210, 26), pos=(0, -50)), "FINISHED RUN : 0x", size=16, bold=True))
    kids.append(label("Needs", rt(size=(210, 40), pos=(0, -80)),
                      "CAMO, FLAMES: 2 runs\nCHEQUER: 4 runs", size=12, color="#c9d3e6"))
    kids.append(button("BtReset", "RESET PAINT", rt(size=(170, 40), pos=(0, -128)),
                       call(PAINT, "PaintMenu", "ResetTexture"), "#ff6b5b", 18))
    return ui("ToolTexture", full(), children=kids)


def page_paint():
    return ui("ToolPaint", full(), active=False, children=[
        label("Caption", rt(size=(210, 24), pos=(0, 130)), "BRUSH SIZE", size=18, bold=True),
        slider("BrushSize", rt(size=(190, 28), pos=(0, 100)), 0.35, 0.05, 1, "OnBrushSizeChanged"),
        label("ColourCaption", rt(size=(210, 24), pos=(0, 56)), "COLOUR", size=18, bold=True),
        swatch("BrushColor", 26),
        label("Hint", rt(size=(210, 60), pos=(0, -30)), "Pick a colour on the wheel,\nthen paint the car\nwith your finger.",
              size=14, color="#c9d3e6"),
        undo_button(-120)])


STRIP = "PaintUI/Tools/ToolDecal/Strip/"
# Decal sprites at this many pixels per canvas unit: a 64-pixel decal at the default size
# slider (0.2, a scale of 0.05) covers a sixth of the paint layout's width.
DECAL_PPU = "?ppu=20"


def decal_strip():
    n = len(decals.DECALS)
    template = ui("DecalTemplate", rt((0.5, 1), size=(46, 46), pos=(0, -25)),
                  image("ui/Button", "#2a3142", sliced=True, raycast=True),
                  {"type": "Button"},
                  {"type": "OneDecal", "imgDecal": ref(STRIP + "DecalTemplate/Image")},
                  active=False,
                  children=[ui("Image", rt((0, 0), (1, 1), (-8, -8)), image())])
    template["components"][2]["onClick"] = call(STRIP + "DecalTemplate", "OneDecal", "OnClickDecal")
    content = ui("Content", rt((0, 1), (1, 1), (0, 50 * n), pivot=(0.5, 1)), children=[
        ui("Select", rt((0.5, 1), size=(52, 52), pos=(0, -25)), image("ui/Button", ORANGE, sliced=True))])
    viewport = ui("Viewport", rt((0, 0), (1, 1), (-8, -8)), image(color=WHITE, raycast=True),
                  {"type": "Mask", "showMaskGraphic": False}, children=[content])
    return ui("Strip", rt((1, 0.5), size=(66, 330), pos=(42, 0)),
              image("ui/Panel", DARK, sliced=True, raycast=True),
              {"type": "ScrollRect", "content": ref(STRIP + "Viewport/Content"), "viewport": ref(STRIP + "Viewport"),
               "horizontal": False, "vertical": True, "movementType": 2},
              children=[viewport, template])


def page_decal():
    return ui("ToolDecal", full(), active=False, children=[
        label("Caption", rt(size=(210, 24), pos=(0, 130)), "DECAL SIZE", size=18, bold=True),
        slider("DecalSize", rt(size=(190, 28), pos=(0, 100)), 0.2, 0.05, 1, "OnDecalSizeChanged"),
        label("TurnCaption", rt(size=(210, 24), pos=(0, 60)), "TURN", size=18, bold=True),
        slider("DecalRotation", rt(size=(190, 28), pos=(0, 30)), 0, 0, 360, "OnDecalRotationChanged"),
        label("Hint", rt(size=(210, 60), pos=(0, -34)),
              "Choose a decal on the right,\nlift your finger where\nit goes on the car.", size=14, color="#c9d3e6"),
        undo_button(-120),
        decal_strip()])


def page_render():
    return ui("ToolRender", full(), active=False, children=[
        label("Caption", rt(size=(210, 24), pos=(0, 130)), "FINISH", size=18, bold=True),
        button("Render0", "PLAIN", rt(size=(170, 42), pos=(0, 80)), call(PAINT, "PaintMenu", "OnCickRenderMaterial", 0),
               SLOT, 18),
        button("Render1", "PEARL", rt(size=(170, 42), pos=(0, 28)), call(PAINT, "PaintMenu", "OnCickRenderMaterial", 1),
               SLOT, 18),
        label("Hint", rt(size=(210, 60), pos=(0, -50)), "A pearl layer shines\nover the paint.", size=14,
              color="#c9d3e6")])


def page_repaint():
    return ui("ToolRepaint", full(), active=False, children=[
        label("Caption", rt(size=(210, 24), pos=(0, 130)), "REPAINT", size=18, bold=True),
        swatch("RepaintColor", 96),
        label("Hint", rt(size=(210, 80), pos=(0, 10)),
              "Pick a colour on the wheel,\nthen tap the car: a large\narea takes that colour.", size=14,
              color="#c9d3e6"),
        undo_button(-120)])


def colour_wheel():
    trigger = {"type": "EventTrigger",
               "pointerDown": call("PaintUI/ColorWheel", "ColorPicker", "OnClickDown"),
               "drag": call("PaintUI/ColorWheel", "ColorPicker", "OnGetColor"),
               "pointerUp": call("PaintUI/ColorWheel", "ColorPicker", "OnClickUp")}
    marker = ui("Marker", rt(size=(22, 22)), image("ui/Ring", WHITE))
    return ui("ColorWheel", rt((1, 0.5), size=(180, 180), pos=(-106, 10)),
              image("ui/PaintWheel", WHITE, raycast=True),
              {"type": "ColorPicker", "pickerObj": ref("PaintUI/ColorWheel/Marker"), "myPaintMenu": ref(PAINT)},
              trigger, active=False, children=[marker])


def header():
    return panel("Header", rt((0.5, 1), size=(300, 52), pos=(0, -34)), children=[
        icon_button("FlecheLeft", "ui/IconArrowLeft", rt(size=(44, 44), pos=(-122, 0)),
                    call(PAINT, "PaintMenu", "OnClickSelectTool", -1), ORANGE),
        label("Title", rt(size=(190, 40)), "Texture", size=26, bold=True),
        icon_button("FlecheRight", "ui/IconArrowRight", rt(size=(44, 44), pos=(122, 0)),
                    call(PAINT, "PaintMenu", "OnClickSelectTool", 1), ORANGE)])


def prefab():
    tools = panel("Tools", rt((0, 0.5), size=(230, 330), pos=(127, 18)),
                  children=[page_texture(), page_paint(), page_decal(), page_render(), page_repaint()])
    # Above the advert banner; the bottom middle is the speed read-out's, so BACK goes right
    # and the view turns on the left.
    bottom = [
        button("BtBack", "BACK", rt((1, 0), size=(150, 44), pos=(-106, 82)), [call(PAINT, "PaintMenu", "BackAndSaveTexture")],
               ORANGE, 20),
        icon_button("BtTurnLeft", "ui/IconArrowLeft", rt((0, 0), size=(44, 44), pos=(40, 82)), [], WHITE),
        label("View", rt((0, 0), size=(100, 30), pos=(127, 82)), "TURN", size=16, bold=True),
        icon_button("BtTurnRight", "ui/IconArrowRight", rt((0, 0), size=(44, 44), pos=(214, 82)), [], WHITE),
    ]
    page_path = "PaintUI/Tools/"
    return obj("PAINT", comment=(
        "The paint menu; PaintUI shows in the free-mode manager's \"Paint\" step. The scene sets "
        "myTexturePainter and adds the manager's calls to BtBack (after the save) and to the turn buttons."),
        components=[full(), {
            "type": "PaintMenu",
            "ColorPicker": ref("PaintUI/ColorWheel"),
            "flecheLeft": ref("PaintUI/Header/FlecheLeft"), "flecheRight": ref("PaintUI/Header/FlecheRight"),
            "toolTexture": ref(page_path + "ToolTexture"), "toolPaint": ref(page_path + "ToolPaint"),
            "toolDecal": ref(page_path + "ToolDecal"), "toolRender": ref(page_path + "ToolRender"),
            "toolRepaint": ref(page_path + "ToolRepaint"),
            "txtSelectTool": ref("PaintUI/Header/Title"),
            "BrushSize": ref(page_path + "ToolPaint/BrushSize"),
            "DecalSize": ref(page_path + "ToolDecal/DecalSize"),
            "DecalRotation": ref(page_path + "ToolDecal/DecalRotation"),
            "BrushColor": ref(page_path + "ToolPaint/BrushColor"),
            "RepaintColor": ref(page_path + "ToolRepaint/RepaintColor"),
            "allDecals": [p + DECAL_PPU for p in decals.paths()],
            "ScrollContent": ref(page_path + "ToolDecal/Strip/Viewport/Content"),
            "ScrollContentSize": ref(page_path + "ToolDecal/Strip/Viewport/Content"),
            "decalButton": ref(page_path + "ToolDecal/Strip/DecalTemplate"),
            "SelectSprite": ref(page_path + "ToolDecal/Strip/Viewport/Content/Select"),
            "mainTextureBT3": ref(page_path + "ToolTexture/Texture3"),
            "mainTextureBT4": ref(page_path + "ToolTexture/Texture4"),
            "mainTextureBT5": ref(page_path + "ToolTexture/Texture5"),
            "textBestCP": ref(page_path + "ToolTexture/FinishedRun")}],
        children=[ui("PaintUI", full(), active=False,
                     children=[header(), tools, colour_wheel()] + bottom)])


def files():
    return {"resources/freemode/PaintMenu.json": prefab()}
