// Widgets from content files: handler bindings by name, their faults, copies of bound
// widgets, and the sample screen with its dump entries.
#include "tests/engine/ui/UiTestSupport.h"

#include <nlohmann/json.hpp>

#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/runtime/StateDump.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace sl {

// The handlers a menu behaviour offers its buttons.
class UiHandlerProbe : public Behaviour {
public:
    // Each handler appends to one shared list, so a test can check which calls arrived, with what
    // argument and in what order. The four signatures cover no argument, int, float and string.
    void OnClickCount() { calls.push_back("count"); }
    void OnLevel(int level) { calls.push_back("level " + std::to_string(level)); }
    void OnQuality(float v) { calls.push_back("quality " + std::to_string(int(v * 100))); }
    void OnName(std::string name) { calls.push_back(name); }
    std::vector<std::string> calls;
};

// Content refers to handlers by these strings, so renaming one breaks the scenes that bind it,
// even if the C++ method keeps its name.
SL_REGISTER_COMPONENT(UiHandlerProbe) {
    t.handler("OnClickCount", &UiHandlerProbe::OnClickCount)
        .handler("OnLevel", &UiHandlerProbe::OnLevel)
        .handler("OnQuality", &UiHandlerProbe::OnQuality)
        .handler("OnName", &UiHandlerProbe::OnName);
}

