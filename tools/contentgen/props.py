"""Scenery props that move: a windmill, turning and swinging signs, a rescue helicopter with a
winch ladder and emergency lights, a light column, blinking warning lamps, pulsing lights, the
car's fake shadow, and the debug panels. Each is a prefab of its own; the hand-written scenes
instance them where a player meets them."""

from common import LIT, UNLIT, box, cylinder, obj, plane, ref, renderer, box_collider

SHADOW = "materials/props/Shadow"
GLOW = "materials/props/Glow"
SIGN = "materials/props/Sign"


def materials():
    return {
        SHADOW: {"comment": "The fake shadow under the player's car: a soft dark patch.",
                 "shader": "transparent", "color": [0, 0, 0, 0.42]},
        GLOW: {"comment": "Light rings of the beacon column.", "shader": "additive",
               "color": [1, 0.75, 0.2, 0.8]},
        SIGN: {"comment": "Turning signs; the warning lamp and pulses tint their own copies.",
               "shader": "lit", "color": "#ffffff"},
    }


def part(name, mesh, pos=None, euler=None, material=LIT, collider=None, children=None, components=None):
    comps = [renderer(mesh, material)]
    if collider:
        comps.append(collider)
    comps.extend(components or [])
    return obj(name, pos=pos, euler=euler, components=comps, children=children)


def windmill():
    """A mill: the sails turn about the cap's forward axis (Muehlenrad)."""
    sails = []
    for i in range(4):
        sails.append(obj("Arm%d" % i, euler=(0, 0, 90 * i), children=[
            part("Blade", box((1.1, 7, 0.1), "#efe9da"), pos=(0.45, 4, 0)),
            part("Spar", box((0.18, 8, 0.18), "#6b4a2c"), pos=(0, 4, 0))]))
    return obj("Windmill", children=[
        part("Tower", cylinder(2.6, 12, 10, "#d8cdb8", top_radius=1.8), pos=(0, 6, 0),
             collider=box_collider((4.4, 12, 4.4))),
        part("Cap", box((3.4, 2.4, 4), "#8a3b2a"), pos=(0, 13, 0)),
        obj("Sails", pos=(0, 13, -2.2), components=[{"type": "Muehlenrad"}],
            children=[part("Hub", cylinder(0.5, 0.6, 8, "#4a3a2a"), euler=(90, 0, 0))] + sails),
    ], comment="A windmill whose sails turn at 50 degrees a second.")


def rotating_sign():
    """A sign on a pole turning about the vertical (Rotate), lit like a billboard."""
    return obj("RotatingSign", children=[
        part("Pole", cylinder(0.18, 8, 8, "#9a9a9a"), pos=(0, 4, 0), collider=box_collider((0.4, 8, 0.4))),
        obj("Board", pos=(0, 9, 0), components=[{"type": "Rotate"}], children=[
            part("Face", box((5, 2.2, 0.25), "#f2b33d"), material=SIGN),
            part("StripeA", box((4.4, 0.35, 0.28), "#d6402c"), pos=(0, 0.55, 0)),
            part("StripeB", box((4.4, 0.35, 0.28), "#2f6fd6"), pos=(0, -0.55, 0))]),
    ], comment="A sign turning at 100 degrees a second on top of its pole.")


def swing_sign():
    """A hanging board swinging left and right about its chains (SinRotate)."""
    return obj("SwingSign", children=[
        part("Post", box((0.3, 7, 0.3), "#5a5a5a"), pos=(0, 3.5, 0), collider=box_collider((0.3, 7, 0.3))),
        part("Arm", box((0.2, 0.2, 3), "#5a5a5a"), pos=(0, 6.9, 1.4)),
        obj("Hanger", pos=(0, 6.8, 2.6), components=[{"type": "SinRotate", "HzX": 1.3, "DistX": 25}], children=[
            part("Board", box((2.8, 1.4, 0.12), "#2b9e6a"), pos=(0, -1.2, 0), material=SIGN),
            part("Chain", box((0.05, 0.5, 0.05), "#333333"), pos=(0, -0.25, 0))]),
    ], comment="A board on a gallows arm swinging 25 degrees either side.")


