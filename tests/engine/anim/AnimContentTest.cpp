// The shipped rig, clips and controllers: they load, fit the rig, loop cleanly, and the
// character's controller plays the get-in / get-out cycle the interaction code relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/RigBinding.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"

namespace sl {

// Stands in for the character's event receiver.
class AnimInteractionProbe : public Behaviour {
public:
    // Handler names in order of arrival, so a test can check both which events came and their
    // sequence.
    std::vector<std::string> heard;
    void PlayInteractionAudio() { heard.push_back("PlayInteractionAudio"); }
    void StartInteraction() { heard.push_back("StartInteraction"); }
    void RetrieveControlToCharacter() { heard.push_back("RetrieveControlToCharacter"); }
};

SL_REGISTER_COMPONENT(AnimInteractionProbe) {
    t.handler("PlayInteractionAudio", &AnimInteractionProbe::PlayInteractionAudio)
        .handler("StartInteraction", &AnimInteractionProbe::StartInteraction)
        .handler("RetrieveControlToCharacter", &AnimInteractionProbe::RetrieveControlToCharacter);
}

namespace {

namespace fs = std::filesystem;

// Runs a headless engine on the shipped content, with the animation system added before a test
// body starts. The helpers load clips, build rigs and step frames against one shared clock.
class AnimContentTest : public ::testing::Test {
protected:
    AnimContentTest() : engine(options()) { engine.addSystem(std::make_unique<AnimationSystem>(engine)); }
    static EngineOptions options() {
        EngineOptions o;
        o.contentRoot = STUNTLINE_SOURCE_DIR "/content";
        o.headless = true;
        return o;
    }

    // Resource paths of every file in content/anim/<folder>.
    std::vector<std::string> paths(const std::string& folder) {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(fs::path(STUNTLINE_SOURCE_DIR "/content/anim") / folder))
            if (e.path().extension() == ".json") out.push_back("anim/" + folder + "/" + e.path().stem().string());
        // Directory iteration has no specified order; sorting keeps the order of checks the same
        // on each machine.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Takes the bare clip name, without the folder. A failed load is recorded but does not end the
    // test, so the result can be null.
    std::shared_ptr<AnimationClip> clip(const std::string& name) {
        std::string error;
        auto c = engine.resources().loadAsset<AnimationClip>("anim/clips/" + name, error);
        EXPECT_TRUE(c) << error;
        return c;
    }
    GameObject& rig() {
        auto prefab = engine.resources().load("character/HumanoidRig");
        EXPECT_TRUE(prefab);
        return sl::instantiate(engine.scene(), *prefab);
    }
    // Each call instantiates a new rig and puts a new Animator on its root, so callers do not
    // share animation state.
    Animator& character() {
        GameObject& model = rig();
        Animator& a = model.addComponent<Animator>();
        std::string error;
        a.controller = engine.resources().loadAsset<AnimatorController>("anim/controllers/Character", error);
        EXPECT_TRUE(a.controller) << error;
        return a;
    }
    // Advances the clock and the engine together: 20 frames at the default step are 0.4 s.
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) {
            now += dt;
            engine.frame(dt, now);
        }
    }

    Engine engine;
    double now = 0;
};

TEST_F(AnimContentTest, EveryClipAndControllerLoadsCompletely) {
    auto clips = paths("clips");
    auto controllers = paths("controllers");
    // An empty folder would let the loop below pass without checking a single clip.
    EXPECT_FALSE(clips.empty());
    for (const std::string& p : clips) {
        std::string error;
        EXPECT_TRUE(engine.resources().loadAsset<AnimationClip>(p, error)) << error;
    }
    for (const std::string& p : controllers) {
        std::string error;
        auto c = engine.resources().loadAsset<AnimatorController>(p, error);
        // Stops the test here on failure, because the loop below dereferences the controller.
        ASSERT_TRUE(c) << error;
        for (const StateDef& s : c->states) {  // a missing clip would only be a warning
            EXPECT_TRUE(s.clip || !s.blend.empty()) << p << ": " << s.name;
            for (const BlendChild& b : s.blend) EXPECT_TRUE(b.clip) << p << ": " << s.name;
        }
    }
}

