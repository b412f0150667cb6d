// The animation components in a running engine: poses on transforms, root motion, events
// reaching behaviours by handler name, and the simple clip player.
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"
#include "tests/engine/anim/AnimTestClips.h"

namespace sl {

// Records the animation events it hears.
class AnimEventProbe : public Behaviour {
public:
    std::vector<std::string> heard;
    void Step(int foot) { heard.push_back("Step" + std::to_string(foot)); }
    void Say(std::string text) { heard.push_back("Say:" + text); }
    void Leave() {
        ++leaves;
        scene().destroyImmediate(gameObject());  // frees the animator in the middle of its events
    }
    static inline int leaves = 0;
};

SL_REGISTER_COMPONENT(AnimEventProbe) {
    t.handler("Step", &AnimEventProbe::Step).handler("Say", &AnimEventProbe::Say).handler("Leave", &AnimEventProbe::Leave);
}

namespace {

using animtest::holdClip;

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() : engine(options()) { engine.addSystem(std::make_unique<AnimationSystem>(engine)); }
    static EngineOptions options() {
        EngineOptions o;
        o.contentRoot = STUNTLINE_SOURCE_DIR "/content";
        o.headless = true;
        return o;
    }
    void SetUp() override { Log::setQuiet(true); }
    void TearDown() override { Log::setQuiet(false); }

    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) {
            now += dt;
            engine.frame(dt, now);
        }
    }
    // An object "Model" with a child "Bone" and an Animator on a two-state controller.
    Animator& model(const std::string& states) {
        GameObject& go = engine.scene().createObject("Model");
        engine.scene().createObject("Bone", &go.transform()).transform().setLocalPosition({0, 5, 0});
        Animator& a = go.addComponent<Animator>();
        a.controller = lib.controller(states);
        return a;
    }
    Transform& bone(Animator& a) { return *a.transform().find("Bone"); }

    Engine engine;
    double now = 0;
    animtest::Library lib;
};

TEST_F(AnimatorTest, CrossFadeBlendsTheBonePoses) {
    lib.clips["a"] = holdClip("a", 1, true, {0, 0, 0});
    lib.clips["b"] = holdClip("b", 1, true, {2, 0, 0}, {0, 90, 0});
    Animator& a = model(R"({"states": [{"name": "A", "clip": "a"}, {"name": "B", "clip": "b"}]})");
    frames(1);
    EXPECT_NEAR(glm::distance(bone(a).localPosition(), Vec3(0, 0, 0)), 0, 1e-5);
    a.crossFade("B", 0.4f);  // 0.4 s
    frames(10);
    EXPECT_TRUE(a.isInTransition());
    EXPECT_NEAR(bone(a).localPosition().x, 1.0f, 1e-4);
    EXPECT_NEAR(std::abs(glm::dot(bone(a).localRotation(), quatFromEuler({0, 45, 0}))), 1, 1e-4);
    frames(10);
    EXPECT_FALSE(a.isInTransition());
    EXPECT_TRUE(a.currentStateInfo().isName("B"));
    EXPECT_NEAR(bone(a).localPosition().x, 2.0f, 1e-5);
}

TEST_F(AnimatorTest, ChannelsAClipLeavesAloneReturnToTheRestPose) {
    // "b" animates only the rotation: the bone's own position (0, 5, 0) must come back.
    lib.clips["a"] = holdClip("a", 1, true, {1, 1, 1});
    auto b = std::make_shared<AnimationClip>();
    b->name = "b";
    b->loop = true;
    b->tracks.push_back({"Bone", {}, {{0, quatFromEuler({30, 0, 0})}}, {}});
    lib.clips["b"] = b;
    Animator& a = model(R"({"states": [{"name": "A", "clip": "a"}, {"name": "B", "clip": "b"}]})");
    frames(2);
    EXPECT_NEAR(glm::distance(bone(a).localPosition(), Vec3(1, 1, 1)), 0, 1e-5);
    a.play("B");
    frames(1);
    EXPECT_NEAR(glm::distance(bone(a).localPosition(), Vec3(0, 5, 0)), 0, 1e-5);
}

TEST_F(AnimatorTest, RootMotionMovesTheObjectOrGoesToTheCallback) {
    auto walk = std::make_shared<AnimationClip>();
    walk->name = "walk";
    walk->length = 1;
    walk->rootPosition = {{0, {0, 0, 0}}, {1, {0, 0, 2}}};
    walk->rootRotation = {{0, Quat(1, 0, 0, 0)}, {1, quatFromEuler({0, 30, 0})}};
    lib.clips["walk"] = walk;
    const std::string states = R"({"states": [{"name": "Walk", "clip": "walk"}]})";

    // Applied: the clip's forward is the object's forward (here +X, after a 90 degree yaw).
    Animator& applied = model(states);
    applied.transform().setPositionAndRotation({10, 0, 0}, quatFromEuler({0, 90, 0}));
    // Handed over: the object stays, the callback gets world deltas that add up the same way.
    Animator& handed = model(states);
    handed.transform().setRotation(quatFromEuler({0, 90, 0}));
    Vec3 sum(0);
    Quat turn(1, 0, 0, 0);
    handed.onRootMotion = [&](Vec3 dp, Quat dq) {
        sum += dp;
        turn = turn * dq;
    };
    // Dropped: no callback and root motion switched off.
    Animator& dropped = model(states);
    dropped.applyRootMotion = false;

    frames(60);  // past the end of the one-shot
    EXPECT_NEAR(glm::distance(applied.transform().position(), Vec3(12, 0, 0)), 0, 1e-4);
    EXPECT_NEAR(std::abs(glm::dot(applied.transform().rotation(), quatFromEuler({0, 120, 0}))), 1, 1e-5);
    EXPECT_NEAR(glm::distance(handed.transform().position(), Vec3(0)), 0, 1e-6);
    EXPECT_NEAR(std::abs(glm::dot(turn, quatFromEuler({0, 30, 0}))), 1, 1e-5);
    // The object never turned, so each frame's delta is seen from a root that lags the clip's
    // turn by the angle turned so far: the path bends away from +X.
    Vec3 bent(0);
    for (int k = 0; k < 50; ++k) bent += quatFromEuler({0, 90 - 30 * 0.02f * float(k), 0}) * Vec3(0, 0, 2 * 0.02f);
    EXPECT_NEAR(glm::distance(sum, bent), 0, 1e-3);
    EXPECT_NEAR(glm::distance(dropped.transform().position(), Vec3(0)), 0, 1e-6);
}

