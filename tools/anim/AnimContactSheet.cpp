// stuntline-anim-sheet: renders the character clips on the humanoid rig (offscreen GL) into one
// contact sheet PNG: a row per clip, columns at evenly spaced normalised times, root motion
// applied. Used to look at the procedural clips; the sheet is kept in docs/anim/.
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/RigBinding.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace {

using namespace sl;

// Each cell is also the size of the offscreen back buffer, so a frame is copied into the sheet
// pixel for pixel, without scaling. Ten clips of six columns give a sheet of 1056 x 2080 pixels.
constexpr int kCellW = 176, kCellH = 208, kColumns = 6;
// Rows from top to bottom. A name is both the asset name under anim/clips/ and the key that
// isSeated() and seatLift() test, so renaming a clip can also change its height and whether the
// seat is shown.
const char* kRows[] = {"idle",         "walk",        "run",   "drive_left", "drive_center",
                       "drive_right",  "getin",       "getout", "phonelong", "waiting"};

// One coloured box: the bone is looked up by name in the rig, and the offset is the box's local
// position under that bone.
struct Part {
    const char* bone;
    Vec3 size, offset;
    Color color;
};

// Blocky body parts hung on the bones (limbs run down -Y from their joint).
const Color kSkin{0.93f, 0.74f, 0.6f, 1}, kShirt{0.2f, 0.45f, 0.8f, 1}, kTrousers{0.22f, 0.22f, 0.3f, 1},
    kShoes{0.12f, 0.1f, 0.08f, 1}, kHair{0.3f, 0.2f, 0.12f, 1};
// A bone may appear more than once: Head carries the head, the hair and the nose. Left and right
// limbs share the same numbers because the offsets are relative to their own joint.
const Part kParts[] = {
    {"Hips", {0.32f, 0.16f, 0.2f}, {0, 0, 0}, kTrousers},
    {"Spine", {0.3f, 0.22f, 0.18f}, {0, 0.1f, 0}, kShirt},
    {"Chest", {0.4f, 0.3f, 0.22f}, {0, 0.12f, 0}, kShirt},
    {"Neck", {0.08f, 0.1f, 0.08f}, {0, 0.04f, 0}, kSkin},
    {"Head", {0.21f, 0.25f, 0.23f}, {0, 0.12f, 0}, kSkin},
    {"Head", {0.22f, 0.07f, 0.24f}, {0, 0.25f, -0.01f}, kHair},
    {"Head", {0.05f, 0.05f, 0.05f}, {0, 0.1f, 0.125f}, kSkin},  // nose: shows the facing
    {"UpperArmL", {0.09f, 0.28f, 0.09f}, {0, -0.13f, 0}, kShirt},
    {"UpperArmR", {0.09f, 0.28f, 0.09f}, {0, -0.13f, 0}, kShirt},
    {"LowerArmL", {0.08f, 0.25f, 0.08f}, {0, -0.12f, 0}, kSkin},
    {"LowerArmR", {0.08f, 0.25f, 0.08f}, {0, -0.12f, 0}, kSkin},
    {"HandL", {0.06f, 0.1f, 0.08f}, {0, -0.05f, 0}, kSkin},
    {"HandR", {0.06f, 0.1f, 0.08f}, {0, -0.05f, 0}, kSkin},
    {"UpperLegL", {0.13f, 0.43f, 0.14f}, {0, -0.2f, 0}, kTrousers},
    {"UpperLegR", {0.13f, 0.43f, 0.14f}, {0, -0.2f, 0}, kTrousers},
    {"LowerLegL", {0.11f, 0.42f, 0.11f}, {0, -0.2f, 0}, kTrousers},
    {"LowerLegR", {0.11f, 0.42f, 0.11f}, {0, -0.2f, 0}, kTrousers},
    {"FootL", {0.11f, 0.07f, 0.25f}, {0, -0.02f, 0.06f}, kShoes},
    {"FootR", {0.11f, 0.07f, 0.25f}, {0, -0.02f, 0.06f}, kShoes},
};

// The position is local to the parent. Each box gets a material of its own, so changing one colour
// later cannot tint another box.
GameObject& addBox(Scene& scene, const std::string& name, Transform* parent, Vec3 size, Vec3 pos, Color color) {
    GameObject& go = scene.createObject(name, parent);
    go.transform().setLocalPosition(pos);
    MeshRenderer& r = go.addComponent<MeshRenderer>();
    r.mesh = MeshPrimitives::box(size);
    r.setSharedMaterial(std::make_shared<Material>(ShaderKind::Lit, color));
    return go;
}

// Searching backwards from index 0 can only match at the very start, which makes this a prefix
// test: "drive_left" passes, "getin" does not.
bool isSeated(const std::string& clip) { return clip.rfind("drive_", 0) == 0; }

// The clamp lets callers pass times before or after their ramp: x = -1 gives 0, 0.25 gives about
// 0.156, 0.5 gives 0.5 and 3 gives 1.
float smoothstep(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

// Height the game raises the model to while it enters or leaves the seat (its placement
// routines lift the model during the entry and lower it at the start of the exit).
constexpr float kSeatHeight = 0.45f;
float seatLift(const std::string& clip, float t) {
    if (isSeated(clip)) return kSeatHeight;
    if (clip == "getin") return kSeatHeight * smoothstep((t - 0.8f) / 0.5f);
    if (clip == "getout") return kSeatHeight * (1 - smoothstep(t / 0.5f));
    return 0;
}

}  // namespace

// Exit codes: 0 when the sheet is written, 2 for bad arguments, 3 when the rig or a clip does not
// load, 4 for a graphics or output failure.
int main(int argc, char** argv) {
    std::string content = STUNTLINE_DEFAULT_CONTENT;
    std::string out = "anim_contact_sheet.png";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--content" && i + 1 < argc) content = argv[++i];
        else if (a == "--out" && i + 1 < argc) out = argv[++i];
        else {
            std::fprintf(stderr, "usage: stuntline-anim-sheet [--content DIR] [--out FILE.png]\n");
            return 2;
        }
    }
    // The final 0 keeps a driver already chosen in the environment. This has to come before the
    // renderer is created, since SDL reads the variable when its video side starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    EngineOptions options;
    options.contentRoot = content;
    options.headless = true;
    Engine engine(options);
    RendererOptions ro;
    ro.backend = RenderBackend::Offscreen;
    ro.width = kCellW;
    ro.height = kCellH;
    ro.vsync = false;
    ro.msaaSamples = 4;
    Renderer& renderer = engine.addSystem(std::make_unique<Renderer>(engine, ro));
    engine.addSystem(std::make_unique<AnimationSystem>(engine));
    if (!renderer.hasGl()) {
        std::fprintf(stderr, "stuntline-anim-sheet: no OpenGL context\n");
        return 4;
    }

    Scene& scene = engine.scene();
    GameObject& cam = scene.createObject("Camera");
    cam.setTag("MainCamera");
    // The nose box lies on +Z, so a camera at positive X and Z sees the front and one side of an
    // unrotated character.
    cam.transform().setPosition({2.3f, 1.55f, 3.1f});
    cam.transform().lookAt({0.1f, 0.8f, 0});
    Camera& camera = cam.addComponent<Camera>();
    camera.fieldOfView = 42;
    camera.clearFlags = CameraClear::SolidColor;
    camera.backgroundColor = {0.82f, 0.86f, 0.9f, 1};
    GameObject& sun = scene.createObject("Sun");
    sun.transform().setEulerAngles({50, -35, 0});
    sun.addComponent<Light>();
    addBox(scene, "Ground", nullptr, {6, 0.02f, 6}, {0, -0.01f, 0}, {0.55f, 0.6f, 0.5f, 1});
    // The backrest and the wheel are children of the seat, so the single setPosition() made for
    // each row moves all three together.
    GameObject& seat = addBox(scene, "Seat", nullptr, {0.5f, 0.08f, 0.5f}, {0, -0.04f, 0}, {0.35f, 0.15f, 0.12f, 1});
    addBox(scene, "Back", &seat.transform(), {0.5f, 0.6f, 0.08f}, {0, 0.3f, -0.27f}, {0.35f, 0.15f, 0.12f, 1});
    GameObject& wheel = scene.createObject("Wheel", &seat.transform());
    wheel.transform().setLocalPosition({0, 0.55f, 0.52f});
    wheel.transform().setLocalEulerAngles({-65, 0, 0});
    MeshRenderer& wr = wheel.addComponent<MeshRenderer>();
    wr.mesh = MeshPrimitives::cylinder(0.17f, 0.03f, 20);
    wr.setSharedMaterial(std::make_shared<Material>(ShaderKind::Lit, Color{0.1f, 0.1f, 0.1f, 1}));

    std::string error;
    auto prefab = engine.resources().loadPrefab("character/HumanoidRig", error);
    if (!prefab) {
        std::fprintf(stderr, "stuntline-anim-sheet: %s\n", error.c_str());
        return 3;
    }
    GameObject& rig = sl::instantiate(scene, *prefab);
    // A bone missing from the rig only loses its box; the run goes on. The boxes are children of
    // the bones, so posing the skeleton carries them along.
    for (const Part& p : kParts)
        if (Transform* bone = RigBinding::resolve(rig.transform(), p.bone))
            addBox(scene, std::string(p.bone) + "Visual", bone, p.size, p.offset, p.color);

    const int rows = int(std::size(kRows));
    Image sheet(kCellW * kColumns, kCellH * rows, 3);
    // Runs on across all rows instead of restarting with each clip: the 60 frames take it from
    // 0.02 to 1.2 s.
    double now = 0;
    for (int row = 0; row < rows; ++row) {
        auto clip = engine.resources().loadAsset<AnimationClip>(std::string("anim/clips/") + kRows[row], error);
        if (!clip) {
            std::fprintf(stderr, "stuntline-anim-sheet: %s\n", error.c_str());
            return 3;
        }
        // The seat shows where the driving and the entry and exit clips put the character:
        // at the root for the seated poses, 0.45 m to the right of the door for the entry.
        std::string name = kRows[row];
        bool inCar = isSeated(name) || name == "getin" || name == "getout";
        seat.setActive(inCar);
        float seatX = name == "getin" ? 0.45f : 0.0f;
        // Half of the seat's 0.08 m thickness is taken off, so that a box centred on its position
        // has its top at 0.45 m, the height seatLift() gives a seated root.
        seat.transform().setPosition({seatX, kSeatHeight - 0.04f, 0});
        RigBinding binding;
        binding.bind(rig.transform(), *clip);
        for (int col = 0; col < kColumns; ++col) {
            // A loop's end is the same pose as its start, so its columns stop one step short;
            // other clips include their last pose. For a 1.2 s clip the step is 0.2 s (last column
            // at 1.0) when looping and 0.24 s (last at 1.2) otherwise.
            float t = clip->length * float(col) / float(clip->loop ? kColumns : kColumns - 1);
            // The root is set from the clip time alone in every column, so no movement accumulates
            // from the previous column or row.
            rig.transform().setPositionAndRotation(Vec3(0, seatLift(name, t), 0) + clip->rootPositionAt(t),
                                                   clip->rootRotationAt(t));
            PoseBlend& pose = binding.pose();
            pose.begin();
            pose.add(clip.get(), t, 1);
            pose.end();
            binding.apply();
            now += 0.02;
            // The time step is zero: the pose shown is picked by t, while only the absolute time
            // moves on.
            engine.frame(0.0f, now);
            Image cell;
            if (!renderer.readBackBuffer(cell)) {
                std::fprintf(stderr, "stuntline-anim-sheet: cannot read the frame back\n");
                return 4;
            }
            // Sheet rows run top to bottom; images are stored bottom row first.
            int y0 = (rows - 1 - row) * kCellH;
            // With ten rows, row 0 starts at y = 1872 and the last row at y = 0.
            for (int y = 0; y < kCellH; ++y)
                for (int x = 0; x < kCellW; ++x) {
                    const uint8_t* s = cell.at(x, y);
                    uint8_t* d = sheet.at(col * kCellW + x, y0 + y);
                    // Draws a one pixel grey line on the left and bottom of each cell to separate
                    // the poses.
                    bool edge = x == 0 || y == 0;
                    for (int c = 0; c < 3; ++c) d[c] = edge ? 90 : s[c];
                }
        }
        // The same rig instance serves every row, so this clip's binding is ended before the next
        // one is bound.
        binding.restore();
    }
    if (!sheet.savePng(out)) return 4;
    std::printf("wrote %s (%d clips x %d frames)\n", out.c_str(), rows, kColumns);
    return 0;
}
