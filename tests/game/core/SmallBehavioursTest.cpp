// The small shared behaviours: lifetimes, deactivation, hiding and the screenshot key.
#include "tests/game/GameTest.h"

#include <fstream>

#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/core/AutoDesactive.h"
#include "game/core/TakeScreenshot.h"

namespace {

// Runs small components placed in the Effects scene: timed destruction, an object kept across
// loads, delayed deactivation, a hidden renderer and screenshot numbering. The fixture launches
// and loads that scene before a test begins, so the times in the tests count from there. Objects
// are looked up by path, and run() or frame() moves the clock between checks.
struct SmallBehavioursTest : GameTest {
    SmallBehavioursTest() {
        launch();
        sl::Log::setQuiet(true);
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(loadScene("Effects"));
    }
    ~SmallBehavioursTest() override { sl::Log::setQuiet(false); }
    bool exists(const char* name) { return scene().findByPath(name) != nullptr; }
};

TEST_F(SmallBehavioursTest, SelfDestroyingObjectsGoAfterTheirTime) {
    // DestroyTime counts from creation (0.5 s), DestroyObject from its start (1 s).
    run(0.4);
    EXPECT_TRUE(exists("Spark"));
    run(0.2);
    EXPECT_FALSE(exists("Spark"));
    run(0.3);
    EXPECT_TRUE(exists("Debris"));
    run(0.2);
    EXPECT_FALSE(exists("Debris"));
}

TEST_F(SmallBehavioursTest, DontDestroyKeepsItsObjectAcrossLoads) {
    engine->scenes().load("Garage");
    frame();
    EXPECT_TRUE(exists("Kept"));
    // Marker has no protection from the load, so its absence proves that the old scene was really
    // replaced.
    EXPECT_FALSE(exists("Marker"));
}

TEST_F(SmallBehavioursTest, AutoDesactiveRestartsItsDelayWhenAskedAgain) {
    sl::GameObject& toast = *scene().findByPath("Toast");
    auto* deactivator = toast.getComponent<AutoDesactive>();
    deactivator->SetAutoDesactivate(1.0f);
    run(0.6);
    // The first request would fire at 1.0 s. This one, made at 0.6 s, moves the end to 1.6 s, so
    // the object is still active at 1.2 s and gone at 1.7 s.
    deactivator->SetAutoDesactivate(1.0f);
    run(0.6);
    EXPECT_TRUE(toast.activeSelf()) << "the first request was cancelled";
    run(0.5);
    EXPECT_FALSE(toast.activeSelf());

    toast.setActive(true);
    deactivator->SetAutoDesactivate(0.1f);
    toast.setActive(false);
    toast.setActive(true);
    run(0.2);
    EXPECT_FALSE(toast.activeSelf()) << "the delay runs on while the object is switched around";
}

TEST_F(SmallBehavioursTest, HideAwakeTurnsOffTheRendererOnly) {
    sl::GameObject& marker = *scene().findByPath("Marker");
    EXPECT_TRUE(marker.activeInHierarchy());
    ASSERT_NE(marker.getComponent<sl::MeshRenderer>(), nullptr);
    EXPECT_FALSE(marker.getComponent<sl::MeshRenderer>()->enabled());
}

TEST_F(SmallBehavioursTest, ScreenshotNamesSkipExistingFilesInTheDataDirectory) {
    auto* shooter = scene().findByPath("Camera")->getComponent<TakeScreenshot>();
    // Leaves a gap at 3: the first call fills it, and the second has to step over the existing 4
    // and return 5.
    for (const char* name : {"screenshot1.png", "screenshot2.png", "screenshot4.png"})
        std::ofstream(dataDir + "/" + name) << "png";
    EXPECT_EQ(shooter->NextScreenshotPath(), dataDir + "/screenshot3.png");
    EXPECT_EQ(shooter->screenshotCount, 3);
    EXPECT_EQ(shooter->NextScreenshotPath(), dataDir + "/screenshot5.png") << "never reuses a number";

    // F9 in a run without a renderer: the number moves on, nothing is written, nothing breaks.
    bool f9 = false;
    // The callback reads f9 by reference, so changing the variable changes the key state seen by
    // the next frame.
    engine->pollInput = [&](float) { engine->input().setKey("f9", f9); };
    f9 = true;
    frame();
    f9 = false;
    frame();
    // The count goes from 5 to 6 over the two frames, so one press and release takes exactly one
    // number.
    EXPECT_EQ(shooter->screenshotCount, 6);
    EXPECT_FALSE(std::filesystem::exists(dataDir + "/screenshot6.png"));
}

}  // namespace
