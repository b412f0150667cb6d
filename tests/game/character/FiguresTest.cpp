// The figures and the scrolling texture of the scenes: the idle figure's phone call, the menu
// figure's one-in-four call, and the texture that scrolls back and forth between its limits.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/PcmBuffer.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/character/AnimCheck.h"
#include "game/character/ManAnim.h"
#include "game/character/ManAnimMenu.h"
#include "tests/game/character/CharacterTest.h"

namespace {

// Runs small scene behaviours on bare objects and checks their timing. The figure helper supplies
// an object with the bystander controller, each test adds the behaviour it wants, and stateOf
// reads back which animation state was chosen as time advances. The audio system is added before
// any figure exists, so a voice can really play. Log silence is global, so the destructor has to
// lift it again for the tests that follow.
struct FiguresTest : CharacterTest {
    FiguresTest() {
        engine->addSystem(std::make_unique<sl::AudioSystem>(*engine));
        sl::Log::setQuiet(true);  // the bare figures have no rig for the clips' bones
    }
    ~FiguresTest() override { sl::Log::setQuiet(false); }
    sl::GameObject& figure() {
        sl::GameObject& o = scene().createObject("Figure");
        auto& a = o.addComponent<sl::Animator>();
        std::string error;
        a.controller = engine->resources().loadAsset<sl::AnimatorController>("anim/controllers/Bystander", error);
        if (!a.controller) throw std::runtime_error(error);
        return o;
    }
    std::string stateOf(sl::GameObject& o) {
        sl::Animator* a = o.getComponent<sl::Animator>();
        // During a blend the state being entered counts, so a change shows as soon as its
        // transition starts and not when it ends.
        return a->isInTransition() ? a->nextStateInfo().name : a->currentStateInfo().name;
    }
};

TEST_F(FiguresTest, TheIdleFigureTakesACallThenWaits) {
    sl::GameObject& o = figure();
    auto& voice = o.addComponent<sl::AudioSource>();
    // Otherwise the source could start by itself and hide whether ManAnim started it.
    voice.setPlayOnAwake(false);
    sl::PcmBuffer pcm;
    pcm.samples.assign(44100 * 2, 0);
    voice.setClip(std::make_shared<sl::AudioClip>("Silence", pcm));
    o.addComponent<ManAnim>();
    frame();
    EXPECT_EQ(stateOf(o), "phonelong");
    // The checks bracket each event: the sound begins between about 0.92 and 1.12 s, and the wait
    // between about 24.1 and 25.3 s.
    run(0.9);
    EXPECT_FALSE(voice.isPlaying());
    run(0.2);
    EXPECT_TRUE(voice.isPlaying()) << "its sound after 1 s";
    run(23);
    EXPECT_EQ(stateOf(o), "phonelong");
    run(1.2);
    EXPECT_EQ(stateOf(o), "waiting");
}

TEST_F(FiguresTest, OneMenuFigureInFourTakesACall) {
    // A fixed seed makes the draws, and so the count, the same on each run.
    sl::Random::seed(7);
    int calls = 0;
    for (int i = 0; i < 400; ++i) {
        sl::GameObject& o = figure();
        // The choice is read before any frame runs, so it has to be made while the component is
        // being added. The bool adds 0 or 1.
        calls += o.addComponent<ManAnimMenu>().takesCall;
        scene().destroyImmediate(o);
    }
    // One in four of 400 is 100 on average with a spread of about 9, so the bounds leave more than
    // three spreads on either side.
    EXPECT_GT(calls, 70);
    EXPECT_LT(calls, 130);

    // One that takes it: the call after 2 s, the wait after 27 s.
    for (int tries = 0; tries < 100; ++tries) {
        sl::GameObject& o = figure();
        // Figures that stay waiting are thrown away until one takes the call; a hundred misses in
        // a row is practically impossible.
        if (!o.addComponent<ManAnimMenu>().takesCall) {
            scene().destroyImmediate(o);
            continue;
        }
        // The checks fall at 1.9, 2.1 and 27.1 s, just around the two changes.
        run(1.9);
        EXPECT_EQ(stateOf(o), "waiting");
        run(0.2);
        EXPECT_EQ(stateOf(o), "phonelong");
        run(25);
        EXPECT_EQ(stateOf(o), "waiting");
        return;
    }
    FAIL() << "no figure took a call";
}

TEST_F(FiguresTest, TheTextureScrollsBackAndForthBetweenItsLimits) {
    sl::GameObject& o = scene().createObject("Sign");
    auto& r = o.addComponent<sl::MeshRenderer>();
    auto shared = std::make_shared<sl::Material>();
    // A start other than zero, so the reset to rest can be seen.
    shared->setMainTextureOffset({0.3f, 0.4f});
    r.setSharedMaterial(shared);
    auto& scroll = o.addComponent<AnimCheck>();
    scroll.Speed_ = 1;
    // Both limits bound the y offset: this one is the lower end and Limit_y the upper. The x
    // offset stays 0.
    scroll.Limit_x = 0.1f;
    scroll.Limit_y = 0.5f;
    frame();
    EXPECT_EQ(shared->mainTextureOffset(), sl::Vec2(0, 0)) << "the shared material starts at rest";
    EXPECT_NE(r.sharedMaterial(), shared) << "the sign scrolls its own copy";
    float top = 0, bottom = 1;
    bool turnedDown = false, turnedUp = false;
    float last = r.material().mainTextureOffset().y;
    for (int i = 0; i < 100; ++i) {
        frame();
        float y = r.material().mainTextureOffset().y;
        EXPECT_EQ(r.material().mainTextureOffset().x, 0);
        top = std::max(top, y);
        if (y < last) turnedDown = true;
        // The lowest point counts only after the first turn, since the first climb may begin below
        // the lower limit.
        if (turnedDown) bottom = std::min(bottom, y);
        if (turnedDown && y > last) turnedUp = true;
        last = y;
    }
    EXPECT_TRUE(turnedDown && turnedUp);
    // The tolerance leaves room for one step past the limit, 0.02 at speed 1 in a 0.02 s frame.
    EXPECT_NEAR(top, 0.5f, 0.03f);
    EXPECT_NEAR(bottom, 0.1f, 0.03f);
}

}  // namespace