TEST_F(AnimContentTest, CharacterControllerOffersWhatTheGameDrives) {
    Animator& a = character();
    for (const char* state : {"Idle", "Locomotion", "GetIn", "Driving", "GetOut", "phonelong", "waiting"})
        EXPECT_TRUE(a.hasState(state)) << state;
    for (const char* param : {"Vertical", "IsMove", "Steering", "GetInCar", "GetOutCar", "FootstepCurve"})
        EXPECT_TRUE(a.hasParameter(param)) << param;
}

TEST_F(AnimContentTest, ClipsAnimateOnlyBonesOfTheRig) {
    Transform& root = rig().transform();
    for (const std::string& p : paths("clips")) {
        std::string error;
        auto c = engine.resources().loadAsset<AnimationClip>(p, error);
        ASSERT_TRUE(c) << error;
        // Paths are resolved against a real instance of the rig, so a renamed or moved bone shows
        // up here with its clip.
        for (const BoneTrack& t : c->tracks) EXPECT_TRUE(RigBinding::resolve(root, t.path)) << p << ": " << t.path;
    }
}

TEST_F(AnimContentTest, LoopsJoinSeamlesslyAndTheSeatedPoseJoinsEntryAndExit) {
    // Compares pose a at time ta with pose b at time tb. It walks the tracks of a only: a bone
    // that b alone animates goes unnoticed, and positions are compared only where a has position
    // keys.
    auto same = [](const AnimationClip& a, float ta, const AnimationClip& b, float tb, const std::string& what) {
        for (const BoneTrack& x : a.tracks) {
            auto y = std::find_if(b.tracks.begin(), b.tracks.end(), [&](auto& t) { return t.path == x.path; });
            // A failed ASSERT returns from this lambda only; the caller goes on to its next
            // comparison.
            ASSERT_NE(y, b.tracks.end()) << what << ": " << x.path;
            if (!x.position.empty()) {
                EXPECT_LT(glm::distance(AnimationClip::sample(x.position, ta), AnimationClip::sample(y->position, tb)), 1e-3)
                    << what << ": " << x.path;
            }
            // A quaternion and its negative are the same rotation, hence the absolute value. The
            // dot product is the cosine of half the angle between them, so 1 - 1e-6 allows about
            // 0.16 degrees.
            EXPECT_GT(std::abs(glm::dot(AnimationClip::sample(x.rotation, ta), AnimationClip::sample(y->rotation, tb))),
                      1 - 1e-6)
                << what << ": " << x.path;
        }
    };
    for (const std::string& p : paths("clips")) {
        // The listed path already contains the folder, which clip() adds again, so only the part
        // after the last slash is passed.
        auto c = clip(p.substr(p.rfind('/') + 1));
        if (!c || !c->loop) continue;
        same(*c, 0, *c, c->length, p);
        for (const ClipCurve& cc : c->curves)
            EXPECT_NEAR(cc.curve.evaluate(0), cc.curve.evaluate(c->length), 1e-3) << p << ": " << cc.name;
    }
    auto seated = clip("drive_center"), in = clip("getin"), out = clip("getout");
    same(*in, in->length, *seated, 0, "end of getin");
    same(*out, 0, *seated, 0, "start of getout");
}

