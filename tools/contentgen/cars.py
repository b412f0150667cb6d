"""The eleven cars "car/SmashCar0".."car/SmashCar10", assembled from parameters.

Car frame: origin on the ground midway between the axles, +Z forward, +X right, left-hand
drive (the driver's door is on -X). Every car has the same skeleton, so the game's behaviours
find the same names on each:

  SmashCarN            layer 8, RigidBody + VehicleController (default cap per car)
    CenterOfMass       marker the controller moves the body's centre of mass to
    Body               the shell: Chassis and Cabin carry the body colliders (layer 8)
    TopWater           solid strip on the roof, tagged "TopWater" (the water check)
    FL FR RL RR        WheelColliders; each holds a "Model" mount with a tire model
    SteerModel         the steering wheel, turned about its local Z by the car behaviour
    SpeedTrail         ParticleSystem, emission off until the boost trail shows
    CharacterInteraction  InteractionCar and the character's triggers (tag "Interractiv", layer 2)
    DoorLeft           hinge of the left door part (empty on door-less cars), door Animation
    PartsLeft, PartsRight  the breakable body parts of each side

Body panels use the car's own body material (materials/car/SmashCarNBody), whose main
texture carries the paint; trim, glass and lights use vertex colours on the shared lit and
unlit materials."""

import math

import bodymesh
import carlook

from common import (LIT, UNLIT, box, box_collider, cylinder, instance, num, obj, ref, ramp,
                    renderer)
import tires

GLASS = "#27333f"
HEADLIGHT = "#fff3c4"
TAILLIGHT = "#e3262b"
TRIM = "#2a2c31"
CHROME = "#c9ced6"

DRIVE = {"Front": 0, "Rear": 1, "All": 2}

# The table's torques are road-car figures; a stunt game wants every car off the line and up
# to the next kicker briskly, so the engines pull this much harder.
ARCADE_TORQUE = 1.6

# Dimensions in metres; cab: box length, height, centre z, side inset, windshield and rear
# window run; wheels: base, track, radius front/rear; physics: mass kg, cap km/h, torque N·m.
CARS = [
    dict(name="Rookie", kind="hatch", L=3.8, W=1.74, ride=0.3, hb=0.6,
         cab=dict(len=1.55, h=0.6, z=-0.45, inset=0.1, ws=0.75, rw=0.22),
         wb=2.4, track=1.5, rf=0.31, rr=0.31, paint="#d8342c", accent="#f2f2f2",
         extras=[], spoiler=None, tire=0, mass=1050, cap=150, torque=360, drive="Front"),
    dict(name="Comet", kind="coupe", L=4.3, W=1.84, ride=0.26, hb=0.52,
         cab=dict(len=0.95, h=0.5, z=-0.35, inset=0.16, ws=1.05, rw=0.95),
         wb=2.6, track=1.6, rf=0.32, rr=0.33, paint="#f2c230", accent="#1d1f24",
         extras=["stripes"], spoiler="lip", tire=3, mass=1200, cap=170, torque=420, drive="Rear"),
    dict(name="Hauler", kind="pickup", L=4.9, W=1.9, ride=0.42, hb=0.62,
         cab=dict(len=1.25, h=0.68, z=0.35, inset=0.08, ws=0.55, rw=0.12),
         wb=3.0, track=1.66, rf=0.37, rr=0.37, paint="#2f6fd6", accent="#d9dde3",
         extras=["bed", "bullbar"], spoiler=None, tire=2, mass=1700, cap=150, torque=520,
         drive="All"),
    dict(name="Brute", kind="muscle", L=4.7, W=1.9, ride=0.3, hb=0.58,
         cab=dict(len=1.15, h=0.52, z=-0.55, inset=0.14, ws=0.75, rw=0.7),
         wb=2.8, track=1.62, rf=0.33, rr=0.36, paint="#f07a21", accent="#17181c",
         extras=["stripes", "scoop", "exhausts"], spoiler="duck", tire=1, mass=1500, cap=185,
         torque=560, drive="Rear"),
    dict(name="Courier", kind="van", L=4.6, W=1.9, ride=0.36, hb=0.7,
         cab=dict(len=3.2, h=1.05, z=-0.55, inset=0.04, ws=0.5, rw=0.04),
         wb=2.9, track=1.66, rf=0.34, rr=0.34, paint="#f3f4f1", accent="#1fa3a3",
         extras=["band"], spoiler=None, tire=0, mass=1800, cap=140, torque=430, drive="Front"),
    dict(name="Dune", kind="buggy", L=3.5, W=1.7, ride=0.44, hb=0.4,
         cab=dict(len=1.5, h=0.95, z=-0.25, inset=0.12, ws=0, rw=0),
         wb=2.3, track=1.7, rf=0.36, rr=0.44, paint="#7cc43a", accent="#222428",
         extras=["rollcage", "engine"], spoiler=None, tire=2, mass=850, cap=160, torque=330,
         drive="Rear", susp=0.4),
    dict(name="Stage", kind="rally", L=4.0, W=1.8, ride=0.34, hb=0.6,
         cab=dict(len=1.5, h=0.6, z=-0.4, inset=0.1, ws=0.8, rw=0.3),
         wb=2.5, track=1.58, rf=0.33, rr=0.33, paint="#f4f6f8", accent="#1f5fd1",
         extras=["stripes", "lightbar", "scoop_roof", "mudflaps"], spoiler="wing", tire=4,
         mass=1250, cap=175, torque=450, drive="All"),
    dict(name="Ranger", kind="jeep", L=4.0, W=1.86, ride=0.55, hb=0.7,
         cab=dict(len=1.9, h=0.78, z=-0.45, inset=0.03, ws=0.22, rw=0.05),
         wb=2.45, track=1.64, rf=0.4, rr=0.4, paint="#6b7a3a", accent="#2a2c2e",
         extras=["spare", "bullbar", "roofrack"], spoiler=None, tire=2, mass=1650, cap=150,
         torque=500, drive="All", susp=0.38),
    dict(name="Viper", kind="wedge", L=4.5, W=1.96, ride=0.22, hb=0.46,
         cab=dict(len=0.7, h=0.44, z=-0.35, inset=0.24, ws=1.35, rw=1.15),
         wb=2.65, track=1.7, rf=0.32, rr=0.35, paint="#8a3ad6", accent="#16161a",
         extras=["sidepods", "exhausts"], spoiler="big", tire=3, mass=1300, cap=210, torque=600,
         drive="Rear"),
    dict(name="Crusher", kind="monster", L=4.6, W=2.1, ride=0.95, hb=0.66,
         cab=dict(len=1.35, h=0.72, z=0.2, inset=0.1, ws=0.55, rw=0.12),
         wb=2.9, track=2.1, rf=0.62, rr=0.62, paint="#1f2126", accent="#f24a1d",
         extras=["bed", "flames", "lightbar", "rollbar"], spoiler=None, tire=2, mass=2300,
         cap=155, torque=900, drive="All", susp=0.5),
    dict(name="Apex", kind="racer", L=4.6, W=1.9, ride=0.16, hb=0.36,
         cab=dict(len=0.9, h=0.34, z=-0.15, inset=0.0, ws=0, rw=0),
         wb=2.9, track=1.66, rf=0.33, rr=0.36, paint="#d9dce1", accent="#d6262b",
         extras=["frontwing"], spoiler="racer", tire=5, mass=780, cap=230, torque=520,
         drive="Rear", susp=0.24),
]

