"""The four on-foot characters "character/Character0".."character/Character3" on the humanoid
rig (content/resources/character/HumanoidRig.json), and the blood effects.

Character tree (layer 12 throughout):

  CharacterN           root: the object the race and free mode spawn and name "Character"
    Body               the physics body: RigidBody (upright), capsule, Character,
                       CharacterInteraction, CharacterSteer
    Model              the animated model: Animator, AnimatorMovement, AnimatorEvents,
                       IKController, RagdollController, FootStepController and its source
      Hips ...         the rig's bones, each with its low-poly parts; eleven of them carry a
                       kinematic RigidBody, a trigger collider, a cone or hinge joint to the
                       parent bone and BloodPart until the ragdoll takes over

Each character has its own build and colours; every bone name and path is the rig's, so the
clips play on all of them."""

import json

from common import CONTENT, box, box_collider, capsule_collider, obj, ref, renderer, vec

LAYER = 12

SKIN = ["#e0b08c", "#c68a62", "#8d5a3b", "#f1c9a5"]

# name, shirt, trousers, shoes, hair, hair kind, build (shoulder, girth), hurt voice
LOOKS = [
    {"name": "Jack", "shirt": "#2f6fb8", "pants": "#2b3446", "shoes": "#3a2a20", "hair": "#3b2718",
     "hairKind": "short", "shoulder": 1.0, "girth": 1.0, "skin": 0, "male": True},
    {"name": "Lena", "shirt": "#d2384a", "pants": "#24252b", "shoes": "#f2f2f2", "hair": "#d9b35c",
     "hairKind": "long", "shoulder": 0.88, "girth": 0.9, "skin": 3, "male": False},
    {"name": "Marco", "shirt": "#f08a1c", "pants": "#f08a1c", "shoes": "#202020", "hair": "#1b1b1b",
     "hairKind": "cap", "shoulder": 1.1, "girth": 1.12, "skin": 1, "male": True},
    {"name": "Aya", "shirt": "#2e9e6a", "pants": "#5a4a8a", "shoes": "#30303a", "hair": "#141414",
     "hairKind": "bun", "shoulder": 0.9, "girth": 0.92, "skin": 2, "male": False},
]

# Ragdoll: bone -> (mass, collider, joint). Colliders in the bone's frame; joints tie the bone
# to the nearest ragdoll ancestor at the bone's own origin.
RAGDOLL = {
    "Hips": (12, ("box", (0.32, 0.22, 0.2), (0, 0, 0)), None),
    "Chest": (15, ("box", (0.38, 0.44, 0.22), (0, -0.02, 0)),
              ("cone", {"anchor": [0, -0.2, 0], "axis": [0, 1, 0], "twistLimit": 15,
                        "swing1Limit": 25, "swing2Limit": 20})),
    "Head": (5, ("box", (0.22, 0.26, 0.24), (0, 0.12, 0)),
             ("cone", {"anchor": [0, -0.1, 0], "axis": [0, 1, 0], "twistLimit": 40,
                       "swing1Limit": 30, "swing2Limit": 30})),
    "UpperArmL": (2, ("capsule", 0.055, 0.3, (0, -0.14, 0)),
                  ("cone", {"axis": [0, -1, 0], "twistLimit": 40, "swing1Limit": 80, "swing2Limit": 70})),
    "UpperArmR": (2, ("capsule", 0.055, 0.3, (0, -0.14, 0)),
                  ("cone", {"axis": [0, -1, 0], "twistLimit": 40, "swing1Limit": 80, "swing2Limit": 70})),
    "LowerArmL": (1.5, ("capsule", 0.05, 0.38, (0, -0.17, 0)),
                  ("hinge", {"axis": [1, 0, 0], "useLimits": True, "minLimit": -130, "maxLimit": 130})),
    "LowerArmR": (1.5, ("capsule", 0.05, 0.38, (0, -0.17, 0)),
                  ("hinge", {"axis": [1, 0, 0], "useLimits": True, "minLimit": -130, "maxLimit": 130})),
    "UpperLegL": (7, ("capsule", 0.075, 0.46, (0, -0.21, 0)),
                  ("cone", {"axis": [0, -1, 0], "twistLimit": 20, "swing1Limit": 70, "swing2Limit": 35})),
    "UpperLegR": (7, ("capsule", 0.075, 0.46, (0, -0.21, 0)),
                  ("cone", {"axis": [0, -1, 0], "twistLimit": 20, "swing1Limit": 70, "swing2Limit": 35})),
    "LowerLegL": (4, ("capsule", 0.065, 0.5, (0, -0.23, 0.02)),
                  ("hinge", {"axis": [1, 0, 0], "useLimits": True, "minLimit": -130, "maxLimit": 130})),
    "LowerLegR": (4, ("capsule", 0.065, 0.5, (0, -0.23, 0.02)),
                  ("hinge", {"axis": [1, 0, 0], "useLimits": True, "minLimit": -130, "maxLimit": 130})),
}


