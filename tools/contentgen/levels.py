"""The world and the first stunt course of the "GT" and "FreeMode" scenes.

A course is a line of decks along +Z starting behind the car spawn point (-319, 41, -985).
Decks are slabs whose top is the driving surface; wedges sit on decks (a kicker on the end of
one, a landing or descent ramp on the start of the next) and gaps are simply space between
decks. Every piece gets box colliders built from the same numbers as its visuals:

  deck   one box per straight (tiles are only for the texture's scale)
  wedge  a slab under the slope surface plus a block behind the tall lip
  barrier, pillar, arch, prop   a box or capsule matching the shape

Layers, as the game reads them: 9 the ground and the course (camera and shadow rays hit it),
13 small props, 14 mid-size scenery (trees, signs), 15 large scenery (pillars, rocks,
grandstands) - the quality settings cull 13/14/15 at growing distances. The ground outside
the course is tagged "Terrain": a car body that touches it has crashed."""

import math
import random

from common import (LIT, box, box_collider, capsule_collider, cone, cylinder, look_at_euler, obj,
                    plane, ramp, renderer, shade, vec)

SPAWN = (-319.0, 41.0, -985.0)
DECK_TOP = 40.96       # the car's wheels rest here when it spawns at y = 41
DECK_T = 1.4           # slab thickness
TILE = 10.0            # texture tile length of a deck
BARRIER_W = 0.5
BARRIER_H = 0.75


def slope_colliders(width, length, rise, thickness=0.6):
    """Children of a wedge (in the wedge primitive's frame, slope rising to +Z) that match
    its slope and its tall lip."""
    a = math.atan2(rise, length)
    hyp = math.hypot(length, rise)
    # Centre of a slab whose top face is the slope surface.
    cy, cz = -math.cos(a) * thickness / 2, math.sin(a) * thickness / 2
    # The block behind the tall edge stops just under the slope, so it never makes a step.
    lip = min(0.8, length * 0.25)
    lip_h = rise * (1 - lip / length)
    return [
        obj("Slope", layer=9, pos=(0, cy, cz), euler=(-math.degrees(a), 0, 0),
            components=[box_collider((width, thickness, hyp))]),
        obj("Lip", layer=9, pos=(0, (lip_h - rise) / 2, length / 2 - lip / 2),
            components=[box_collider((width, lip_h, lip))]),
    ]


