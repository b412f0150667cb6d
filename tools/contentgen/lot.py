"""The free-mode parking lot: a raised deck in front of the course's start where the eleven
cars stand, each a car prefab with its catalogue entry (number, price, unlock rule, tire
mounts, spawn point for the on-foot character) and a green marker shown when it is available.

Cars stand side by side, SPACING apart: more than the width of their interaction volumes
(the corner waypoints stand 0.4 m beyond each side of the widest car), so from any spot the
character is in reach of one car at most."""

from common import LIT, UNLIT, box, box_collider, cylinder, obj, ref, renderer
import cars
import levels

_DOORS = {}


def door_spot(i):
    """Where the on-foot character stands to get into car i: its driver's door volume."""
    if not _DOORS:
        for path, prefab in cars.all_cars().items():
            entry = next(c for c in prefab["children"] if c["name"] == "CharacterInteraction")
            start = next(c for c in entry["children"] if c["name"] == "InteractionStart")
            x, _, z = start["transform"]["position"]
            cx, _, cz = next(c for c in start["components"] if c["type"] == "BoxCollider").get("center", (0, 0, 0))
            _DOORS[int(path.rsplit("SmashCar", 1)[1])] = (round(x + cx, 4), 0, round(z + cz, 4))
    return _DOORS[i]

SPACING = 9.5          # centre to centre, metres
ROW_Z = (-1011.0, -1029.0)
FRONT = -1000.0        # where the course's first deck begins
BACK = -1040.0
HALF_W = 31.0

# Car number -> (price in "coins", days after the first launch, finished runs). The first
# three are free so a first run has a choice.
UNLOCK = [(0, 0, 0), (0, 0, 0), (0, 0, 0), (0, 0, 1), (1500, 0, 0), (0, 1, 0), (0, 0, 3),
          (3000, 0, 0), (0, 3, 0), (0, 0, 5), (0, 7, 0)]


def place(i):
    """Row and x of car i: six cars in front, five behind."""
    row, k, n = (0, i, 6) if i < 6 else (1, i - 6, 5)
    return levels.SPAWN[0] + (k - (n - 1) / 2) * SPACING, ROW_Z[row]


def parked_car(i):
    x, z = place(i)
    y = levels.DECK_TOP
    price, days, runs = UNLOCK[i]
    name = "Car%d" % i
    marker = obj("Available", pos=(0, 0, 0), active=False, children=[
        obj("Ring", pos=(0, 0.03, 0), components=[renderer(cylinder(3.1, 0.04, 40, "#39e46b"), UNLIT, False, False)]),
        obj("Inner", pos=(0, 0.035, 0), components=[renderer(cylinder(2.9, 0.045, 40, "#55606b"), LIT, False, False)]),
        obj("Arrow", pos=(0, 2.9, 0), euler=(45, 0, 45),
            components=[renderer(box((0.35, 0.35, 0.35), "#39e46b"), UNLIT, False, False)])])
    return {"prefab": "car/SmashCar%d" % i, "name": name,
            "transform": {"position": [round(x, 3), y, z]},
            "components": [{"type": "CarInfoSmash", "ID": i, "Spawn": ref(name + "/Spawn"),
                            "BodyTexture": "materials/car/SmashCar%dBody" % i,
                            "PriceToUnlock": price, "TimeToUnlockDay": days, "FinishedRunUnlock": runs,
                            "wheels": [ref("%s/%s/Model" % (name, w)) for w in ("FL", "FR", "RL", "RR")],
                            "goIsAvalable": ref(name + "/Available")}],
            "children": [obj("Spawn", pos=door_spot(i)), marker]}


def parking_lot():
    y = levels.DECK_TOP
    depth = FRONT - BACK
    cx = levels.SPAWN[0]
    kids = [obj("Deck", layer=9, pos=(cx, y - levels.DECK_T / 2, (FRONT + BACK) / 2),
                components=[renderer(box((2 * HALF_W, levels.DECK_T, depth), "#5d6167"), LIT, True),
                            box_collider((2 * HALF_W, levels.DECK_T, depth))])]
    # Bay lines between the cars and a lane line.
    for row, z in enumerate(ROW_Z):
        n = 6 if row == 0 else 5
        for k in range(n + 1):
            x = cx + (k - n / 2) * SPACING
            kids.append(obj("Line%d_%d" % (row, k), layer=9, pos=(x, y + 0.01, z),
                            components=[renderer(box((0.2, 0.02, 6.5), "#f4f4f4"), LIT, True, False)]))
    kids.append(obj("Lane", layer=9, pos=(cx, y + 0.01, (ROW_Z[0] + ROW_Z[1]) / 2),
                    components=[renderer(box((2 * HALF_W - 4, 0.02, 0.25), "#ffd34d"), LIT, True, False)]))
    # Barriers round the lot, open in front where the course begins.
    gap = 7.0
    side = HALF_W - gap
    bh, bw = levels.BARRIER_H, levels.BARRIER_W
    walls = [("BarrierBack", (cx, BACK + bw / 2), (2 * HALF_W, bw)),
             ("BarrierLeft", (cx - HALF_W + bw / 2, (FRONT + BACK) / 2), (bw, depth)),
             ("BarrierRight", (cx + HALF_W - bw / 2, (FRONT + BACK) / 2), (bw, depth)),
             ("BarrierFrontL", (cx - gap - side / 2, FRONT - bw / 2), (side, bw)),
             ("BarrierFrontR", (cx + gap + side / 2, FRONT - bw / 2), (side, bw))]
    for name, (x, z), (sx, sz) in walls:
        kids.append(obj(name, layer=9, pos=(x, y + bh / 2, z),
                        components=[renderer(box((sx, bh, sz), "#2f6fd6"), LIT, True),
                                    box_collider((sx, bh, sz))]))
    # Pillars under the deck.
    h = y - levels.DECK_T
    for k, (px, pz) in enumerate([(-20, -8), (20, -8), (-20, -32), (20, -32)]):
        kids.append(obj("Pillar%d" % k, layer=15, pos=(cx + px, h / 2, FRONT + pz),
                        components=[renderer(cylinder(1.2, h, 8, "#b59b7c"), LIT, True)]))
    kids += [parked_car(i) for i in range(11)]
    return obj("ParkingLot", comment="Free mode's parking lot with the eleven cars; not tagged "
               "\"Terrain\", so walking and parking there never counts as a crash.", children=kids)