def rig():
    return json.loads((CONTENT / "resources/character/HumanoidRig.json").read_text())


def part(name, pos, size, color):
    return obj(name, pos=pos, layer=LAYER, components=[renderer(box(size, color))])


def bone_parts(bone, look):
    """The visible pieces hung on one bone."""
    s, g = look["shoulder"], look["girth"]
    skin, shirt, pants, shoes, hair = SKIN[look["skin"]], look["shirt"], look["pants"], look["shoes"], look["hair"]
    side = -1 if bone.endswith("L") else 1
    if bone == "Hips":
        return [part("Pelvis", (0, 0, 0), (0.32 * g, 0.2, 0.2 * g), pants)]
    if bone == "Spine":
        return [part("Belly", (0, 0.1, 0), (0.31 * g, 0.22, 0.19 * g), shirt)]
    if bone == "Chest":
        out = [part("Torso", (0, 0.08, 0), (0.36 * s, 0.3, 0.22 * g), shirt)]
        if look["name"] == "Marco":  # overalls: a bib over the shirt
            out.append(part("Bib", (0, 0.05, 0.115 * g), (0.2, 0.2, 0.02), "#c46e12"))
        return out
    if bone == "Neck":
        return [part("NeckSkin", (0, 0.04, 0), (0.09, 0.1, 0.09), skin)]
    if bone == "Head":
        out = [part("Face", (0, 0.12, 0), (0.2, 0.24, 0.22), skin),
               part("EyeL", (-0.045, 0.14, 0.111), (0.035, 0.025, 0.01), "#1a1a1a"),
               part("EyeR", (0.045, 0.14, 0.111), (0.035, 0.025, 0.01), "#1a1a1a")]
        kind = look["hairKind"]
        if kind == "short":
            out.append(part("Hair", (0, 0.235, -0.01), (0.21, 0.05, 0.23), hair))
        elif kind == "long":
            out += [part("Hair", (0, 0.235, -0.01), (0.22, 0.05, 0.24), hair),
                    part("HairBack", (0, 0.08, -0.115), (0.22, 0.3, 0.04), hair)]
        elif kind == "cap":
            out += [part("Cap", (0, 0.245, 0), (0.22, 0.06, 0.23), "#1f4fa0"),
                    part("Peak", (0, 0.225, 0.15), (0.2, 0.02, 0.1), "#1f4fa0")]
        else:
            out += [part("Hair", (0, 0.235, -0.01), (0.21, 0.05, 0.23), hair),
                    part("Bun", (0, 0.22, -0.13), (0.09, 0.09, 0.07), hair)]
        return out
    if bone.startswith("UpperArm"):
        return [part("Sleeve", (side * 0.01, -0.13, 0), (0.1 * g, 0.28, 0.1 * g), shirt)]
    if bone.startswith("LowerArm"):
        sleeve = shirt if look["name"] in ("Marco", "Aya") else skin
        return [part("Forearm", (0, -0.12, 0), (0.08, 0.25, 0.08), sleeve)]
    if bone.startswith("Hand"):
        return [part("Palm", (0, -0.05, 0), (0.07, 0.1, 0.045), skin)]
    if bone.startswith("UpperLeg"):
        return [part("Thigh", (0, -0.21, 0), (0.14 * g, 0.44, 0.15 * g), pants)]
    if bone.startswith("LowerLeg"):
        return [part("Shin", (0, -0.21, 0), (0.12 * g, 0.42, 0.12 * g), pants)]
    if bone.startswith("Foot"):
        return [part("Shoe", (0, -0.02, 0.05), (0.1, 0.07, 0.25), shoes)]
    return []


def ragdoll_ancestor(path):
    """The nearest ancestor of a bone path that has a body in the ragdoll."""
    parts = path.split("/")[:-1]
    while parts:
        if parts[-1] in RAGDOLL:
            return "/".join(parts)
        parts.pop()
    return None


def ragdoll_components(bone, path):
    mass, shape, joint = RAGDOLL[bone]
    comps = [{"type": "RigidBody", "mass": mass, "isKinematic": True, "drag": 0.05,
              "angularDrag": 0.5}]
    if shape[0] == "box":
        comps.append(box_collider(shape[1], center=shape[2], trigger=True))
    else:
        c = capsule_collider(shape[1], shape[2], center=shape[3])
        c["isTrigger"] = True
        comps.append(c)
    if joint:
        kind, fields = joint
        j = {"type": "ConeJoint" if kind == "cone" else "HingeJoint",
             "connectedBody": ref("Model/" + ragdoll_ancestor(path))}
        j.update(fields)
        comps.append(j)
    comps.append({"type": "BloodPart"})
    return comps