def ladder_segment():
    """One rung of the winch ladder: kinematic while at the winch, then it hangs by its hinge."""
    return obj("LadderSegment", components=[
        {"type": "RigidBody", "mass": 4, "isKinematic": True, "drag": 0.4, "angularDrag": 2},
        box_collider((0.7, 0.45, 0.06), center=(0, -0.225, 0)),
        {"type": "HingeJoint", "axis": [1, 0, 0]},
    ], children=[
        part("RopeL", box((0.04, 0.47, 0.04), "#c9a66b"), pos=(-0.33, -0.225, 0)),
        part("RopeR", box((0.04, 0.47, 0.04), "#c9a66b"), pos=(0.33, -0.225, 0)),
        part("Rung", box((0.7, 0.05, 0.05), "#7a5230"), pos=(0, -0.4, 0)),
    ], comment="One segment of the rescue helicopter's winch ladder.")


def flare(name, pos, color):
    return obj(name, pos=pos, components=[{"type": "LensFlare", "brightness": 0.3, "color": color}])


def helicopter(with_ladder=True):
    """A hovering rescue helicopter: rotors, emergency lights and, below the winch arm, a
    ladder it lets down at start."""
    body = [
        part("Cabin", box((2.2, 2, 4.6), "#d8342c"), pos=(0, 0, 0)),
        part("Nose", box((2, 1.4, 1.2), "#e8e8e8"), pos=(0, -0.2, 2.8)),
        part("Boom", box((0.5, 0.6, 5), "#d8342c"), pos=(0, 0.3, -4.6)),
        part("Fin", box((0.15, 1.6, 0.9), "#d8342c"), pos=(0, 1.1, -6.9)),
        part("SkidL", box((0.12, 0.12, 4), "#333333"), pos=(-1.1, -1.4, 0)),
        part("SkidR", box((0.12, 0.12, 4), "#333333"), pos=(1.1, -1.4, 0)),
        part("WinchArm", box((1.4, 0.15, 0.15), "#555555"), pos=(1.6, 0.6, 0.5)),
        obj("PlayerLadder", pos=(2.25, 0.5, 0.5)),
        obj("MainRotor", pos=(0, 1.3, 0), components=[{"type": "RotateY"}], children=[
            part("BladeA", box((11, 0.06, 0.35), "#222222")),
            part("BladeB", box((0.35, 0.06, 11), "#222222"))]),
        obj("TailRotor", pos=(0.3, 0.9, -6.9),
            components=[{"type": "RotationModel", "direction": [1, 0, 0], "speed": 1200}],
            children=[part("Blade", box((0.05, 1.8, 0.2), "#222222"))]),
        obj("Lights", components=[{"type": "Gyrophare", "red": ref("Body/Lights/Red"), "red2": ref("Body/Lights/Red2"),
                                   "white": ref("Body/Lights/White"), "white2": ref("Body/Lights/White2"),
                                   "blue": ref("Body/Lights/Blue"), "blue2": ref("Body/Lights/Blue2"),
                                   "MaxBright": 0.3}],
            children=[flare("Red", (-0.8, 1.05, 1.5), [1, 0.15, 0.1, 1]),
                      flare("Red2", (0.8, 1.05, 1.5), [1, 0.15, 0.1, 1]),
                      flare("White", (0, -1.1, 3.3), [1, 1, 1, 1]),
                      flare("White2", (0, 1.2, -6.9), [1, 1, 1, 1]),
                      flare("Blue", (-0.8, 1.05, -1.5), [0.2, 0.4, 1, 1]),
                      flare("Blue2", (0.8, 1.05, -1.5), [0.2, 0.4, 1, 1])]),
    ]
    children = [obj("Body", components=[{"type": "SinRotate", "HzX": 0.35, "DistX": 8}], children=body)]
    if with_ladder:
        children.append(obj("Ladder", components=[
            {"type": "Ladder", "LadderRigged": "props/LadderSegment", "MaxLadders": 16, "MaxSpeed": 0.02,
             "AccSpeed": 2, "lowerAtStart": True,
             "treuilDebut": ref("Ladder/WinchSound"), "treuilFin": ref("Ladder/WinchStopSound")}],
            children=[
                obj("WinchSound", components=[{"type": "AudioSource", "clip": "sounds/WinchLoop", "loop": True,
                                               "playOnAwake": False, "spatialBlend": 1, "rolloff": 1,
                                               "minDistance": 10, "maxDistance": 120}]),
                obj("WinchStopSound", components=[{"type": "AudioSource", "clip": "sounds/WinchStop",
                                                   "playOnAwake": False, "spatialBlend": 1, "rolloff": 1,
                                                   "minDistance": 10, "maxDistance": 120}])]))
    return obj("Helicopter", children=children,
               comment="A rescue helicopter hovering with its rotors turning and its lights flashing; "
                       "the scene names its winch point \"PlayerLadder\" for the ladder.")