OPEN_KINDS = ("buggy", "racer")  # no roof, no doors: the left-door holder stays empty

# The painter's ray layer: every painted surface carries a query-only mesh collider here, so a
# touch finds the texture coordinate under it without the collider touching anything.
PAINT_LAYER = 10


def paint_surface(mesh):
    return obj("PaintSurface", layer=PAINT_LAYER,
               components=[{"type": "MeshCollider", "mesh": mesh, "queryOnly": True}])


def paint_texture(index):
    """Path of the car's body texture (its base paint; the painter draws over it)."""
    return "textures/car/SmashCar%dPaint" % index


def body_material(index):
    return "materials/car/SmashCar%dBody" % index


class Car:
    """Builds one car prefab from its parameter set."""

    def __init__(self, index):
        self.i = index
        self.p = CARS[index]
        p = self.p
        self.L, self.W, self.ride, self.hb = p["L"], p["W"], p["ride"], p["hb"]
        self.top = self.ride + self.hb  # top of the lower body
        c = p["cab"]
        self.cabW = self.W - 2 * c["inset"]
        self.cabFront = c["z"] + c["len"] / 2
        self.cabBack = c["z"] - c["len"] / 2
        self.roof = self.top + c["h"]
        self.mat = body_material(index)
        self.open = p["kind"] in OPEN_KINDS
        self.chassis_pos = (0, 0, 0)
        self.painted = []  # separate painted parts: (mesh name, size, centre in Chassis frame, wedge)
        self.prefab = None

    # -- helpers ---------------------------------------------------------------------------
    def paint(self, name, pos, size, collider=False, parent=(0, 0, 0), key=None, wedge=False):
        """A body-material part. The lower body draws the paintable shell (bodymesh.py),
        cabin included, so the cabin keeps only its collider; any other part gets a mesh of
        its own on the same UV layout. `parent`: where the part's parent sits in the car."""
        if name == "Cabin":
            return obj(name, pos=pos, components=[box_collider(size)])
        if name == "Chassis":
            self.chassis_pos = pos
            mesh = bodymesh.mesh_path(self.i)
        else:
            key = key or name
            centre = tuple(parent[k] + pos[k] - self.chassis_pos[k] for k in range(3))
            self.painted.append((key, tuple(size), centre, wedge))
            mesh = bodymesh.part_path(self.i, key)
        comps = [renderer(mesh, self.mat)]
        if collider:
            comps.append(box_collider(size))
        return obj(name, pos=pos, components=comps, children=[paint_surface(mesh)])

    def part(self, name, pos, size, color, euler=None, material=LIT, shadows=True):
        return obj(name, pos=pos, euler=euler,
                   components=[renderer(box(size, color), material, shadows=shadows)])

    # -- body ------------------------------------------------------------------------------
    def body(self):
        p, c = self.p, self.p["cab"]
        kind = p["kind"]
        if kind == "racer":
            return self.racer_body()
        parts = [self.paint("Chassis", (0, self.ride + self.hb / 2, 0), (self.W, self.hb, self.L),
                            collider=True)]
        if kind == "buggy":
            parts += self.buggy_parts()
        else:
            parts += self.cabin_parts()
        parts += self.face_parts()
        parts += self.spoiler_parts()
        parts += self.extra_parts()
        return obj("Body", layer=8, children=parts)

    def cabin_parts(self):
        c = self.p["cab"]
        yc = self.top + c["h"] / 2
        out = [self.paint("Cabin", (0, yc, c["z"]), (self.cabW, c["h"], c["len"]), collider=True)]
        # Side windows: a dark band along each side of the cabin.
        wl, wh = c["len"] * 0.84, c["h"] * 0.6
        for side, sx in (("L", -1), ("R", 1)):
            out.append(self.part("Window" + side, (sx * (self.cabW / 2 + 0.006), yc + c["h"] * 0.05,
                                                   c["z"]), (0.012, wh, wl), GLASS))
        if c["ws"] > 0:
            # Windshield: the wedge's high edge meets the cabin, its foot lies on the hood.
            out.append(obj("Windshield", pos=(0, yc, self.cabFront + c["ws"] / 2), euler=(0, 180, 0),
                           components=[renderer(ramp((self.cabW, c["h"], c["ws"]), GLASS))]))
        if c["rw"] > 0:
            out.append(obj("RearWindow", pos=(0, yc, self.cabBack - c["rw"] / 2),
                           components=[renderer(ramp((self.cabW, c["h"], c["rw"]), GLASS))]))
        return out

    def face_parts(self):
        W, L, top, ride = self.W, self.L, self.top, self.ride
        trim = TRIM if self.p["kind"] != "van" else "#3a3d44"
        out = []
        bw = W * 0.96
        for end, sz in (("Front", 1), ("Rear", -1)):
            z = sz * (L / 2 + 0.05)
            out.append(self.part("Bumper" + end, (0, ride + 0.13, z), (bw * 0.5, 0.22, 0.14), trim))
        hl_y = top - min(0.17, self.hb * 0.3)
        for side, sx in (("L", -1), ("R", 1)):
            x = sx * (W / 2 - 0.26)
            out.append(self.part("Headlight" + side, (x, hl_y, L / 2 + 0.012), (0.34, 0.12, 0.03),
                                 HEADLIGHT, material=UNLIT, shadows=False))
            out.append(self.part("Taillight" + side, (x, hl_y, -L / 2 - 0.012), (0.3, 0.1, 0.03),
                                 TAILLIGHT, material=UNLIT, shadows=False))
        out.append(self.part("Grille", (0, hl_y - 0.06, L / 2 + 0.012), (W * 0.36, 0.14, 0.025),
                             "#141518"))
        # Licence plates on the bumpers; a spare wheel on the tail pushes the rear one aside.
        rear_x = W * 0.3 if "spare" in self.p["extras"] else 0
        out.append(self.plate("PlateFront", (0, ride + 0.13, L / 2 + 0.126)))
        out.append(self.plate("PlateBack", (rear_x, ride + 0.13, -L / 2 - 0.126), back=True))
        return out

    def plate(self, name, pos, back=False):
        """A licence plate on the shared plate material (the chosen plate is its texture)."""
        return obj(name, pos=pos, euler=(0, 180, 0) if back else None,
                   components=[renderer(carlook.PLATE_MESH, carlook.PLATE_MATERIAL)])

    def spoiler_parts(self):
        kind = self.p["spoiler"]
        W, L, top = self.W, self.L, self.top
        acc = self.p["accent"]
        if kind == "lip":
            return [self.part("Spoiler", (0, top + 0.04, -L / 2 + 0.1), (W * 0.82, 0.06, 0.18), acc)]
        if kind == "duck":
            return [obj("Spoiler", pos=(0, top + 0.06, -L / 2 + 0.14), euler=(0, 0, 0),
                        components=[renderer(ramp((W * 0.86, 0.12, 0.28), acc))])]
        if kind in ("wing", "big"):
            h = 0.32 if kind == "wing" else 0.42
            span = W * (0.9 if kind == "wing" else 0.98)
            z = -L / 2 + 0.24
            out = [self.part("Spoiler", (0, top + h, z), (span, 0.05, 0.36), acc, euler=(-6, 0, 0))]
            for side, sx in (("L", -1), ("R", 1)):
                out.append(self.part("SpoilerPost" + side, (sx * W * 0.28, top + h / 2, z),
                                     (0.06, h, 0.12), TRIM))
                out.append(self.part("SpoilerPlate" + side, (sx * span / 2, top + h + 0.04, z),
                                     (0.03, 0.2, 0.42), acc))
            return out
        return []

    def extra_parts(self):
        p, c = self.p, self.p["cab"]
        W, L, top, acc = self.W, self.L, self.top, p["accent"]
        out = []
        ex = p["extras"]
        if "stripes" in ex:
            # Twin racing stripes over hood, roof and boot.
            for side, sx in (("L", -1), ("R", 1)):
                x = sx * 0.2
                hood0 = self.cabFront + c["ws"]
                out.append(self.part("StripeHood" + side, (x, top + 0.004, (hood0 + L / 2) / 2),
                                     (0.22, 0.008, L / 2 - hood0), acc, shadows=False))
                out.append(self.part("StripeRoof" + side, (x, self.roof + 0.004, c["z"]),
                                     (0.22, 0.008, c["len"]), acc, shadows=False))
                boot0 = self.cabBack - c["rw"]
                if boot0 + L / 2 > 0.2:
                    out.append(self.part("StripeBoot" + side, (x, top + 0.004, (boot0 - L / 2) / 2),
                                         (0.22, 0.008, boot0 + L / 2), acc, shadows=False))
        if "band" in ex:
            for side, sx in (("L", -1), ("R", 1)):
                out.append(self.part("Band" + side, (sx * (W / 2 + 0.004), self.ride + self.hb * 0.55, 0),
                                     (0.008, 0.16, L * 0.96), acc, shadows=False))
        if "scoop" in ex:
            z = (self.cabFront + c["ws"] + L / 2) / 2
            out.append(obj("Scoop", pos=(0, top + 0.07, z), euler=(0, 180, 0),
                           components=[renderer(ramp((0.6, 0.14, 0.8), "#17181c"))]))
        if "scoop_roof" in ex:
            out.append(obj("RoofScoop", pos=(0, self.roof + 0.06, c["z"] + 0.1), euler=(0, 180, 0),
                           components=[renderer(ramp((0.36, 0.12, 0.5), acc))]))
        if "lightbar" in ex:
            y = self.roof + 0.08
            z = self.cabFront - 0.15
            out.append(self.part("LightBar", (0, y, z), (self.cabW * 0.9, 0.08, 0.12), TRIM))
            for k in range(4):
                x = (k - 1.5) * self.cabW * 0.2
                out.append(self.part("Lamp%d" % k, (x, y + 0.01, z + 0.065), (0.14, 0.07, 0.02),
                                     HEADLIGHT, material=UNLIT, shadows=False))
        if "mudflaps" in ex:
            for side, sx in (("L", -1), ("R", 1)):
                out.append(self.part("Mudflap" + side, (sx * p["track"] / 2, self.ride * 0.55,
                                                        -p["wb"] / 2 - p["rr"] - 0.08),
                                     (0.3, self.ride * 0.9, 0.02), acc))
        if "exhausts" in ex:
            for side, sx in (("L", -1), ("R", 1)):
                out.append(obj("Exhaust" + side, pos=(sx * W * 0.3, self.ride + 0.08, -L / 2 - 0.08),
                               euler=(90, 0, 0),
                               components=[renderer(cylinder(0.05, 0.2, 8, CHROME))]))
        if "bed" in ex:
            out += self.bed_parts()
        if "bullbar" in ex:
            z = L / 2 + 0.16
            out.append(self.part("BullBar", (0, self.ride + self.hb * 0.55, z), (W * 0.7, 0.06, 0.06),
                                 CHROME if p["kind"] == "pickup" else TRIM))
            for side, sx in (("L", -1), ("R", 1)):
                out.append(self.part("BullBarPost" + side, (sx * W * 0.28, self.ride + self.hb * 0.45, z),
                                     (0.06, self.hb * 0.75, 0.06), TRIM))
        if "spare" in ex:
            out.append(instance("tire/Tire2", name="SpareWheel",
                                pos=(0, self.ride + self.hb * 0.6, -L / 2 - 0.15), euler=(0, 90, 0),
                                scale=p["rr"] / tires.RADIUS * 0.95))
        if "roofrack" in ex:
            out.append(self.part("RoofRack", (0, self.roof + 0.06, c["z"]), (self.cabW * 0.86, 0.04,
                                                                             c["len"] * 0.8), TRIM))
        if "flames" in ex:
            for side, sx in (("L", -1), ("R", 1)):
                for k in range(3):
                    out.append(obj("Flame%s%d" % (side, k),
                                   pos=(sx * (W / 2 + 0.004), self.ride + self.hb * 0.5,
                                        L / 2 - 0.45 - k * 0.32),
                                   euler=(0, 0, 0),
                                   components=[renderer(ramp((0.008, 0.22 - k * 0.05, 0.42), acc),
                                                        shadows=False)]))
        if "rollbar" in ex:
            z = self.cabBack - 0.3
            out += self.hoop("RollBar", z, self.roof + 0.1, self.W * 0.8, TRIM)
        if "sidepods" in ex:
            for side, sx in (("L", -1), ("R", 1)):
                out.append(self.part("Intake" + side, (sx * (W / 2 + 0.005), self.ride + self.hb * 0.55,
                                                       -0.35), (0.012, self.hb * 0.5, 0.8), "#121316"))
        return out

    def hoop(self, name, z, y_top, width, color):
        """A roll hoop: two posts from the body top and a cross bar."""
        h = y_top - self.top
        out = [self.part(name + "Top", (0, y_top, z), (width, 0.07, 0.07), color)]
        for side, sx in (("L", -1), ("R", 1)):
            out.append(self.part(name + side, (sx * width / 2, self.top + h / 2, z), (0.07, h, 0.07), color))
        return out

    def bed_parts(self):
        L, W, top = self.L, self.W, self.top
        bed0 = self.cabBack - self.p["cab"]["rw"] - 0.05
        blen = bed0 + L / 2
        wh = 0.36
        mid = (bed0 - L / 2) / 2
        out = [self.part("BedFloor", (0, top + 0.01, mid), (W - 0.16, 0.02, blen), "#3a3c41")]
        for side, sx in (("L", -1), ("R", 1)):
            out.append(self.paint("BedSide" + side, (sx * (W / 2 - 0.04), top + wh / 2, mid),
                                  (0.08, wh, blen)))
        out.append(self.paint("Tailgate", (0, top + wh / 2, -L / 2 + 0.04), (W - 0.16, wh, 0.08)))
        return out

    def buggy_parts(self):
        c = self.p["cab"]
        out = self.hoop("CageFront", self.cabFront, self.top + c["h"] * 0.85, self.W * 0.72, TRIM)
        out += self.hoop("CageRear", self.cabBack, self.top + c["h"], self.W * 0.78, TRIM)
        y = self.top + c["h"]
        for side, sx in (("L", -1), ("R", 1)):
            out.append(self.part("CageRail" + side, (sx * self.W * 0.37, y - c["h"] * 0.07, c["z"]),
                                 (0.06, 0.06, c["len"] + 0.05), TRIM, euler=(-5, 0, 0)))
        out.append(obj("Cage", layer=8, pos=(0, self.top + c["h"] / 2, c["z"]),
                       components=[box_collider((self.W * 0.75, c["h"], c["len"]))]))
        out.append(self.part("Seat", (-self.W * 0.2, self.top + 0.25, c["z"] - 0.2), (0.45, 0.5, 0.45),
                             "#26282d"))
        out.append(self.part("EngineBlock", (0, self.top + 0.2, -self.L / 2 + 0.45), (0.8, 0.4, 0.7),
                             "#4a4d53"))
        out.append(self.part("Dash", (0, self.top + 0.12, self.cabFront), (self.W * 0.6, 0.24, 0.12),
                             "#26282d"))
        return out

    def racer_body(self):
        """A formula-style single-seater: narrow tub, side pods, open cockpit, two wings."""
        L, W, ride, hb, acc = self.L, self.W, self.ride, self.hb, self.p["accent"]
        tubW = 0.72
        c = self.p["cab"]
        parts = [
            self.paint("Chassis", (0, ride + hb / 2, -0.2), (tubW, hb, L - 1.2), collider=True),
            self.paint("Nose", (0, ride + hb * 0.35, L / 2 - 0.55), (tubW * 0.7, hb * 0.7, 1.1),
                       wedge=True),
            self.paint("EngineCover", (0, ride + hb + 0.14, -0.95), (tubW * 0.8, 0.28, 1.2)),
        ]
        for side, sx in (("L", -1), ("R", 1)):
            # The pods carry colliders too: a body as narrow as the tub alone would have too
            # little roll inertia for its springs.
            parts.append(self.paint("Pod" + side, (sx * (tubW / 2 + 0.28), ride + hb * 0.4, -0.3),
                                    (0.56, hb * 0.8, 1.5), collider=True))
            parts.append(self.part("PodIntake" + side, (sx * (tubW / 2 + 0.28), ride + hb * 0.5, 0.46),
                                   (0.5, hb * 0.5, 0.03), "#121316"))
        parts.append(self.part("Cockpit", (0, ride + hb + 0.005, c["z"]), (tubW * 0.6, 0.01, c["len"]),
                               "#121316"))
        parts.append(self.part("Halo", (0, ride + hb + 0.28, c["z"] - 0.35), (0.5, 0.06, 0.06), TRIM))
        parts.append(self.part("HaloPost", (0, ride + hb + 0.14, c["z"] - 0.35), (0.06, 0.28, 0.06), TRIM))
        parts.append(self.part("Helmet", (0, ride + hb + 0.16, c["z"] - 0.1), (0.26, 0.26, 0.28), "#f2d024"))
        parts.append(self.part("FrontWing", (0, ride * 0.7, L / 2 - 0.15), (W * 0.98, 0.04, 0.42), acc))
        for side, sx in (("L", -1), ("R", 1)):
            parts.append(self.part("FrontPlate" + side, (sx * W * 0.49, ride * 0.7 + 0.08, L / 2 - 0.15),
                                   (0.03, 0.18, 0.46), acc))
        parts += self.spoiler_parts()
        parts.append(self.part("BumperRear", (0, ride + 0.1, -L / 2 + 0.55), (0.4, 0.16, 0.1), TRIM))
        parts.append(self.part("Taillight", (0, ride + 0.2, -L / 2 + 0.5), (0.18, 0.08, 0.03), TAILLIGHT,
                               material=UNLIT, shadows=False))
        # No room at the nose under the wing: the racer shows its plate at the back only.
        parts.append(self.plate("PlateBack", (0, ride + 0.1, -L / 2 + 0.5 - 0.06), back=True))
        return obj("Body", layer=8, children=parts)

    def racer_spoiler(self):
        L, W, top, acc = self.L, self.W, self.top, self.p["accent"]
        z = -L / 2 + 0.35
        h = 0.55
        out = [self.part("Spoiler", (0, top + h, z), (W * 0.8, 0.06, 0.42), acc, euler=(-8, 0, 0)),
               self.part("SpoilerPost", (0, top + h / 2, z), (0.08, h, 0.2), TRIM)]
        for side, sx in (("L", -1), ("R", 1)):
            out.append(self.part("SpoilerPlate" + side, (sx * W * 0.4, top + h, z), (0.03, 0.3, 0.5), acc))
        return out

    # -- running gear ----------------------------------------------------------------------
    def wheels(self):
        p = self.p
        susp = p.get("susp", 0.25)
        mass = p["mass"]
        out = []
        for name, sx, sz in (("FL", -1, 1), ("FR", 1, 1), ("RL", -1, -1), ("RR", 1, -1)):
            r = p["rf"] if sz > 0 else p["rr"]
            # At rest the spring carries a quarter of the car over 35% of its travel, which
            # puts the wheel centre one radius above the ground.
            spring = mass / 4 * 9.81 / (0.35 * susp)
            damper = 0.7 * 2 * math.sqrt(spring * mass / 4)
            mount_y = r + susp * 0.65
            tyre = instance("tire/Tire%d" % p["tire"], scale=[-1, 1, 1] if sx > 0 else None)
            model = obj("Model", pos=(0, -susp * 0.65, 0), scale=r / tires.RADIUS, children=[tyre])
            out.append(obj(name, layer=8, pos=(sx * p["track"] / 2, mount_y, sz * p["wb"] / 2),
                           components=[{"type": "WheelCollider", "radius": num(r), "mass": num(15 + r * 30),
                                        "suspensionDistance": num(susp), "spring": num(round(spring, -2)),
                                        "damper": num(round(damper, -1)),
                                        # Arcade grip: twice the road tyre's pull, so even a
                                        # two-wheel-drive car gets going briskly.
                                        "forwardStiffness": 2,
                                        "model": ref(name + "/Model")}],
                           children=[model]))
        return out

    def steer_model(self):
        c = self.p["cab"]
        if self.p["kind"] == "racer":
            pos = (0, self.top + 0.08, c["z"] + 0.25)
        else:
            front = self.cabFront - 0.25 if c["ws"] > 0 else self.cabFront - 0.2
            pos = (-self.cabW * 0.22, self.top + 0.28, front)
        rim = 0.14 if self.p["kind"] == "racer" else 0.19
        # Turned by the car as the player steers: its parts merge into one group of their own.
        return obj("SteerModel", pos=pos, euler=(-20, 0, 0), components=[{"type": "RenderGroup"}], children=[
            obj("Rim", euler=(90, 0, 0), components=[renderer(cylinder(rim, 0.035, 12, "#1b1c20"))]),
            obj("Spoke", pos=(0, 0, -0.02), components=[renderer(box((rim * 1.9, 0.04, 0.02), "#3b3e45"))]),
            obj("Column", pos=(0, 0, 0.12), euler=(90, 0, 0),
                components=[renderer(cylinder(0.03, 0.22, 6, "#3b3e45"))]),
        ])

    def speed_trail(self):
        return obj("SpeedTrail", pos=(0, self.ride + self.hb * 0.45, -self.L / 2 - 0.15),
                   euler=(0, 180, 0),
                   components=[{"type": "ParticleSystem", "playOnAwake": True, "looping": True,
                                "emission": False, "rateOverTime": 70, "startLifetime": 0.35,
                                "startSpeed": 3, "startSize": 0.55, "startColor": [0.55, 0.85, 1, 0.8],
                                "endColor": [0.2, 0.45, 1, 0], "sizeOverLifetime": [[0, 1], [1, 0.2]],
                                "coneAngle": 6, "shapeRadius": 0.25, "simulationSpace": 1, "blend": 1,
                                "maxParticles": 120}])

    def top_water(self):
        c = self.p["cab"]
        if self.p["kind"] == "racer":
            y, w, l, z = self.top + 0.32, 0.5, 0.6, c["z"]
        else:
            y, w, l, z = self.roof - 0.05, self.cabW * 0.9, c["len"] * 0.9, c["z"]
        return obj("TopWater", tag="TopWater", layer=8, pos=(0, y, z),
                   components=[box_collider((w, 0.1, l))])

    def seat(self):
        """The driver's seat: (x, z) in the car frame and the height of the seated root."""
        c = self.p["cab"]
        if self.p["kind"] == "racer":
            return 0.0, c["z"] - 0.2, self.top - 0.25
        front = self.cabFront - 0.25 if c["ws"] > 0 else self.cabFront - 0.2
        height = self.top - 0.2
        if not self.open:
            height = min(height, self.roof - 1.08)  # the seated driver's head under the roof
        return -self.cabW * 0.22, front - 0.5, height

    def interaction(self):
        """The character's way into the car. The start spot lies on the ground under the
        driver's seat (the character's body is put there and the model lifted onto the seat);
        its trigger volume reaches out to the driver's door. A small start marker at the door,
        four corner waypoints whose chain leads round to the door, all triggers tagged
        "Interractiv" on the ignore-raycast layer, and the car's InteractionCar."""
        W, L = self.W, self.L
        sx, sz, altitude = self.seat()
        door_x = -(W / 2 + 0.45)
        y = 0.9
        corners = [
            ("CheckFL", (-(W / 2 + 0.9), y, L / 2 + 0.7), "InteractionStart"),
            ("CheckFR", (W / 2 + 0.9, y, L / 2 + 0.7), "CheckFL"),
            ("CheckBL", (-(W / 2 + 0.9), y, -L / 2 - 0.7), "InteractionStart"),
            ("CheckBR", (W / 2 + 0.9, y, -L / 2 - 0.7), "CheckBL"),
        ]
        children = [
            obj("InteractionStart", tag="Interractiv", layer=2, pos=(sx, 0, sz),
                components=[box_collider((0.8, 1.8, 1.0), center=(door_x - sx, y, 0), trigger=True)]),
            obj("InteractionSmallStart", tag="Interractiv", layer=2, pos=(-(W / 2 + 0.35), y, sz),
                components=[box_collider((0.35, 1.8, 0.45), trigger=True), {"type": "InterractiveStart"}]),
        ] + [
            obj(n, tag="Interractiv", layer=2, pos=pos,
                components=[box_collider((0.8, 1.8, 0.8), trigger=True),
                            {"type": "InterractiveCheck", "nextCheck": ref("CharacterInteraction/" + nxt)}])
            for n, pos, nxt in corners]
        entry = {"type": "InteractionCar",
                 "interactionStartCollider": ref("CharacterInteraction/InteractionStart"),
                 "checkColliderFL": ref("CharacterInteraction/CheckFL"),
                 "checkColliderFR": ref("CharacterInteraction/CheckFR"),
                 "checkColliderBL": ref("CharacterInteraction/CheckBL"),
                 "checkColliderBR": ref("CharacterInteraction/CheckBR"),
                 "animatorTriggerStart": "GetInCar", "animatorTriggerInterrupt": "GetOutCar",
                 "SteerAltitude": round(altitude, 3), "description": self.p["name"],
                 "isInterruptable": True, "frontLeftDoor": ref("DoorLeft")}
        return obj("CharacterInteraction", layer=2, components=[entry], children=children)

    # -- doors and breakable parts ---------------------------------------------------------
    def door_len(self):
        c = self.p["cab"]
        return min(1.25, c["len"] * 0.75 + c["ws"] * 0.3)

    def door_front(self):
        c = self.p["cab"]
        return self.cabFront + c["ws"] * 0.25

    def door_z(self):
        return self.door_front() - self.door_len() / 2

    def door(self, sx):
        """A door panel on the lower body's side. The left one sits in its holder, which is
        the hinge at the door's front edge; the right one is placed in the car's frame."""
        dl, dh = self.door_len(), self.hb - 0.08
        if sx < 0:
            pos, parent = (0, 0, -dl / 2), self.door_hinge()
        else:
            pos, parent = (self.W / 2 + 0.015, self.ride + self.hb / 2, self.door_front() - dl / 2), (0, 0, 0)
        panel = self.paint("Door", pos, (0.03, dh, dl), parent=parent, key="Door" + ("L" if sx < 0 else "R"))
        panel["children"].append(self.part("Handle", (sx * 0.02, dh * 0.22, -dl * 0.22), (0.02, 0.04, 0.16), TRIM))
        return panel

    def door_hinge(self):
        return (-(self.W / 2 + 0.015), self.ride + self.hb / 2, self.door_front())

    def sides(self):
        W, L, ride = self.W, self.L, self.ride
        bw = W * 0.96
        left_door = []
        if not self.open:
            left_door = [self.door(-1)]
        door_left = obj("DoorLeft", pos=self.door_hinge(),
                        children=left_door or None,
                        components=[{"type": "Animation", "clips": ["anim/clips/DoorIn", "anim/clips/DoorOut"],
                                     "playAutomatically": False}])
        groups = []
        for group, sx in (("PartsLeft", -1), ("PartsRight", 1)):
            parts = []
            for end, sz in (("Front", 1), ("Rear", -1)):
                if self.p["kind"] == "racer" and sz < 0:
                    continue
                parts.append(self.part("BumperCorner" + end, (sx * bw * 0.375, ride + 0.13, sz * (L / 2 + 0.05)),
                                       (bw * 0.25, 0.22, 0.14), TRIM))
            if not self.open:
                c = self.p["cab"]
                parts.append(self.paint("Mirror", (sx * (self.cabW / 2 + 0.13), self.top + 0.14,
                                                   self.cabFront + c["ws"] * 0.2), (0.2, 0.12, 0.1),
                                        key="Mirror" + ("L" if sx < 0 else "R")))
                if sx > 0:
                    parts.append(self.door(1))
            else:
                parts.append(self.part("Nerf", (sx * (W / 2 + 0.02), ride + 0.08, self.p["cab"]["z"]),
                                       (0.06, 0.06, self.p["wb"] * 0.5), TRIM))
            groups.append(obj(group, children=parts))
        return [door_left] + groups

    def sounds(self):
        """Engine, tyres, impacts and horn, heard in 3D around the car; CarSound starts the
        loops only while the car is driven."""
        def source(name, clip, loop=False, volume=1.0):
            c = {"type": "AudioSource", "clip": clip, "playOnAwake": False, "spatialBlend": 1,
                 "rolloff": 1, "minDistance": 8, "maxDistance": 150, "volume": volume}
            if loop:
                c["loop"] = True
            return obj(name, components=[c])
        return obj("Sounds", pos=(0, 0.6, 0), children=[
            source("Engine", "sounds/EngineLoop", loop=True, volume=0.4),
            source("Skid", "sounds/TireScreech", loop=True, volume=0.5),
            source("Crash", "sounds/Crash"),
            source("Horn", "sounds/Horn"),
        ])

    # -- whole prefab ----------------------------------------------------------------------
    def build(self):
        p = self.p
        if p["kind"] == "racer":
            self.spoiler_parts = self.racer_spoiler
        children = [
            # Low and midway: a higher centre of mass rolled the tall and light cars over on
            # landings and nose-dived the buggy off the kickers.
            obj("CenterOfMass", pos=(0, self.ride * 0.6, 0)),
            self.body(),
            self.top_water(),
            *self.wheels(),
            self.steer_model(),
            self.speed_trail(),
            self.interaction(),
            *self.sides(),
            self.sounds(),
        ]
        comps = [
            {"type": "RigidBody", "mass": p["mass"], "drag": 0.05, "angularDrag": 0.5,
             "collisionDetection": 1},
            {"type": "VehicleController", "frontLeft": ref("FL"), "frontRight": ref("FR"),
             "rearLeft": ref("RL"), "rearRight": ref("RR"), "centerOfMass": ref("CenterOfMass"),
             "defaultMaxSpeed": p["cap"], "engineTorque": round(p["torque"] * ARCADE_TORQUE),
             "drive": DRIVE[p["drive"]],
             # Top gear tops out a little past the cap, so every gear is used below it.
             "topSpeed": round(p["cap"] * 1.15)},
        ]
        comps.append(self.car_behaviour(children))
        # The still parts draw as a few merged meshes; wheels and knocked-off parts leave it.
        comps.append({"type": "RenderGroup"})
        comps.append({"type": "CarSound", "engineAudio": ref("Sounds/Engine"),
                      "skidAudio": ref("Sounds/Skid"), "crashAudio": ref("Sounds/Crash"),
                      "hornAudio": ref("Sounds/Horn")})
        # The shadow under the player's car, the flip-over help and the debug speed label.
        comps += [{"type": "Ombre"}, {"type": "FlipHelper"}, {"type": "Speed"}]
        for child in children:
            _on_car_layer(child)
        self.prefab = obj("SmashCar%d" % self.i, layer=8, components=comps, children=children,
                   comment="Car %d \"%s\" (%s), default cap %d km/h; generated by tools/contentgen."
                   % (self.i, p["name"], p["kind"], p["cap"]))
        return self.prefab

    def car_behaviour(self, children):
        """The player's car behaviour, pointed at the steering wheel, the left door, the
        character's triggers and the breakable parts of each side (each gets its part
        behaviour here, so the lists and the parts stay in step)."""
        # An open car's DoorLeft stays empty: the behaviour reads that as "no door".
        comp = {"type": "CarPhysics", "SteerModel": ref("SteerModel"), "DoorLeft": ref("DoorLeft"),
                "goCharacterInterractiveCar": ref("CharacterInteraction"),
                "interactionCar": ref("CharacterInteraction")}
        by_name = {c["name"]: c for c in children if "name" in c}
        for key, group, door in (("destructLeft", "PartsLeft", "DoorLeft"),
                                 ("destructRight", "PartsRight", None)):
            paths = []
            holders = [(door, by_name[door])] if door else []
            holders.append((group, by_name[group]))
            for holder, o in holders:
                for part in o.get("children", []) or []:
                    part.setdefault("components", []).append({"type": "DestructableCarPart"})
                    paths.append(ref("%s/%s" % (holder, part["name"])))
            comp[key] = paths
        return comp


def _on_car_layer(o):
    """Every object of the car is on the cars' layer 8 unless it says otherwise (the
    interaction triggers keep layer 2); tire instances keep their prefab's layers."""
    if "prefab" in o:
        return
    o.setdefault("layer", 8)
    for child in o.get("children", []):
        _on_car_layer(child)


def built_cars():
    """The eleven cars, built (their prefab and painted parts filled in)."""
    out = []
    for i in range(len(CARS)):
        car = Car(i)
        car.build()
        out.append(car)
    return out


def all_cars():
    return {"car/SmashCar%d" % i: car.prefab for i, car in enumerate(built_cars())}


def materials():
    return {body_material(i): {"comment": "Body paint of car %d: white, so the main texture shows "
                                          "true colours; the painter replaces that texture." % i,
                               "shader": "lit", "color": "#ffffff", "mainTexture": paint_texture(i)}
            for i in range(len(CARS))}
