"""The fixed-size pieces of the course kit, each a prefab under resources/kit/ that level files
place by name (the level loader, game/missions/CourseKit, builds the pieces whose size is a
parameter). Every piece is made for the kit's 14 m lane."""

from common import LIT, box, box_collider, cylinder, obj, renderer

LANE = 14.0
GATE_H = 6.5
PILLAR = "#a7abb1"


def gate():
    """An arch over the lane: the start gate, and with a trigger added by the level, the finish."""
    kids = [obj("Post" + side, layer=14, pos=(sx * (LANE / 2 + 0.4), GATE_H / 2, 0),
                components=[renderer(box((0.6, GATE_H, 0.6), PILLAR), LIT, True), box_collider((0.6, GATE_H, 0.6))])
            for side, sx in (("L", -1), ("R", 1))]
    kids.append(obj("Banner", layer=14, pos=(0, GATE_H - 0.6, 0),
                    components=[renderer(box((LANE + 1.4, 1.2, 0.3)), "materials/level/Checker", True)]))
    return obj("Gate", children=kids)


def end_wall():
    """The chevron wall across the lane at a course's start and end (centred 1 m up)."""
    return obj("EndWall", layer=9, components=[renderer(box((LANE, 2.0, 0.6), "#f4f4f4"), "materials/Chevron", True),
                                               box_collider((LANE, 2.0, 0.6))])


def checkpoint_marker(color):
    """The posts, banner and deck line of a checkpoint gate (cyan; red where nitro is off)."""
    return obj("Marker", children=[
        obj("PostL", layer=14, pos=(-LANE / 2 - 0.4, 3.2, 0), components=[renderer(box((0.5, 6.4, 0.5), "#f4f4f4"), LIT, True)]),
        obj("PostR", layer=14, pos=(LANE / 2 + 0.4, 3.2, 0), components=[renderer(box((0.5, 6.4, 0.5), "#f4f4f4"), LIT, True)]),
        obj("Banner", layer=14, pos=(0, 6.0, 0), components=[renderer(box((LANE + 1.3, 0.9, 0.25), color), LIT, True)]),
        obj("Line", pos=(0, 0.03, 0), components=[renderer(box((LANE - 1.2, 0.04, 0.6), color), LIT, True, False)])])


def bonus(kind):
    """A time ("Time") or nitro ("Nos") pick-up floating 1.3 m over the deck."""
    color = "#ffd23f" if kind == "Time" else "#33b5ff"
    return obj("Bonus" + kind,
               components=[{"type": "BonusTime" if kind == "Time" else "BonusNos"},
                           box_collider((3.2, 3.2, 3.2), trigger=True)],
               children=[obj("Gem", euler=(0, 45, 0), components=[renderer(box((1.2, 1.2, 1.2), color), LIT, False, False)]),
                         obj("Ring", pos=(0, -1.2, 0), components=[renderer(cylinder(1.2, 0.05, 16, color), LIT, False, False)])])


def sign():
    """A board on two posts, standing on the deck-side platform (SignDeck)."""
    return obj("Sign", layer=14, children=[
        obj("Board", pos=(0, 4.2, 0), components=[renderer(box((5.5, 2.2, 0.25)), "materials/Chevron", True),
                                                  box_collider((5.5, 2.2, 0.25))]),
        obj("PostL", pos=(-2, 1.6, 0.2), components=[renderer(box((0.25, 3.2, 0.25), "#3b3e45"), LIT, True)]),
        obj("PostR", pos=(2, 1.6, 0.2), components=[renderer(box((0.25, 3.2, 0.25), "#3b3e45"), LIT, True)])])


def sign_deck():
    return obj("SignDeck", layer=14, components=[renderer(box((6.5, 0.6, 2.5), PILLAR), LIT, True),
                                                 box_collider((6.5, 0.6, 2.5))])


def glass():
    """A pane one metre square (a level scales it to the lane): a trigger the car breaks by
    driving through it, swapped for its shards."""
    return obj("Glass", components=[
        renderer(box((1, 1, 0.08), "#bfe6ff"), "materials/Glass", False, False),
        box_collider((1, 1, 0.6), trigger=True),
        {"type": "BreakableGlass", "Replacements": ["kit/GlassShards"],
         "ShatterSoundClips": ["sounds/GlassShatter1", "sounds/GlassShatter2", "sounds/GlassShatter3"]},
        {"type": "AudioSource", "playOnAwake": False}])


def glass_shards():
    """The shattered pane: a grid of small panes that fall and tumble. They have no colliders:
    they appear where the car's nose is, and must never stop it."""
    kids = []
    for i in range(4):
        for j in range(3):
            kids.append(obj("Shard%d%d" % (i, j), pos=(-0.375 + i * 0.25, -0.333 + j * 0.333, 0),
                            euler=(7 * i - 9 * j, 11 * j - 5 * i, 13 * (i + j)),
                            components=[renderer(box((0.24, 0.32, 0.08), "#bfe6ff"), "materials/Glass", False, False),
                                        {"type": "RigidBody", "mass": 2}]))
    return obj("GlassShards", children=kids)


def files():
    return {"resources/kit/Gate.json": gate(),
            "resources/kit/EndWall.json": end_wall(),
            "resources/kit/Checkpoint.json": checkpoint_marker("#27c4e8"),
            "resources/kit/CheckpointNoNitro.json": checkpoint_marker("#e84d4d"),
            "resources/kit/BonusTime.json": bonus("Time"),
            "resources/kit/BonusNos.json": bonus("Nos"),
            "resources/kit/Sign.json": sign(),
            "resources/kit/Glass.json": glass(),
            "resources/kit/GlassShards.json": glass_shards(),
            "resources/kit/SignDeck.json": sign_deck()}