def beacon_column():
    """A column of glowing rings flowing down (Beacon) over a finish or checkpoint."""
    rings = [obj("Ring%d" % i, pos=(0, 2.5 * i + 0.5, 0), components=[
        renderer(cylinder(3.2, 0.25, 16, "#ffffff", top_radius=3.2), GLOW, shadows=False),
        {"type": "BeaconRing"}]) for i in range(6)]
    return obj("BeaconColumn", components=[{"type": "Beacon", "minY": 0, "maxY": 15, "Speed": 3}],
               children=rings, comment="Six rings of light sinking without end.")


def warning_lamp():
    """A blinking amber lamp on a short post (Clignote)."""
    return obj("WarningLamp", children=[
        part("Post", box((0.15, 1.6, 0.15), "#444444"), pos=(0, 0.8, 0)),
        part("Lamp", box((0.4, 0.3, 0.4), "#ffffff"), pos=(0, 1.75, 0), material=SIGN,
             components=[{"type": "Clignote", "colorWarn": [1, 0.55, 0.05, 1]}]),
    ], comment="Amber for 1 s, white for 0.6 s, over and over.")


def pulse_light():
    """A lamp that pulses between two colours (ColorLerp)."""
    return obj("PulseLight", children=[
        part("Lamp", box((0.6, 0.6, 0.6), "#ffffff"), material=SIGN,
             components=[{"type": "ColorLerp", "col1": [0.9, 0.9, 0.9, 1], "col2": [0.1, 0.9, 0.2, 1], "Hz": 3}]),
    ], comment="Green pulses on the start gate.")


def ombre_plane():
    """The fake shadow the player's car keeps under itself (Ombre finds it by name)."""
    return obj("OmbrePlane", components=[renderer(plane((2.4, 4.6)), SHADOW, shadows=False)],
               comment="Moved by the player's car every frame; out of sight at the origin otherwise.")


# Behaviours that move their object against its parent: what sits under one turns with it.
MOVERS = {"Muehlenrad", "Rotate", "RotateY", "RotationModel", "SinRotate", "RigidBody"}


def grouped(o):
    """Adds a RenderGroup to the prop's root and to each moving sub-assembly, so the parts
    that hold still together draw as a few merged meshes (a turning rotor stays one draw)."""
    def walk(node, is_root):
        kinds = {c.get("type") for c in node.get("components", [])}
        if node.get("children") and (is_root or kinds & MOVERS):
            node.setdefault("components", []).append({"type": "RenderGroup"})
        for child in node.get("children", []) or []:
            walk(child, False)
    walk(o, True)
    return o


def all_props():
    return {name: grouped(prop) for name, prop in _props().items()}


def _props():
    return {
        "props/Windmill": windmill(),
        "props/RotatingSign": rotating_sign(),
        "props/SwingSign": swing_sign(),
        "props/LadderSegment": ladder_segment(),
        "props/Helicopter": helicopter(True),
        "props/MenuHelicopter": dict(helicopter(False), name="MenuHelicopter"),
        "props/BeaconColumn": beacon_column(),
        "props/WarningLamp": warning_lamp(),
        "props/PulseLight": pulse_light(),
        "props/OmbrePlane": ombre_plane(),
    }