class Course:
    def __init__(self, style, x=SPAWN[0], z=-1000.0, y=DECK_TOP, width=14.0):
        self.s = style
        self.x, self.z, self.y, self.w = x, z, y, width
        self.pieces = []
        self.decks = []  # (z0, z1, y) of each deck, for scenery placement
        self.n = {}

    def _name(self, kind):
        self.n[kind] = self.n.get(kind, 0) + 1
        return "%s%d" % (kind, self.n[kind])

    # -- pieces ----------------------------------------------------------------------------
    def deck(self, length, barriers=True, pillars=True, end_wall=False, start_wall=False):
        """A straight from the current position; the position moves to its end."""
        s, x, y, w = self.s, self.x, self.y, self.w
        z0, z1 = self.z, self.z + length
        name = self._name("Deck")
        kids = [obj("Collider", layer=9, pos=(0, -DECK_T / 2, length / 2),
                    components=[box_collider((w, DECK_T, length))])]
        tiles = int(round(length / TILE))
        for k in range(tiles):
            kids.append(obj("Tile%d" % k, layer=9, pos=(0, -DECK_T / 2, (k + 0.5) * TILE),
                            components=[renderer(box((w, DECK_T, TILE), s["deck"]), s["deckMat"], True)]))
        # Lane paint: a centre dash per tile and solid edge lines.
        for k in range(tiles):
            kids.append(obj("Dash%d" % k, layer=9, pos=(0, 0.02, (k + 0.5) * TILE),
                            components=[renderer(box((0.25, 0.04, TILE * 0.45), s["paint"]), LIT, True, False)]))
        for side, sx in (("L", -1), ("R", 1)):
            kids.append(obj("Edge" + side, layer=9, pos=(sx * (w / 2 - BARRIER_W - 0.35), 0.02, length / 2),
                            components=[renderer(box((0.18, 0.04, length), s["paint"]), LIT, True, False)]))
        if barriers:
            kids += self._barriers(length)
        if pillars:
            kids += self._pillars(length)
        for flag, zz, nm in ((start_wall, 0.3, "StartWall"), (end_wall, length - 0.3, "EndWall")):
            if flag:
                kids.append(obj(nm, layer=9, pos=(0, 1.0, zz),
                                components=[renderer(box((w, 2.0, 0.6), s["barrierB"]), "materials/Chevron", True),
                                            box_collider((w, 2.0, 0.6))]))
        self.pieces.append(obj(name, pos=(x, y, z0), children=kids))
        self.decks.append((z0, z1, y))
        self.z = z1
        return name

    def _barriers(self, length):
        s, w = self.s, self.w
        out = []
        n = max(1, int(round(length / 5.0)))
        seg = length / n
        for side, sx in (("L", -1), ("R", 1)):
            bx = sx * (w / 2 - BARRIER_W / 2)
            blocks = [obj("Block%d" % k, pos=(0, 0, (k - (n - 1) / 2) * seg),
                          components=[renderer(box((BARRIER_W, BARRIER_H, seg),
                                                   s["barrierA"] if k % 2 == 0 else s["barrierB"]), LIT, True)])
                      for k in range(n)]
            out.append(obj("Barrier" + side, layer=9, pos=(bx, BARRIER_H / 2, length / 2),
                           components=[box_collider((BARRIER_W, BARRIER_H, length))], children=blocks))
        return out

    def _pillars(self, length):
        h = self.y - DECK_T
        if h < 1:
            return []
        out = []
        n = max(1, int(length // 30))
        for k in range(n):
            zz = (k + 0.5) * length / n
            for side, sx in (("L", -1), ("R", 1)):
                out.append(obj("Pillar%s%d" % (side, k), layer=15,
                               pos=(sx * (self.w / 2 - 2.2), -DECK_T - h / 2, zz),
                               components=[renderer(cylinder(0.9, h, 8, self.s["pillar"]), LIT, True),
                                           capsule_collider(0.9, h)]))
        return out

    def wedge(self, z_low, z_high, rise, color, name, base_y=None):
        """A wedge on the current deck level (or `base_y`): its slope climbs from z_low to
        z_high (z_high < z_low makes it face backwards: a landing or descent ramp)."""
        y = self.y if base_y is None else base_y
        length = abs(z_high - z_low)
        zc = (z_low + z_high) / 2
        yaw = 0 if z_high > z_low else 180
        width = self.w - 2 * BARRIER_W - 0.4
        self.pieces.append(obj(name, layer=9, pos=(self.x, y + rise / 2, zc), euler=(0, yaw, 0),
                               components=[renderer(ramp((width, rise, length), color), self.s["rampMat"], True)],
                               children=slope_colliders(width, length, rise)))

    def kicker(self, length, rise):
        """A take-off ramp on the end of the deck just laid."""
        self.wedge(self.z - length, self.z, rise, self.s["kicker"], self._name("Kicker"))

    def gap(self, length):
        self.z += length

    def landing(self, length, rise, deck_length, **deck_args):
        """A deck whose start carries a ramp that falls from `rise` above it to its level."""
        z0 = self.z
        self.deck(deck_length, **deck_args)
        self.wedge(z0 + length, z0, rise, self.s["landing"], self._name("Landing"))

    def climb(self, length, rise):
        """A ramp on the end of the deck just laid up to a deck `rise` higher."""
        self.wedge(self.z - length, self.z, rise, self.s["kicker"], self._name("Climb"))
        self.y += rise

    def descent(self, length, drop, deck_length, **deck_args):
        """A deck `drop` lower whose start carries the ramp down to it."""
        self.y -= drop
        z0 = self.z
        self.deck(deck_length, **deck_args)
        self.wedge(z0 + length, z0, drop, self.s["landing"], self._name("Descent"))

    def tabletop(self, up, top, down, rise, before):
        """A hump on the deck just laid, ending `before` metres ahead of the deck's end: up,
        a flat top, down."""
        z = self.z - before - up - top - down
        self.wedge(z, z + up, rise, self.s["kicker"], self._name("TableUp"))
        self.pieces.append(obj(self._name("TableTop"), layer=9, pos=(self.x, self.y + rise / 2, z + up + top / 2),
                               components=[renderer(box((self.w - 2 * BARRIER_W - 0.4, rise, top), self.s["kicker"]),
                                                    self.s["rampMat"], True),
                                           box_collider((self.w - 2 * BARRIER_W - 0.4, rise, top))]))
        self.wedge(z + up + top + down, z + up + top, rise, self.s["landing"], self._name("TableDown"))

    def arch(self, z, name, banner_mat, tag=None, trigger_depth=3.0):
        """A gate over the deck at z; with a tag, a trigger volume fills its opening."""
        w, y = self.w, self._deck_y(z)
        h = 6.5
        kids = []
        for side, sx in (("L", -1), ("R", 1)):
            kids.append(obj("Post" + side, layer=14, pos=(sx * (w / 2 + 0.4), h / 2, 0),
                            components=[renderer(box((0.6, h, 0.6), self.s["pillar"]), LIT, True),
                                        box_collider((0.6, h, 0.6))]))
        kids.append(obj("Banner", layer=14, pos=(0, h - 0.6, 0),
                        components=[renderer(box((w + 1.4, 1.2, 0.3)), banner_mat, True)]))
        if tag:
            kids.append(obj(tag, tag=tag, pos=(0, 2.5, 0),
                            components=[box_collider((w - 2 * BARRIER_W, 5.0, trigger_depth), trigger=True)]))
        self.pieces.append(obj(name, pos=(self.x, y, z), children=kids))

    def _deck_y(self, z):
        for z0, z1, y in self.decks:
            if z0 <= z <= z1:
                return y
        return self.y

    def signs(self):
        """Signs beside the course: boards on two posts at the deck edges, facing the drivers,
        one near the start of each long deck. They belong to the level, so each level of a
        scene has its own at its own deck heights."""
        out = []
        for k, (z0, z1, y) in enumerate(self.decks):
            if z1 - z0 < 60:
                continue
            zz = z0 + 35
            side = -1 if k % 2 == 0 else 1
            x = self.x + side * (self.w / 2 + 2.5)
            out.append(obj("Sign%d" % k, layer=14, pos=(x, y, zz), euler=(0, 180 + side * 20, 0),
                          children=[obj("Board", pos=(0, 4.2, 0),
                                        components=[renderer(box((5.5, 2.2, 0.25)), "materials/Chevron", True),
                                                    box_collider((5.5, 2.2, 0.25))]),
                                    obj("PostL", pos=(-2, 1.6, 0.2),
                                        components=[renderer(box((0.25, 3.2, 0.25), "#3b3e45"), LIT, True)]),
                                    obj("PostR", pos=(2, 1.6, 0.2),
                                        components=[renderer(box((0.25, 3.2, 0.25), "#3b3e45"), LIT, True)])]))
            # The posts stand on a small platform bolted to the deck side.
            out.append(obj("SignDeck%d" % k, layer=14, pos=(x, y - 0.3, zz),
                          components=[renderer(box((6.5, 0.6, 2.5), self.s["pillar"]), LIT, True),
                                      box_collider((6.5, 0.6, 2.5))]))
        return out

    def build(self, name):
        return obj(name, children=self.pieces + self.signs())


# --- the courses --------------------------------------------------------------------------

GT_STYLE = dict(deck="#5c616b", deckMat="materials/level/Deck", paint="#f1f1ec", barrierA="#d8372f",
                barrierB="#f4f4f4", pillar="#a7abb1", kicker="#f2b33d", landing="#3f8fde",
                rampMat="materials/Ramp")

def _finish(c):
    """The start gate over the spawn and the story finish line 30 m before the course's end."""
    c.arch(-992 + 12, "StartGate", "materials/level/Checker")
    c.arch(c.z - 30, "FinishLine", "materials/level/Checker", tag="FinishGT")


# --- world: terrain, lake and scenery -----------------------------------------------------

# Where the story levels run: the corridor of the first level (levels 4 and 5 and later ones
# share it, levels 2 and 3 run beside it), from its start wall to its end wall, and the lake
# under its first jump. Only one level is active at a time.
GT_FOOTPRINT = dict(x=SPAWN[0], z_min=-1000.0, z_max=-452.0, lake_z=-817.0)
# Where the free-mode ladder runs (content/levels/free): one corridor from the parking lot, as
# far as the longest level reaches, and the lake under free level 1's big jump.
FREE_FOOTPRINT = dict(x=SPAWN[0], z_min=-1000.0, z_max=-360.0, lake_z=-723.0)


def world(footprint, seed, look):
    """Ground, a lake under the big jump and scenery on layers 13, 14 and 15 around the
    course. The terrain's flat middle third holds the course; hills rise beyond it."""
    rnd = random.Random(seed)
    z_min, z_max = footprint["z_min"], footprint["z_max"]
    cx, cz = footprint["x"], (z_min + z_max) / 2
    size = 1700.0
    flat = size / 3
    kids = [obj("Terrain", layer=9, tag="Terrain", pos=(cx, 0, cz),
                components=[renderer("primitive:terrain?size=%d,%d&resolution=40&height=%d&seed=%d&color=%s&topColor=%s"
                                     % (size, size, look["hills"], seed, look["grass"], look["hillTop"]), LIT, True),
                            box_collider((flat, 2, flat), center=(0, -1, 0))])]
    # The lake lies under the first gap, where a short jump ends.
    gz = footprint["lake_z"]
    # The water's two layers scroll (not static: a merged mesh would not follow its material).
    kids.append(obj("Lake", layer=4, pos=(cx, 0.25, gz),
                    components=[renderer(plane((70, 55), subdivisions=4), "materials/Water", False, False),
                                {"type": "Red_UVScroller_refr", "speedX": 0.02, "speedY": 0.05}]))
    kids.append(obj("LakeBed", layer=9, pos=(cx, 0.02, gz),
                    components=[renderer(plane((74, 59), "#c9b68a"), LIT, True, False)]))

    def free_spot(margin):
        """A random point on the flat ground away from the course line and the lake."""
        for _ in range(200):
            x = cx + rnd.uniform(-flat / 2 + 10, flat / 2 - 10)
            z = cz + rnd.uniform(-flat / 2 + 10, flat / 2 - 10)
            if abs(x - cx) < margin and z_min - 20 < z < z_max + 20:
                continue
            if abs(x - cx) < 40 and abs(z - gz) < 33:
                continue
            return x, z
        return cx + flat / 2 - 15, cz

    small, medium, large = [], [], []
    for k in range(70):
        x, z = free_spot(22)
        r = rnd.uniform(0.5, 1.3)
        if k % 3 == 0:
            small.append(obj("Rock%d" % k, layer=13, pos=(x, r * 0.3, z), euler=(0, rnd.uniform(0, 360), 0),
                             components=[renderer(cone(r * 1.3, r * 1.1, 5, "#8d8a84", "#b3afa7"), LIT, True),
                                         box_collider((r * 1.6, r * 0.9, r * 1.6), center=(0, r * 0.1, 0))]))
        else:
            small.append(obj("Bush%d" % k, layer=13, pos=(x, r * 0.45, z),
                             components=[renderer(cone(r * 1.1, r * 1.3, 6, look["bush"], shade(look["bush"], 1.25)),
                                                  LIT, True)]))
    for k in range(90):
        x, z = free_spot(26)
        h = rnd.uniform(3.5, 7.5)
        medium.append(obj("Tree%d" % k, layer=14, pos=(x, 0, z), components=[capsule_collider(0.35, h * 0.4, center=(0, h * 0.2, 0))],
                          children=[obj("Trunk", pos=(0, h * 0.2, 0),
                                        components=[renderer(cylinder(0.3, h * 0.4, 6, "#7a5434"), LIT, True)]),
                                    obj("Crown", pos=(0, h * 0.62, 0),
                                        components=[renderer(cone(h * 0.34, h * 0.65, 7, look["tree"], look["treeTop"]),
                                                             LIT, True)])]))
    for k in range(14):
        # Sandstone buttes: two or three stacked, narrowing layers.
        x, z = free_spot(130)
        r = r0 = rnd.uniform(12, 26)
        h = rnd.uniform(14, 36)
        layers, y = [], 0.0
        for j in range(rnd.choice((2, 3))):
            lh = h * (0.55 if j == 0 else 0.3)
            top = r * rnd.uniform(0.7, 0.85)
            layers.append(obj("Layer%d" % j, pos=(0, y + lh / 2, 0), euler=(0, rnd.uniform(0, 60), 0),
                              components=[renderer(cylinder(r, lh, 7, shade(look["rock"], 1 - 0.08 * j), top),
                                                   LIT, True)]))
            y += lh
            r = top * 0.92
        large.append(obj("Butte%d" % k, layer=15, pos=(x, 0, z),
                         components=[capsule_collider(r0 * 0.85, y, center=(0, y / 2, 0))], children=layers))
    # Grandstand facing the finish, on the ground below the course.
    zf = z_max - 40
    large.append(obj("Grandstand", layer=15, pos=(cx - 40, 0, zf), euler=(0, 90, 0),
                     children=[obj("Step%d" % k, pos=(0, 1.5 + k * 3, -k * 2.5),
                                   components=[renderer(box((60, 3, 2.5), "#c4c8ce" if k % 2 else "#d8372f"), LIT, True),
                                               box_collider((60, 3, 2.5))])
                               for k in range(6)] +
                              [obj("Roof", pos=(0, 21, -7),
                                   components=[renderer(box((62, 0.6, 16), "#3b3e45"), LIT, True),
                                               box_collider((62, 0.6, 16))])]))
    return obj("World", children=kids + [obj("Small", children=small), obj("Medium", children=medium),
                                         obj("Large", children=large)])


# --- lighting and camera ------------------------------------------------------------------

GT_LOOK = dict(sun=(38, -50, 0), sunColor="#fff4e2", intensity=1.05, fogDensity=0.0016,
               skyTop="#3d7fd9", skyHorizon="#bfd8ef", fogColor="#c4daee", ambientSky="#7d8fa8",
               ambientGround="#4b463f", grass="#79a957", hillTop="#c9b88c", hills=110, bush="#4f8a3c",
               tree="#35773f", treeTop="#6cb15d", rock="#b49a7a")
FREE_LOOK = dict(sun=(34, -40, 0), sunColor="#ffe6c4", intensity=1.1, fogDensity=0.0011,
                 skyTop="#3f74cf", skyHorizon="#f3e3c9", fogColor="#eadfcd", ambientSky="#8a8fa3",
                 ambientGround="#56483a", grass="#a2a35a", hillTop="#d9b27c", hills=140, bush="#7d8a3c",
                 tree="#5b7a32", treeTop="#a0b04c", rock="#c08a5a")


def lighting(look):
    sun = obj("Sun", pos=(SPAWN[0], 120, SPAWN[2]), euler=look["sun"],
              components=[{"type": "Light", "color": look["sunColor"], "intensity": look["intensity"],
                           "shadows": True, "shadowStrength": 0.75},
                          {"type": "LensFlare", "directional": True, "brightness": 0.55}])
    settings = obj("RenderSettings",
                   components=[{"type": "RenderSettings", "fog": True, "fogColor": look["fogColor"],
                                "fogDensity": look["fogDensity"], "ambientSky": look["ambientSky"],
                                "ambientGround": look["ambientGround"], "skyTop": look["skyTop"],
                                "skyHorizon": look["skyHorizon"], "skyGround": look["grass"]}])
    return sun, settings


def main_camera():
    """Behind and above the spawned car, looking along the course, until the follow camera
    (CameraMove) takes over once the car exists. Cull distances are the quality-1 values of the game."""
    eye = (SPAWN[0] + 2.9, SPAWN[1] + 2.1, SPAWN[2] - 6.4)
    target = (SPAWN[0] - 0.3, SPAWN[1] + 0.5, SPAWN[2] + 4.0)
    cull = [0.0] * 32
    cull[13], cull[14], cull[15] = 180.0, 380.0, 800.0
    return obj("Main Camera", tag="MainCamera", pos=eye, euler=look_at_euler(eye, target),
               components=[{"type": "Camera", "fieldOfView": 60, "nearClip": 0.3, "farClip": 1300,
                            "layerCullDistances": vec(*cull), "layerCullSpherical": True},
                           {"type": "AudioListener"},
                           {"type": "CameraMove", "InitDistance": 7, "InitHeight": 3},
                           {"type": "AudioSource", "playOnAwake": False}])


# --- the race of a course: checkpoints, start line, pick-ups, water and dead zones --------

RACE_TRIGGER_H = 10.0  # tall enough for a car that flies through a gate


def _trigger_box(size, center=None):
    return box_collider(size, center=center, trigger=True)


def checkpoint(course, cp, z_spawn, z_gate, coins=200, max_speed=0, no_nos=False):
    """Checkpoint `cp`: the car respawns at z_spawn, the gate it drives through at z_gate.
    Checkpoint 1 is the start: it has a spawn point but no gate."""
    y = course._deck_y(z_spawn)
    comp = {"type": "CheckpointSmash", "CP": cp, "Coins": coins}
    if max_speed:
        comp["MaxSpeed"] = max_speed
    if no_nos:
        comp["NoNos"] = True
    kids = [obj("Spawn", pos=(0, 0, z_spawn - z_gate))]
    comps = [comp]
    if cp > 1:
        w = course.w - 2 * BARRIER_W
        comps.append(_trigger_box((w, RACE_TRIGGER_H, 2.0), center=(0, RACE_TRIGGER_H / 2, 0)))
        comps.append({"type": "AudioSource", "clip": "sounds/Horn", "playOnAwake": False, "spatialBlend": 0})
        banner = "#e84d4d" if no_nos else "#27c4e8"
        kids.append(obj("Marker", children=[
            obj("PostL", layer=14, pos=(-course.w / 2 - 0.4, 3.2, 0),
                components=[renderer(box((0.5, 6.4, 0.5), "#f4f4f4"), LIT, True)]),
            obj("PostR", layer=14, pos=(course.w / 2 + 0.4, 3.2, 0),
                components=[renderer(box((0.5, 6.4, 0.5), "#f4f4f4"), LIT, True)]),
            obj("Banner", layer=14, pos=(0, 6.0, 0),
                components=[renderer(box((course.w + 1.3, 0.9, 0.25), banner), LIT, True)]),
            obj("Line", pos=(0, 0.03, 0),
                components=[renderer(box((course.w - 1.2, 0.04, 0.6), banner), LIT, True, False)])]))
    spawn_z = z_gate if cp > 1 else z_spawn
    return obj("CP%d" % cp, pos=(course.x, y, spawn_z), components=comps, children=kids)


def pickup(kind, course, z, dx=0.0):
    """A time ("Time") or nitro ("Nos") pick-up floating over the deck."""
    y = course._deck_y(z)
    color = "#ffd23f" if kind == "Time" else "#33b5ff"
    return obj("Bonus%s%d" % (kind, int(-z)), pos=(course.x + dx, y + 1.3, z),
               components=[{"type": "BonusTime" if kind == "Time" else "BonusNos"},
                           _trigger_box((3.2, 3.2, 3.2))],
               children=[obj("Gem", euler=(0, 45, 0),
                             components=[renderer(box((1.2, 1.2, 1.2), color), LIT, False, False)]),
                         obj("Ring", pos=(0, -1.2, 0),
                             components=[renderer(cylinder(1.2, 0.05, 16, color), LIT, False, False)])])


def dead_zone(name, center, size):
    return obj(name, tag="DeadZone", pos=center, components=[_trigger_box(size)])


def racing_line(course, start_z, speed=200, nitro=(), author_time=0):
    """The line the bot drives: the lane's middle, a point at each end of every deck from the
    start on, the last one short of the end wall. `nitro`: (z0, z1) stretches to boost on."""
    zs = sorted({start_z, *[z for z0, z1, _ in course.decks for z in (z0, z1) if z > start_z]})
    zs[-1] -= 8
    pts = [[course.x, round(course._deck_y(z) + 0.5, 2), z] for z in zs]
    legs = [[i for i in range(1, len(zs)) if z0 < zs[i] <= z1] for z0, z1 in nitro]
    legs = [l for l in legs if l]
    return {"type": "RacingLine", "points": pts, "speeds": [speed] * len(pts),
            "nitroFrom": [l[0] - 1 for l in legs], "nitroTo": [l[-1] for l in legs],
            "authorTime": author_time}


def race(course, checkpoints, pickups, lake_z, start_z, lake_size=(70, 55), extra=(),
         wait_for_driver=False, nitro=(), author_time=0):
    """The race of a course. `checkpoints`: (cp, z_spawn, z_gate, options) in order;
    `pickups`: (kind, z, dx); `start_z` None: no start line (the free-mode pick-up starts the
    race, `wait_for_driver`, once the player is in a car). The lake under the first gap sinks a car that falls in it; a
    dead zone under the rest of the course ends every other fall, and a net far below the
    ground catches anything that still falls."""
    cx = course.x
    z_min = min(d[0] for d in course.decks) - 15
    z_max = max(d[1] for d in course.decks) + 15
    lx, lz = lake_size[0] / 2, lake_size[1] / 2
    half = 60.0
    y_dz = 15.0
    if lake_z is None:
        zones = [dead_zone("DeadZone", (cx, y_dz, (z_min + z_max) / 2), (2 * half, 10, z_max - z_min))]
        water = []
    else:
        zones = [
            dead_zone("DeadZoneStart", (cx, y_dz, (z_min + lake_z - lz) / 2), (2 * half, 10, lake_z - lz - z_min)),
            dead_zone("DeadZoneEnd", (cx, y_dz, (lake_z + lz + z_max) / 2), (2 * half, 10, z_max - lake_z - lz)),
            dead_zone("DeadZoneLakeL", (cx - (half + lx) / 2, y_dz, lake_z), (half - lx, 10, 2 * lz)),
            dead_zone("DeadZoneLakeR", (cx + (half + lx) / 2, y_dz, lake_z), (half - lx, 10, 2 * lz)),
        ]
        water = [obj("Water", pos=(cx, -0.75, lake_z),
                     components=[{"type": "WaterTop"}, _trigger_box((lx * 2, 2, lz * 2))])]
    zones.append(dead_zone("Net", (cx, -30, (z_min + z_max) / 2), (4000, 20, 4000)))
    start = [] if start_z is None else [
        obj("StartLine", pos=(cx, course._deck_y(start_z), start_z),
            components=[{"type": "StartRaceTrigger"},
                        _trigger_box((course.w - 2 * BARRIER_W, RACE_TRIGGER_H, 2.0),
                                     center=(0, RACE_TRIGGER_H / 2, 0))])]
    cps = [checkpoint(course, cp, zs, zg, **opts) for cp, zs, zg, opts in checkpoints]
    items = [pickup(kind, course, z, dx) for kind, z, dx in pickups]
    # The pick-up sound MissionSmash finds by name among its children.
    bonus = obj("BonusSound", components=[{"type": "AudioSource", "clip": "sounds/BonusPickup",
                                           "playOnAwake": False, "spatialBlend": 0}])
    smash = {"type": "MissionSmash", "WaitForDriver": True} if wait_for_driver else {"type": "MissionSmash"}
    line = racing_line(course, checkpoints[0][1], nitro=nitro, author_time=author_time)
    course.pieces.append(obj("Race", components=[smash, line],
                             children=[*start, *cps, *items, *water, *zones, *extra, bonus]))


def speed_zone(course, z0, z1):
    """A stretch of deck that doubles the cap while the car is on it (until the next boost
    change or reset): arrows on the deck mark it."""
    y = course._deck_y(z0)
    w = course.w - 2 * BARRIER_W
    arrows = [obj("Arrow%d" % k, pos=(0, 0.03, -(z1 - z0) / 2 + 4 + k * 8), euler=(0, 45, 0),
                  components=[renderer(box((2.2, 0.04, 2.2), "#3ee07a"), LIT, True, False)])
              for k in range(int((z1 - z0 - 4) // 8))]
    return obj("SpeedZone", tag="Speed", pos=(course.x, y, (z0 + z1) / 2),
               components=[_trigger_box((w, RACE_TRIGGER_H, z1 - z0), center=(0, RACE_TRIGGER_H / 2, 0))],
               children=arrows)
