"""The race's screens on an 800 x 480 reference canvas: the HUD (clock, checkpoint counter,
nitro gauge, messages, speed), the dialogs (pause with its settings, the win panel, the
mission loading panel), the finish and crash overlays and the toast, plus the short-lived
widgets the HUD spawns (countdown, split popup, flying coin).

One prefab, "ui/RaceUI", holds them all so a game scene adds its race screens with one
instance; the race behaviours inside find each other by the references below."""

from common import instance, obj, ref

WHITE = "#ffffff"
ORANGE = "#ffb13b"
DARK = "#1c2333d9"
FONT_DARK = "#2b2118"


# --- widget builders ----------------------------------------------------------------------

def rt(amin=(0.5, 0.5), amax=None, size=(100, 40), pos=(0, 0), pivot=None):
    c = {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
         "sizeDelta": list(size)}
    if pos != (0, 0):
        c["anchoredPosition"] = list(pos)
    if pivot:
        c["pivot"] = list(pivot)
    return c


def full():
    return rt((0, 0), (1, 1), (0, 0))


def text(s, size=20, color=WHITE, bold=False, align=4, raycast=False):
    c = {"type": "Text", "text": s, "fontSize": size, "alignment": align, "color": color,
         "richText": True, "horizontalOverflow": 1, "verticalOverflow": 1}
    if bold:
        c["fontStyle"] = 1
    if not raycast:
        c["raycastTarget"] = False
    return c


def image(sprite=None, color=WHITE, sliced=False, raycast=False, **extra):
    c = {"type": "UiImage", "color": color}
    if sprite:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = 1
    if not raycast:
        c["raycastTarget"] = False
    c.update(extra)
    return c


def ui(name, rect, *comps, children=None, active=None):
    return obj(name, components=[rect, *comps], children=children, active=active)


def label(name, rect, s, **kw):
    return ui(name, rect, text(s, **kw))


def panel(name, rect, color=DARK, children=None, active=None, group=False):
    comps = [image("ui/Panel", color, sliced=True, raycast=True)]
    if group:
        comps.append({"type": "CanvasGroup"})
    return ui(name, rect, *comps, children=children, active=active)


def call(target, component, handler, arg=None):
    c = {"target": ref(target), "component": component, "handler": handler}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, caption, rect, on_click, color=ORANGE, size=22, group=True):
    over = {".": {"RectTransform": rect, "Button": {"onClick": on_click}, "UiImage": {"color": color}},
            "Text": {"Text": {"text": caption, "fontSize": size}}}
    b = instance("ui/Button", name, overrides=over)
    if group:
        b["components"] = [{"type": "CanvasGroup"}]
    return b


def icon_button(name, icon, rect, on_click, color=WHITE):
    over = {".": {"RectTransform": rect, "Button": {"onClick": on_click}, "UiImage": {"color": color}},
            "Icon": {"UiImage": {"sprite": icon}}}
    return instance("ui/IconButton", name, overrides=over)


def canvas(name, order, children, active=None):
    return obj(name, active=active, components=[{"type": "RectTransform"},
                                                {"type": "Canvas", "referenceResolution": [800, 480],
                                                 "sortOrder": order}],
               children=children)


# --- the HUD ------------------------------------------------------------------------------