TEST_F(AnimatorTest, EventsCallHandlersByNameOnTheAnimatorsObject) {
    auto loop = holdClip("loop", 1, true, {0, 0, 0});
    loop->events = {{0.25f, "Step", 1}, {0.5f, "Say", std::string("hi")}, {0.75f, "Nobody", {}}};
    lib.clips["loop"] = loop;
    Animator& a = model(R"({"states": [{"name": "Loop", "clip": "loop"}]})");
    auto& probe = a.gameObject().addComponent<AnimEventProbe>();
    auto& other = bone(a).gameObject().addComponent<AnimEventProbe>();  // a child: not called
    frames(100);  // two seconds: two loops
    EXPECT_EQ(probe.heard, (std::vector<std::string>{"Step1", "Say:hi", "Step1", "Say:hi"}));
    EXPECT_TRUE(other.heard.empty());
}

TEST_F(AnimatorTest, AHandlerMayDestroyTheAnimatedObject) {
    auto clip = holdClip("bye", 1, false, {0, 0, 0});
    clip->events = {{0.5f, "Leave", {}}, {0.5f, "Leave", {}}};
    lib.clips["bye"] = clip;
    Animator& a = model(R"({"states": [{"name": "Bye", "clip": "bye"}]})");
    Ref<GameObject> go(&a.gameObject());
    a.gameObject().addComponent<AnimEventProbe>();
    AnimEventProbe::leaves = 0;
    frames(26);
    EXPECT_FALSE(go);
    EXPECT_EQ(AnimEventProbe::leaves, 1);  // the second event died with its animator
    frames(5);
}

TEST_F(AnimatorTest, OnlyEnabledAnimatorsOnActiveObjectsAdvance) {
    lib.clips["a"] = holdClip("a", 1, true, {0, 0, 0});
    const std::string states = R"({"states": [{"name": "A", "clip": "a"}]})";
    Animator& off = model(states);
    off.setEnabled(false);
    Animator& hidden = model(states);
    hidden.gameObject().setActive(false);
    Animator& on = model(states);
    frames(10);
    EXPECT_NEAR(on.currentStateInfo().normalizedTime, 0.2f, 1e-5);
    EXPECT_EQ(off.currentStateInfo().normalizedTime, 0);
    EXPECT_EQ(hidden.currentStateInfo().normalizedTime, 0);
    EXPECT_NEAR(bone(off).localPosition().y, 5, 1e-6);

    // No controller, no system: setters and queries do nothing and never crash.
    GameObject& bare = engine.scene().createObject("Bare");
    Animator& none = bare.addComponent<Animator>();
    none.setFloat("Vertical", 1);
    none.setTrigger("Go");
    none.play("Idle");
    EXPECT_TRUE(none.currentStateInfo().name.empty());
    frames(2);
}

TEST_F(AnimatorTest, AnimationPlaysAndCrossFadesClipsByName) {
    GameObject& door = engine.scene().createObject("Door");
    Animation& anim = door.addComponent<Animation>();
    auto open = std::make_shared<AnimationClip>();
    open->name = "Open";
    open->length = 0.5f;
    open->tracks.push_back({"", {}, {{0, quatFromEuler({0, 0, 0})}, {0.5f, quatFromEuler({0, 80, 0})}}, {}});
    open->events = {{1, "Say", std::string("open")}};
    auto ajar = holdClip("Ajar", 1, true, {0, 0, 0}, {0, 20, 0}, "");
    anim.clip = open;
    anim.clips = {ajar};
    auto& probe = door.addComponent<AnimEventProbe>();

    frames(1);  // plays `clip` automatically
    EXPECT_TRUE(anim.isPlaying("Open"));
    frames(30);
    EXPECT_FALSE(anim.isPlaying());  // a one-shot stops at its end, holding its last pose
    EXPECT_NEAR(std::abs(glm::dot(door.transform().localRotation(), quatFromEuler({0, 80, 0}))), 1, 1e-5);
    EXPECT_EQ(probe.heard, std::vector<std::string>{"Say:open"});

    anim.play("Open");
    frames(5);
    ASSERT_TRUE(anim.crossFade("Ajar", 0.2f));
    frames(5);  // halfway between Open, now at 32 degrees, and Ajar's 20
    EXPECT_NEAR(door.transform().localEulerAngles().y, 26, 0.01);
    frames(10);
    EXPECT_TRUE(anim.isPlaying("Ajar"));
    EXPECT_FALSE(anim.isPlaying("Open"));
    EXPECT_NEAR(door.transform().localEulerAngles().y, 20, 1e-3);
    EXPECT_FALSE(anim.play("Missing"));
    EXPECT_TRUE(anim.isPlaying("Ajar"));
}

}  // namespace
}  // namespace sl