TEST_F(AnimContentTest, GaitsStepTwicePerPass) {
    // The footstep rule: a sound each time FootstepCurve changes sign between two frames.
    for (float vertical : {0.2f, 0.4f, 0.6f, 0.75f}) {
        SCOPED_TRACE(vertical);
        Animator& a = character();
        a.setBool("IsMove", true);
        a.setFloat("Vertical", vertical);
        // Gives the controller time to reach Locomotion; n0 must be read in that state for the
        // count below to make sense.
        frames(20);
        float n0 = a.currentStateInfo().normalizedTime, previous = a.getFloat("FootstepCurve");
        int steps = 0;
        for (int i = 0; i < 300; ++i) {
            frames(1);
            float v = a.getFloat("FootstepCurve");
            // A negative product means that the curve changed sign between two frames. A sample of
            // exactly 0 gives no step.
            steps += v * previous < 0;
            previous = v;
        }
        ASSERT_TRUE(a.currentStateInfo().isName("Locomotion"));
        float n1 = a.currentStateInfo().normalizedTime;
        // One step is due each time the normalised time passes a multiple of one half. Going from
        // 0.3 to 2.6, for example, gives floor(5.2) - floor(0.6) = 5 steps.
        EXPECT_EQ(steps, int(std::floor(2 * n1)) - int(std::floor(2 * n0)));
        // Without a minimum, a gait that barely advances could satisfy the equality with no steps
        // at all.
        EXPECT_GE(steps, 4);
        // The next pass builds its own rig, so this one is removed first.
        engine.scene().destroyImmediate(a.gameObject());
    }
}

TEST_F(AnimContentTest, GetInAndOutOfTheCarThroughTheCharacterController) {
    Animator& a = character();
    // The probe sits on the Animator's own object, where it receives the clip events.
    auto& probe = a.gameObject().addComponent<AnimInteractionProbe>();
    Transform& model = a.transform();
    model.setRotation(quatFromEuler({0, 90, 0}));  // the car faces +X, its inside is at -Z
    a.setBool("IsMove", true);
    a.setFloat("Vertical", 0.4f);
    // The position checks below measure from the origin, so these walking frames must leave the
    // model where it is.
    frames(30);

    a.setTrigger("GetInCar");
    // One frame is enough for the trigger to start the transition, with GetIn still the next state
    // and not yet the current one.
    frames(1);
    EXPECT_TRUE(a.nextStateInfo().isName("GetIn"));
    // The limit of 200 frames, or 4 s, makes a controller that never arrives fail the assertion
    // below instead of looping forever.
    for (int i = 0; i < 200 && !a.currentStateInfo().isName("Driving"); ++i) frames(1);
    ASSERT_TRUE(a.currentStateInfo().isName("Driving"));
    EXPECT_EQ(probe.heard, (std::vector<std::string>{"PlayInteractionAudio", "StartInteraction"}));
    // 0.45 m toward the seat (the clip's +X is the model's right), facing forward again.
    EXPECT_LT(glm::distance(model.position(), Vec3(0, 0, -0.45f)), 0.01f);
    EXPECT_GT(std::abs(glm::dot(model.rotation(), quatFromEuler({0, 90, 0}))), 1 - 1e-5);

    a.setFloat("Steering", -1);  // the seated blend follows the wheel
    frames(2);
    Transform* arm = model.find("Hips/Spine/Chest/UpperArmL");
    ASSERT_TRUE(arm);
    auto left = clip("drive_left");
    // The track names the bone alone, while the lookup in the model above uses its full path.
    auto track = std::find_if(left->tracks.begin(), left->tracks.end(), [](auto& t) { return t.path == "UpperArmL"; });
    ASSERT_NE(track, left->tracks.end());
    // At -1 the arm must match drive_left with no visible share of another clip. Comparing with
    // time 0 works at any moment only as long as that clip holds the arm still.
    EXPECT_GT(std::abs(glm::dot(arm->localRotation(), AnimationClip::sample(track->rotation, 0))), 1 - 1e-6);

    // Drops the entry events, so that the comparison below sees only those of getting out.
    probe.heard.clear();
    a.setTrigger("GetOutCar");
    for (int i = 0; i < 200 && !a.currentStateInfo().isName("Idle"); ++i) frames(1);
    ASSERT_TRUE(a.currentStateInfo().isName("Idle"));
    EXPECT_EQ(probe.heard, (std::vector<std::string>{"PlayInteractionAudio", "RetrieveControlToCharacter"}));
    // Getting out has to undo the 0.45 m sideways move and bring the model back to where it began.
    EXPECT_LT(glm::distance(model.position(), Vec3(0)), 0.01f);
}

}  // namespace
}  // namespace sl