def hud():
    """CanvasUI: the race HUD. Its three mission items (clock, checkpoint, nitro) pop in when
    the race starts; the speed read-out and the pause button stay."""
    clock = panel("ItemTime", rt((0.5, 1), size=(230, 62), pos=(0, -40)), children=[
        label("Label", rt((0.5, 1), size=(200, 16), pos=(0, -10)), "TIME", size=13, color="#ffd48a", bold=True),
        label("TextTime", rt((0.5, 0.5), size=(220, 44), pos=(0, -7)), "00:00.<size=35>00</size>", size=40,
              bold=True)])
    cp = panel("ItemCP", rt((0, 1), size=(150, 62), pos=(90, -40)), children=[
        label("Label", rt((0.5, 1), size=(140, 16), pos=(0, -10)), "CHECKPOINT", size=13, color="#ffd48a", bold=True),
        label("TextCP", rt((0.5, 0.5), size=(140, 40), pos=(0, -7)), "1/13", size=32, bold=True),
        label("InOneGo", rt((0.5, 0), size=(150, 40), pos=(0, -26)), "WITHOUT\nFAILLING", size=13,
              color="#c8f0ff", bold=True)])
    nitro = panel("ItemNitro", rt((1, 1), size=(200, 62), pos=(-170, -40)), children=[
        label("Label", rt((0.5, 1), size=(180, 16), pos=(0, -10)), "NITRO", size=13, color="#9fd8ff", bold=True),
        ui("Track", rt((0.5, 0.5), size=(176, 20), pos=(0, -7)), image("ui/Track", "#0d1019", sliced=True)),
        ui("Fill", rt((0.5, 0.5), size=(172, 16), pos=(0, -7)),
           image(None, "#33b5ff", imageType=3, fillMethod=0, fillOrigin=0, fillAmount=1)),
        label("BonusNos", rt((0.5, 0), size=(190, 24), pos=(0, -16)), "NITRO FULL!", size=16, color="#66ff88",
              bold=True),
        label("NoNos", rt((0.5, 0.5), size=(176, 24), pos=(0, -7)), "NO NITRO", size=18, color="#ff5a4d",
              bold=True)])
    # The bottom of the screen belongs to the touch controls (their size follows the screen's
    # density), so the speed read-out sits under the clock and the message line below it.
    penalty = label("TextPenality", rt((0.5, 1), size=(300, 56), pos=(0, -186)), "", size=26, bold=True)
    speed = ui("Speed", rt((0.5, 1), size=(160, 70), pos=(0, -112)), image("ui/Panel", "#1c233399", sliced=True),
               children=[label("SpeedText", rt(size=(380, 170)), "0\n<size=50>KM/H</size>", size=90,
                               bold=True)])
    # The read-out's own sizes (a size-50 unit under the number) are drawn at 40 %.
    speed["children"][0]["transform"] = {"scale": [0.4, 0.4, 1]}
    # In the top row between the checkpoint counter and the clock: the middle of the left edge
    # is the pads' on most screens and densities.
    level_time = label("TimePlay", rt((0, 1), size=(110, 62), pos=(225, -40)), "", size=16, color="#e0e0e0",
                       bold=True)
    pause = icon_button("BtPause", "ui/IconPause", rt((1, 1), size=(52, 52), pos=(-36, -40)),
                        call(".", "ManageDialog", "OnCickPauseBT"))
    smash = {"type": "SmashUI", "uiItem1": ref("CanvasUI/ItemTime"), "uiItem2": ref("CanvasUI/ItemCP"),
             "uiItem3": ref("CanvasUI/ItemNitro"), "nosFill": ref("CanvasUI/ItemNitro/Fill"),
             "textTime": ref("CanvasUI/ItemTime/TextTime"), "textCP": ref("CanvasUI/ItemCP/TextCP"),
             "textPenalityTime": ref("CanvasUI/TextPenality"), "goCountDown": "ui/CountDown",
             "goCheckpointTime": "ui/CheckpointTime", "goAddCoins": "ui/FlyingCoin",
             "goBonusNos": ref("CanvasUI/ItemNitro/BonusNos"), "goCPNoNos": ref("CanvasUI/ItemNitro/NoNos"),
             "goInOneGo": ref("CanvasUI/ItemCP/InOneGo"), "audioCoins": ref("CanvasUI")}
    # An arrow at the screen's edge toward the finish whenever it is out of view.
    beacon = ui("ArrestBeacon", rt((0, 0), size=(64, 64)), image("ui/IconArrowLeft", "#ffd23f"),
                {"type": "ArrestBeacon", "canvas": ref("CanvasUI"), "targetName": "FinishLine",
                 "alertSpriteStatus": ["ui/IconArrowLeft", "ui/IconArrowUp", "ui/IconArrowRight"]})
    c = canvas("CanvasUI", 1, [clock, cp, nitro, penalty, speed, level_time, pause, beacon])
    c["components"] += [smash, {"type": "AudioSource", "clip": "sounds/Coin", "playOnAwake": False,
                                "spatialBlend": 0}]
    return c


# --- the dialogs --------------------------------------------------------------------------

def pause_panel():
    pg = "PauseBox"
    buttons = [("BtResume", "RESUME", "onClick_Resume", "#6fd66f"),
               ("BtRestart", "RESTART", "onClick_Restart", ORANGE),
               ("BtReplay", "REPLAY", "onClick_Replay", "#5aa0ff"),
               ("BtSetting", "SETTINGS", "onClickSetting", "#9fd8ff"),
               ("BtGarage", "GARAGE", "onClickGara", "#d9d9d9"),
               ("BtMenu", "MENU", "onClickQuit", "#d9d9d9")]
    kids = [ui("Dim", full(), image(None, "#00000099", raycast=True), {"type": "CanvasGroup"}),
            panel("Box", rt(size=(340, 440)), group=True, children=[
                label("Title", rt((0.5, 1), size=(300, 50), pos=(0, -32)), "PAUSE", size=36, bold=True)])]
    for k, (name, caption, handler, color) in enumerate(buttons):
        kids.append(button(name, caption, rt(size=(260, 46), pos=(0, 135 - k * 56)),
                           call(pg, "PauseGui", handler), color))
    kids.append(settings_panel(pg))
    kids.append(sound_panel())
    anim = {"type": "AnimUIPause", "BG": ref("Canvas/PauseUI/Dim"), "Pause": ref("Canvas/PauseUI/Box"),
            "BtnSetting": [ref("Canvas/PauseUI/" + b[0]) for b in buttons]}
    return ui("PauseUI", full(), anim, children=kids, active=False)