namespace test {
namespace {

using Calls = std::vector<std::string>;

struct UiContentTest : UiFixture {
    // Must run before loadNow, since scenes are looked up under the content root. Tests that skip
    // it use the main content folder set by UiFixture.
    void useFixtures() {
        engine->resources().setContentRoot(STUNTLINE_SOURCE_DIR "/tests/engine/ui/fixtures");
    }
    // Needs a loaded scene with a Menu object that carries the probe, because both lookups are
    // dereferenced unchecked.
    UiHandlerProbe& probe() { return *engine->scene().find("Menu")->getComponent<UiHandlerProbe>(); }
};

TEST_F(UiContentTest, ButtonsSlidersTogglesAndTriggersCallHandlersByName) {
    useFixtures();
    ASSERT_TRUE(engine->scenes().loadNow("Buttons")) << ::testing::PrintToString(engine->scenes().lastErrors());
    EXPECT_TRUE(ui->click("Canvas/BtLevel2"));
    EXPECT_TRUE(ui->click("Canvas/BtBoth"));
    // Value events pass their value to a call without its own argument.
    engine->scene().find("Canvas/Quality")->getComponent<Slider>()->setValue(0.7f);
    EXPECT_TRUE(ui->click("Canvas/Sound"));
    // BtBoth has two calls bound and they run in order, "count" and then "both". The second goes
    // through OnName, the one handler that records its argument unchanged. The slider's 0.7 is
    // recorded as 70.
    EXPECT_EQ(probe().calls, (Calls{"level 2", "count", "both", "quality 70", "level 1"}));
    probe().calls.clear();
    // An event trigger: press, drag and release on the wheel (left of the centre).
    touch(0, TouchPhase::Began, {150, 240});
    // Each touch call runs a frame of its own, so press, drag and release reach the trigger one
    // after another.
    touch(0, TouchPhase::Moved, {160, 250});
    touch(0, TouchPhase::Ended, {160, 250});
    EXPECT_EQ(probe().calls, (Calls{"down", "drag", "up"}));
}

TEST_F(UiContentTest, BadBindingsAreContentErrorsNamingTheFieldAndHandler) {
    useFixtures();
    // The errors are expected, so logging is silenced for this load alone and turned back on
    // before the checks.
    sl::Log::setQuiet(true);
    EXPECT_FALSE(engine->scenes().loadNow("BadBinding"));
    sl::Log::setQuiet(false);
    std::string all;
    // All the faults are looked for after a single load, so the loader has to collect errors and
    // not stop at the first.
    for (const std::string& e : engine->scenes().lastErrors()) all += e + "\n";
    for (const char* expected :
         {"Canvas/BtTypo: component 'Button' field 'onClick'", "UiHandlerProbe has no handler 'OnClikCount'",
          "unknown component type 'Menu47'", "unknown key 'when'", "Nowhere"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\nin:\n" << all;
}

TEST_F(UiContentTest, ACopiedButtonKeepsItsBindingAndItsOwnPartsPointAtTheCopy) {
    useFixtures();
    ASSERT_TRUE(engine->scenes().loadNow("Buttons"));
    GameObject& original = *engine->scene().find("Canvas/BtLevel2");
    GameObject& copy = sl::instantiate(engine->scene(), original, Vec3(0), Quat(1, 0, 0, 0),
                                                   &engine->scene().find("Canvas")->transform());
    // The new name gives the copy a path of its own for click, and the new position moves it to a
    // different place on the canvas.
    copy.setName("Copy");
    copy.getComponent<RectTransform>()->anchoredPosition = {0, 150};
    EXPECT_TRUE(ui->click("Canvas/Copy"));
    // Exactly one entry shows that the copied binding kept both its target and its argument, and
    // that the original did not fire as well.
    EXPECT_EQ(probe().calls, (Calls{"level 2"}));
    // The toggle's mark inside a copied toggle is the copy's own.
    GameObject& cv = canvas("Other");
    GameObject& t = box(cv, "T", {20, 20});
    GameObject& mark = box(t, "Mark", {10, 10});
    auto& toggle = t.addComponent<Toggle>();
    // The link has to be set before the copy is made. Instantiating must then redirect it to the
    // matching child, or the copied toggle would switch the original's mark.
    toggle.mark = mark.getComponent<UiImage>();
    GameObject& t2 = sl::instantiate(engine->scene(), t, Vec3(0), Quat(1, 0, 0, 0), &cv.transform());
    EXPECT_EQ(t2.getComponent<Toggle>()->mark.get(), t2.transform().child(0).gameObject().getComponent<UiImage>());
}

TEST_F(UiContentTest, TheSampleScreenLoadsLaysOutAndDumpsItsWidgets) {
    ASSERT_TRUE(engine->scenes().loadNow("UiSample")) << ::testing::PrintToString(engine->scenes().lastErrors());
    // One frame lets layout run before any screen rectangle is read.
    frame();
    GameObject* clock = engine->scene().find("CanvasUI/Clock");
    ASSERT_NE(clock, nullptr);
    expectRect(clock->getComponent<RectTransform>()->screenRect(), {250, 362, 300, 56});
    // Every list item went into the column under the scroll view's content.
    GameObject* content = engine->scene().find("CanvasUI/Levels/Viewport/Content");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->transform().childCount(), 8);
    // Eight rows of 40, seven gaps of 6 and 8 units more make 370, so the content's height follows
    // from its items.
    EXPECT_NEAR(content->getComponent<RectTransform>()->rect().height, 8 * 40 + 7 * 6 + 8, 1e-3f);
    EXPECT_TRUE(ui->click("CanvasUI/Options/BtPlay"));
    sl::Log::setQuiet(true);
    EXPECT_FALSE(ui->click("CanvasUI/Options/BtGarage")) << "disabled in the sample";
    sl::Log::setQuiet(false);
    EXPECT_TRUE(ui->click("CanvasUI/Options/Sound"));
    // The toggle starts on in the sample, so one click leaves it off.
    EXPECT_FALSE(engine->scene().find("CanvasUI/Options/Sound")->getComponent<Toggle>()->isOn);

    nlohmann::json dump = StateDump::build(*engine);
    const auto& objects = dump["objects"];
    // The const operator[] of nlohmann::json requires the key to exist, so this assertion has to
    // stop the test before the clock's entry is read.
    ASSERT_TRUE(objects.contains("CanvasUI/Clock")) << "widgets are listed";
    // The dump holds the source text with its tags, not the text a reader sees.
    EXPECT_EQ(objects["CanvasUI/Clock"]["text"], "01:05.<size=30>43</size>");
    EXPECT_EQ(objects["CanvasUI/Clock"]["rect"], nlohmann::json({250.0, 362.0, 300.0, 56.0}));
    EXPECT_EQ(objects["TouchPedal"]["rect"], nlohmann::json({16.0, 8.0, 140.0, 40.0}));
    // An object without a RectTransform is still listed, but has no rect entry.
    EXPECT_FALSE(objects["Main Camera"].contains("rect"));
}

}  // namespace
}  // namespace test
}  // namespace sl
