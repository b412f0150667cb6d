// Tweens over frames: reaching the target at the duration, delay, completion, cancel, real
// time at time scale 0, and the targets they drive.
#include <gtest/gtest.h>

#include "tests/engine/EngineOptions.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace sl {
namespace {

// Advances a headless engine in 0.1 s frames and compares the values that tweens write with those
// expected at known times. The constructor registers a TweenSystem, which the engine then owns;
// the fixture keeps only a plain pointer for counting live tweens. Tests start tweens through the
// static Tween calls, adjust them through the returned handle, then call frames() and read the
// object or widget back. The last test builds its own engine without that system to show that the
// same calls then have no effect.
struct TweenTest : ::testing::Test {
    TweenTest() {
        tweens = &engine.addSystem(std::make_unique<TweenSystem>(engine));
    }
    // Frames of 0.1 s (a tenth, so durations land on frame ends).
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock starts at 0 and moves after the frame, while the frame length passed in is
            // 0.1 from the first frame on.
            engine.frame(0.1f, t);
            t += 0.1;
        }
    }
    GameObject& object(const std::string& name = "Thing") { return engine.scene().createObject(name); }

    EngineOptions options = headlessOptions();
    Engine engine{options};
    TweenSystem* tweens = nullptr;
    double t = 0;
};

TEST_F(TweenTest, EveryEasingReachesItsTargetExactlyAtTheDuration) {
    for (int i = 0; i < kEaseTypeCount; ++i) {
        SCOPED_TRACE(std::string(easeName(EaseType(i))));
        GameObject& go = object();
        go.transform().setPosition({0, 0, 0});
        Tween::move(go, {10, 0, 0}, 1.0f).setEase(EaseType(i));
        frames(9);
        EXPECT_TRUE(Tween::isTweening(go)) << "still running before the end";
        frames(1);
        EXPECT_EQ(go.transform().position(), Vec3(10, 0, 0));
        EXPECT_FALSE(Tween::isTweening(go));
        // Removed at once so that the next easing starts with no object or tween left from this
        // one.
        engine.scene().destroyImmediate(go);
    }
}

TEST_F(TweenTest, DelayHoldsTheStartValueReadWhenItEnds) {
    GameObject& go = object();
    go.transform().setLocalScale(Vec3(1));
    Tween::scale(go, Vec3(3), 1.0f).setDelay(0.5f);
    frames(3);
    // Changed during the delay: the tween starts from here.
    go.transform().setLocalScale(Vec3(2));
    frames(2);  // 0.5 s: the delay has just run out
    EXPECT_NEAR(go.transform().localScale().x, 2, 1e-4f);
    frames(5);  // halfway, linear
    // Halfway from 2 to 3. A start value read when the tween was created would give 2 here,
    // halfway from 1 to 3.
    EXPECT_NEAR(go.transform().localScale().x, 2.5f, 1e-4f);
    frames(5);
    EXPECT_FLOAT_EQ(go.transform().localScale().x, 3);
}

TEST_F(TweenTest, CompletionRunsOnceAfterTheLastValueAndCancelStopsWithoutIt) {
    GameObject& go = object();
    int done = 0;
    float valueAtCompletion = -1;
    go.transform().setLocalPosition({0, 0, 0});
    Tween::moveLocal(go, {0, 4, 0}, 0.3f).setOnComplete([&] {
        ++done;
        valueAtCompletion = go.transform().localPosition().y;
    });
    // Runs well past the 0.3 s duration, so a second completion call would show in done.
    frames(10);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(valueAtCompletion, 4);

    int cancelled = 0;
    auto h = Tween::moveLocal(go, {0, 8, 0}, 1.0f).setOnComplete([&] { ++cancelled; });
    frames(5);
    EXPECT_TRUE(h.isRunning());
    h.cancel();
    // Read right after cancel: the object must stay at this height, neither returning to the start
    // nor jumping to 8.
    float stoppedAt = go.transform().localPosition().y;
    frames(10);
    EXPECT_EQ(cancelled, 0);
    EXPECT_FLOAT_EQ(go.transform().localPosition().y, stoppedAt);
    EXPECT_FALSE(h.isRunning());
    h.setDelay(1).setEase(EaseType::OutBack);  // an ended handle ignores settings

    // Cancelling an object stops all of its tweens and no other's.
    GameObject& other = object("Other");
    int otherDone = 0;
    Tween::scale(go, Vec3(2), 1);
    Tween::value(go, 0, 1, 1, [](float) {});
    Tween::scale(other, Vec3(2), 0.5f).setOnComplete([&] { ++otherDone; });
    // Returns how many tweens were stopped: the scale and the value tween, which belongs to go
    // although it writes nothing to it.
    EXPECT_EQ(Tween::cancel(go), 2);
    // 0.6 s, enough for the other object's 0.5 s tween to finish and prove it was left alone.
    frames(6);
    EXPECT_FALSE(Tween::isTweening(go));
    EXPECT_EQ(otherDone, 1);
}