def settings_panel(pg):
    def scheme(name, caption, handler, x):
        return button(name, caption, rt(size=(130, 46), pos=(x, 78)), call(pg, "PauseGui", handler), WHITE, 18,
                      group=False)
    slider = instance("ui/Slider", "SliderQuality", overrides={
        ".": {"RectTransform": rt(size=(300, 30), pos=(0, -22)),
              "Slider": {"onValueChanged": call(pg, "PauseGui", "onClick_Quality")}}})
    toggle = instance("ui/Toggle", "OptLefthand", overrides={
        ".": {"RectTransform": rt(size=(240, 40), pos=(-20, -82)),
              "Toggle": {"onValueChanged": call(pg, "PauseGui", "onClickOptionLefthand")}},
        "Label": {"Text": {"text": "Controls on the left"}}})
    return panel("SettingUI", rt(size=(480, 380)), "#1c2333f2", active=False, children=[
        label("Title", rt((0.5, 1), size=(300, 44), pos=(0, -30)), "SETTINGS", size=30, bold=True),
        label("TextControl", rt(size=(420, 30), pos=(0, 122)), "Control : Buttons", size=20),
        scheme("BtButtons", "BUTTONS", "onClick_ControlButton", -140),
        scheme("BtWheel", "WHEEL", "onClick_ControlWheel", 0),
        scheme("BtGyro", "TILT", "onClick_ControlGyro", 140),
        label("TextQuality", rt(size=(420, 30), pos=(0, 14)), "Quality : Normal", size=20),
        slider, toggle,
        button("BtVolume", "VOLUME", rt(size=(120, 40), pos=(170, -82)), call("SoundSetting", "AudioSetting", "onClickSetting"),
               "#9fd8ff", 18, group=False),
        button("BtBack", "BACK", rt(size=(200, 48), pos=(0, -144)), call(pg, "PauseGui", "onClickBackSetting"),
               group=False)])


def sound_panel():
    """The music and effects volumes (AudioSetting on "SoundSetting"), over the settings."""
    def volume(name, caption, y):
        return [label(name + "Label", rt(size=(140, 30), pos=(-150, y)), caption, size=20),
                instance("ui/Slider", name, overrides={
                    ".": {"RectTransform": rt(size=(240, 28), pos=(70, y)),
                          "Slider": {"onValueChanged": call("SoundSetting", "AudioSetting", "UpdateSound")}}})]
    return panel("SoundUI", rt(size=(480, 380)), "#1c2333", active=False, children=[
        label("Title", rt((0.5, 1), size=(300, 44), pos=(0, -30)), "VOLUME", size=30, bold=True),
        *volume("MusicSlider", "Music", 24),
        *volume("FxSlider", "Effects", -26),
        button("BtBack", "BACK", rt(size=(200, 48), pos=(0, -144)), call("SoundSetting", "AudioSetting", "onClickBack"),
               group=False)])