def bone_tree(node, look, parent_path="", ragdoll=True):
    name = node["name"]
    path = parent_path + "/" + name if parent_path else name
    pos = node.get("transform", {}).get("position", [0, 0, 0])
    comps = ragdoll_components(name, path) if ragdoll and name in RAGDOLL else None
    children = bone_parts(name, look) + [bone_tree(c, look, path, ragdoll) for c in node.get("children", [])]
    return obj(name, pos=pos, layer=LAYER, components=comps, children=children)


def character(i):
    look = LOOKS[i]
    bones = [bone_tree(b, look) for b in rig()["children"]]
    body = obj("Body", layer=LAYER, components=[
        {"type": "RigidBody", "mass": 70, "freezeRotation": True, "angularDrag": 0},
        dict(capsule_collider(0.28, 1.8, center=(0, 0.9, 0)), friction=0),
        {"type": "Character", "speedSpeedLerp": 0.2, "speedAngleLerp": 6, "CharacterSpeed": 1,
         "isMale": look["male"], "animator": ref("Model")},
        {"type": "CharacterInteraction"},
        {"type": "CharacterSteer", "speedSteerLerp": 0.1},
    ])
    model = obj("Model", layer=LAYER, components=[
        {"type": "Animator", "controller": "anim/controllers/Character"},
        {"type": "AnimatorMovement", "animator": ref("Model")},
        {"type": "AnimatorEvents"},
        {"type": "IKController"},
        {"type": "RagdollController", "Hips": ref("Model/Hips")},
        {"type": "AudioSource", "playOnAwake": False, "spatialBlend": 1, "volume": 0.6,
         "minDistance": 2, "maxDistance": 30},
        {"type": "FootStepController",
         "dirtSounds": ["sounds/FootstepDirt%d" % k for k in range(1, 5)],
         "legs": ref("Model"), "animator": ref("Model"), "character": ref("Body")},
    ], children=bones)
    return obj("Character%d" % i, layer=LAYER, children=[body, model],
               comment="Character %d \"%s\" on the humanoid rig; generated by tools/contentgen."
               % (i, look["name"]))


def menu_figure(i):
    """The model of character i alone, for the screens that show the player's character (the
    menu's plinth, the garage's corner): the rig, its parts and the animator, with no body,
    no ragdoll and no controls. It idles, and now and then takes a phone call (ManAnimMenu)."""
    look = LOOKS[i]
    bones = [bone_tree(b, look, ragdoll=False) for b in rig()["children"]]
    model = obj("Model", layer=LAYER, components=[{"type": "Animator", "controller": "anim/controllers/Character"}],
                children=bones)
    return obj("MenuFigure%d" % i, layer=LAYER, components=[{"type": "ManAnimMenu"}], children=[model],
               comment="Character %d \"%s\" as a figure to look at; generated by tools/contentgen."
               % (i, look["name"]))


def blood(name, color, dark):
    """A spray of drops that falls and fades, then removes itself."""
    return obj(name, components=[
        {"type": "ParticleSystem", "playOnAwake": True, "looping": False, "duration": 0.4,
         "rateOverTime": 0, "bursts": [[0, 40]], "startLifetime": 0.8,
         "startSpeed": 3, "startSize": 0.24, "startColor": color, "endColor": dark,
         "sizeOverLifetime": [[0, 1], [1, 0.6]], "gravityModifier": 1, "coneAngle": 70,
         "shapeRadius": 0.05, "simulationSpace": 1, "maxParticles": 48},
        {"type": "DestroyTime", "timeDestroy": 1.5}],
        euler=(-90, 0, 0))


def blood_controller():
    """The scene's one BloodController: the death cry, the hit sounds and the blood effects."""
    return obj("Blood", components=[
        {"type": "AudioSource", "playOnAwake": False, "spatialBlend": 0, "volume": 0.9},
        {"type": "BloodController", "audioHurtM": ["sounds/HurtM1", "sounds/HurtM2"],
         "audioHurtF": ["sounds/HurtF1", "sounds/HurtF2"],
         "audioHit": ["sounds/BodyHit1", "sounds/BodyHit2", "sounds/BodyHit3"],
         "effectBlood": "effects/BloodRed", "effectBloodGreen": "effects/BloodGreen"}])


def files():
    out = {"resources/character/Character%d.json" % i: character(i) for i in range(len(LOOKS))}
    out.update({"resources/character/MenuFigure%d.json" % i: menu_figure(i) for i in range(len(LOOKS))})
    out["resources/effects/BloodRed.json"] = blood("BloodRed", [0.75, 0.02, 0.02, 1], [0.35, 0, 0, 0])
    out["resources/effects/BloodGreen.json"] = blood("BloodGreen", [0.2, 0.8, 0.1, 1], [0.05, 0.35, 0, 0])
    out["resources/character/Blood.json"] = blood_controller()
    return out