TEST_F(TweenTest, RealTimeTweensRunAtTimeScaleZero) {
    GameObject& go = object();
    float game = 0, real = 0;
    Tween::value(go, 0, 1, 1.0f, [&](float v) { game = v; });
    Tween::value(go, 0, 1, 1.0f, [&](float v) { real = v; }).setUseRealTime();
    engine.time().setTimeScale(0);
    frames(5);
    EXPECT_FLOAT_EQ(game, 0);
    EXPECT_NEAR(real, 0.5f, 1e-4f);
    engine.time().setTimeScale(0.5f);
    // Ten frames at half speed add 10 × 0.05 = 0.5 s of game time, so game is halfway. The
    // real-time tween has had 1.5 s in total and holds its end value of 1.
    frames(10);
    EXPECT_NEAR(game, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(real, 1);
}

TEST_F(TweenTest, FadeAndFillDriveTheWidgetsOwnValues) {
    GameObject& panel = object("Panel");
    auto& group = panel.addComponent<CanvasGroup>();
    panel.addComponent<UiImage>();  // the group wins over the image
    GameObject& label = object("Label");
    auto& text = label.addComponent<Text>();
    GameObject& gauge = object("Gauge");
    auto& fill = gauge.addComponent<UiImage>();
    fill.fillAmount = 0;
    Tween::alpha(panel, 0, 0.5f);
    Tween::alpha(label, 0.2f, 0.5f);
    Tween::fillAmount(gauge, 2, 0.5f);  // a fill beyond 1 is clamped
    // An easing can also be given as a curve; this one maps progress to itself.
    Tween::color(gauge, {1, 0, 0, 1}, 0.5f).setEase(Curve::linear(0, 0, 1, 1));
    frames(5);
    EXPECT_FLOAT_EQ(group.alpha, 0);
    // Only the group was faded; the image beside it keeps its own alpha.
    EXPECT_FLOAT_EQ(panel.getComponent<UiImage>()->color.a, 1);
    EXPECT_FLOAT_EQ(text.color.a, 0.2f);
    EXPECT_FLOAT_EQ(fill.fillAmount, 1);
    EXPECT_EQ(fill.color, (Color{1, 0, 0, 1}));
    // Quiet only around the call that is meant to fail, since the setting is static and would
    // carry over into later tests.
    Log::setQuiet(true);
    EXPECT_FALSE(Tween::fillAmount(label, 1, 1).isRunning()) << "no image: nothing to fill";
    Log::setQuiet(false);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsSilently) {
    GameObject& go = object();
    int done = 0;
    Tween::move(go, {1, 1, 1}, 1).setOnComplete([&] { ++done; });
    frames(2);
    engine.scene().destroy(go);
    // 2 s more, past the 1 s duration, so a tween still alive would have completed by now.
    frames(20);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(tweens->count(), 0u);
}

TEST_F(TweenTest, CompletionCallbacksCanChainTweens) {
    // The win panel chains: move in, then scale the logo, then move out.
    GameObject& go = object();
    std::vector<std::string> steps;
    Tween::moveLocal(go, {1, 0, 0}, 0.2f).setOnComplete([&] {
        steps.push_back("in");
        // Starts a tween from inside another's completion callback, so the system must accept new
        // tweens at that point. The nested lambdas refer to go and steps in the test body, which
        // outlive them all.
        Tween::scale(go, Vec3(2), 0.2f).setOnComplete([&] {
            steps.push_back("logo");
            Tween::moveLocal(go, {2, 0, 0}, 0.2f).setOnComplete([&] { steps.push_back("out"); });
        });
    });
    // The three tweens need 0.6 s; the other 0.4 s leaves room for frames lost between links.
    frames(10);
    EXPECT_EQ(steps, (std::vector<std::string>{"in", "logo", "out"}));
    EXPECT_FLOAT_EQ(go.transform().localPosition().x, 2);
}

TEST(TweenWithoutSystemTest, TweensDoNothingWithoutATweenSystem) {
    EngineOptions o;
    o.headless = true;
    Engine engine(o);
    GameObject& go = engine.scene().createObject("X");
    Log::setQuiet(true);
    // The returned handle is not running, yet the chained settings must still be accepted.
    TweenHandle h = Tween::move(go, {1, 2, 3}, 1).setDelay(1).setOnComplete([] {});
    Log::setQuiet(false);
    EXPECT_FALSE(h.isRunning());
    // A single 2 s frame covers the 1 s delay and the 1 s duration, so a working tween would have
    // moved the object.
    engine.frame(2, 2);
    EXPECT_EQ(go.transform().position(), Vec3(0));
}

}  // namespace
}  // namespace sl