def win_panel():
    """LostUI after a win: a banner slides in with the logo, then three stars and the buttons."""
    lg, stars = ".", []
    for i in range(3):
        stars.append(ui("Star%d" % (i + 1), rt(size=(84, 84), pos=(-100 + i * 100, 40 + (12 if i == 1 else 0))),
                        image("ui/IconStar", "#ffd23f"), {"type": "CanvasGroup", "alpha": 0}))
    banner = ui("BG", rt(size=(800, 150)), image(None, "#2d6fd6f0"), {"type": "CanvasGroup"}, children=[
        ui("Img1", full(), image(None, "#ffffff40"), {"type": "CanvasGroup"}),
        ui("Img2", rt(size=(800, 8), pos=(0, -71)), image(None, "#ffd23f"), {"type": "CanvasGroup", "alpha": 0}),
        ui("Logo", rt(size=(600, 90)), children=[
            label("Text", full(), "LEVEL COMPLETE", size=54, bold=True, color=WHITE)])])
    kids = [ui("Dim", full(), image(None, "#000000a0", raycast=True)),
            obj("PointStart", components=[rt(size=(0, 0), pos=(-900, 0))]),
            obj("PointCenter", components=[rt(size=(0, 0))]),
            obj("PointEnd", components=[rt(size=(0, 0), pos=(0, 150))]),
            ui("Win", rt(size=(420, 80), pos=(0, 150)), {"type": "CanvasGroup", "alpha": 0}, {"type": "CoinPlus"},
               children=[label("Text", full(), "YOU WIN!", size=52, bold=True, color="#ffd23f")]),
            *stars, banner,
            button("BtnNext", "NEXT", rt(size=(200, 56), pos=(110, -95)),
                   call("PauseBox", "PauseGui", "onClick_UserRetry_Strory"), "#6fd66f"),
            button("BtnReStart", "RETRY", rt(size=(200, 56), pos=(-110, -95)), call(lg, "LostGui", "onClick_Retry")),
            icon_button("BtnHome", "ui/IconHome", rt(size=(56, 56), pos=(0, -160)), call(lg, "LostGui", "onClick_Home")),
            button("BtnReplay", "REPLAY", rt(size=(160, 48), pos=(-150, -160)), call(lg, "LostGui", "onClick_Replay"),
                   "#5aa0ff", 20)]
    anim = {"type": "AnimUIWin", "PointStart": ref("Canvas/LostUI/PointStart"),
            "PointCenter": ref("Canvas/LostUI/PointCenter"), "PointEnd": ref("Canvas/LostUI/PointEnd"),
            "img1": ref("Canvas/LostUI/BG/Img1"), "img2": ref("Canvas/LostUI/BG/Img2"),
            "Logo": ref("Canvas/LostUI/BG/Logo"), "BG": ref("Canvas/LostUI/BG"), "Win": ref("Canvas/LostUI/Win"),
            "Star": [ref("Canvas/LostUI/Star%d" % (i + 1)) for i in range(3)],
            "btnNext": ref("Canvas/LostUI/BtnNext"), "BtnReStart": ref("Canvas/LostUI/BtnReStart"),
            "btnReplay": ref("Canvas/LostUI/BtnReplay"),
            "ScaleLogo": [1.15, 1.15], "TimeMove": 0.35, "TimeScale": 0.3, "TimeDelay": 0.1,
            "localScale": [2.5, 2.5, 1], "ScaleStar": 1, "TimeStar": 0.25, "TimeDelayStar": 0.3,
            "Alpha": 0, "FadeStar": 1, "TimeFadeStar": 0.25, "startPosition": [-900, 0],
            "animLogo": [[0, 0], [0.7, 1.15], [1, 1]], "GetStar": ref("."), "Gacha_Move": ref(".")}
    return ui("LostUI", full(), anim, children=kids, active=False)


def loading_panel():
    return ui("LoadingMission", full(), image(None, "#0b0f18f2", raycast=True), {
        "type": "LoadingMissionGui", "Loading": ref("Canvas/LoadingMission/Loading"),
        "BtLoading": ref("Canvas/LoadingMission/Indicator")}, active=False, children=[
        label("Loading", rt((0.5, 0.5), size=(400, 60), pos=(0, 10)), "LOADING", size=44, bold=True,
              align=4),
        ui("Indicator", rt(size=(60, 60), pos=(0, -60)), image("ui/Ring", ORANGE)),
        label("Hint", rt((0.5, 0), size=(700, 30), pos=(0, 80)), "Back to the last checkpoint", size=18,
              color="#9aa4b8")])


def overlays():
    victory = ui("Victory", full(), active=False, children=[
        ui("Band", rt(size=(800, 110), pos=(0, 60)), image(None, "#101010c0")),
        label("Text", rt(size=(700, 100), pos=(0, 60)), "FINISH!", size=72, bold=True, color="#ffd23f")])
    waster = ui("Waster", full(), image(None, "#b0101040"), active=False, children=[
        label("Text", rt(size=(700, 100), pos=(0, 60)), "CRASHED!", size=72, bold=True, color="#ff4d3d")])
    toast = ui("Toast", rt((0.5, 0), size=(600, 44), pos=(0, 130)), image("ui/Panel", "#000000b0", sliced=True),
               {"type": "Toast", "toastText": ref("CanvasFx/Toast/Text")},
               children=[label("Text", full(), "", size=20)])
    return canvas("CanvasFx", 3, [victory, waster, toast])


def race_ui():
    dialogs = canvas("Canvas", 2, [pause_panel(), win_panel(), loading_panel()], active=False)
    pause_box = obj("PauseBox", components=[{
        "type": "PauseGui", "textQuality": ref("Canvas/PauseUI/SettingUI/TextQuality"),
        "textControl": ref("Canvas/PauseUI/SettingUI/TextControl"),
        "imgCtrlButton": ref("Canvas/PauseUI/SettingUI/BtButtons"),
        "imgCtrlWheel": ref("Canvas/PauseUI/SettingUI/BtWheel"),
        "imgCtrlGyro": ref("Canvas/PauseUI/SettingUI/BtGyro"),
        "ctrlButton1": "ui/ButtonPressed", "ctrlButton2": "ui/Button", "ctrlWheel1": "ui/ButtonPressed",
        "ctrlWheel2": "ui/Button", "ctrlGyro1": "ui/ButtonPressed", "ctrlGyro2": "ui/Button",
        "optLefthand": ref("Canvas/PauseUI/SettingUI/OptLefthand"), "btReplay": ref("Canvas/PauseUI/BtReplay"),
        "sliderQuality": ref("Canvas/PauseUI/SettingUI/SliderQuality")}])
    # BackGroudAudio is the scene's "Music", found at start.
    sound_setting = obj("SoundSetting", components=[{
        "type": "AudioSetting", "audioSetting": ref("Canvas/PauseUI/SoundUI"),
        "BackgroudSlider": ref("Canvas/PauseUI/SoundUI/MusicSlider"),
        "FxSlider": ref("Canvas/PauseUI/SoundUI/FxSlider")}])
    root = obj("RaceUI", components=[
        {"type": "ManageDialog", "Canvas": ref("Canvas"), "CanvasUI": ref("CanvasUI"),
         "PauseUI": ref("Canvas/PauseUI"), "SettingUI": ref("Canvas/PauseUI/SettingUI"),
         "LostUI": ref("Canvas/LostUI"), "LoadingMission": ref("Canvas/LoadingMission"),
         "Victory": ref("CanvasFx/Victory"), "Waster": ref("CanvasFx/Waster"),
         "myLostGui": ref("."), "myLoadingGui": ref("Canvas/LoadingMission"),
         "SpeedText": ref("CanvasUI/Speed/SpeedText"), "TimePlay": ref("CanvasUI/TimePlay"),
         "pauseMenu": ref("PauseBox"), "StartCoin": ref("CanvasUI"), "TargetCoin": ref("CanvasUI")},
        {"type": "LostGui", "audioWin": ref("."), "audioCoins": ref("CanvasUI"), "animCoins": "ui/FlyingCoin",
         "animRespawnCoins": "ui/FlyingCoin"},
        {"type": "AudioSource", "clip": "sounds/BonusPickup", "playOnAwake": False, "spatialBlend": 0}],
        children=[hud(), dialogs, overlays(), pause_box, sound_setting])
    root["comment"] = ("The race screens of a game scene: HUD, pause, win and loading panels, overlays. "
                       "ManageDialog switches them; Canvas (the dialogs) starts hidden.")
    return root


# --- widgets the HUD spawns ---------------------------------------------------------------

def countdown():
    return ui("CountDown", rt(size=(400, 240), pos=(0, 30)), text("", 150, bold=True), {
        "type": "CountDown", "audioCount3": "sounds/CountdownBeep", "audioCount0": "sounds/CountdownGo",
        "allColor": ["#ff4d3d", "#ff9a2e", "#ffe14d", "#5dff6a"]},
        {"type": "AudioSource", "playOnAwake": False, "spatialBlend": 0})


def checkpoint_time():
    # Left of centre, clear of the message line, of the car, of the checkpoint counter above it
    # (down to 16:9 screens) and of the level time below it.
    return ui("CheckpointTime", rt(size=(230, 66), pos=(-270, 72)), image("ui/Panel", "#1c2333c0", sliced=True), {
        "type": "CheckpointTime", "txtTime": ref("Time"), "txtDeltatime": ref("Delta"),
        "colorRed": "#ff5a4d", "colorGreen": "#5dff6a"}, children=[
        label("Time", rt(size=(220, 36), pos=(0, 12)), "", size=28, bold=True),
        label("Delta", rt(size=(220, 26), pos=(0, -18)), "", size=20, bold=True)])


def flying_coin():
    """A coin that rises from the HUD's centre and fades (it destroys itself)."""
    return ui("FlyingCoin", rt(size=(40, 40), pos=(0, 40)), image("ui/IconCoin", "#ffd23f"),
              {"type": "DestroyTime", "timeDestroy": 1.2})


def files():
    return {"resources/ui/RaceUI.json": race_ui(),
            "resources/ui/CountDown.json": countdown(),
            "resources/ui/CheckpointTime.json": checkpoint_time(),
            "resources/ui/FlyingCoin.json": flying_coin()}
