// The race HUD's read-outs each keep a place of their own on every screen: the level time, the
// checkpoint split popup and the top row never cover one another (a split once landed on the
// level time), and all stay on screen.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/content/Instantiate.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/controls/GuiPad.h"
#include "game/controls/GuiPadHorizontale.h"
#include "game/controls/GuiPadVertical.h"
#include "game/controls/GuiPadXY.h"
#include "game/controls/GuiSteerWheel.h"
#include "game/controls/ManageGUI.h"
#include "game/core/Config.h"
#include "game/core/StartUp.h"
#include "tests/game/GameTest.h"

namespace {

// Gives each test a way to start over. A test calls open once per screen case, so nothing placed
// for one screen size can linger in the next, and pointers into the old scene must be looked up
// again afterwards.
class RaceHudLayoutTest : public GameTest {
protected:
    /// A fresh engine on the game's content, with the UI laid out.
    void open() {
        // The old engine goes first. Without this line the new one would be built before the
        // assignment destroyed the old, and the two would exist side by side.
        engine.reset();
        sl::EngineOptions o;
        o.contentRoot = STUNTLINE_SOURCE_DIR "/content";
        o.dataDir = dataDir;
        o.headless = true;
        engine = std::make_unique<sl::Engine>(o);
        engine->setPrefs(sl::Prefs::open(":memory:"));
        engine->addSystem(std::make_unique<sl::UiSystem>(*engine));
    }
};

// For each screen the HUD and the popup are spawned, one frame runs, and the screen rectangles are
// collected. Each is checked against the screen's edges, then against the others.
TEST_F(RaceHudLayoutTest, NoTwoReadOutsOverlapOnAnyScreen) {
    // The shapes run from 4:3 (1024x768, 2048x1536) to 20:9 (2400x1080), so pieces anchored to
    // opposite sides are tried both close together and far apart.
    const std::pair<int, int> screens[] = {{640, 360}, {800, 480}, {854, 480}, {1024, 768},
                                           {1280, 720}, {1920, 1080}, {2400, 1080}, {2048, 1536}};
    // Each read-out by its path under the HUD canvas; the split popup is spawned there.
    const std::vector<std::string> pieces = {"ItemTime", "ItemCP", "ItemNitro", "TextPenality", "Speed",
                                             "TimePlay", "BtPause", "CheckpointTime", "ItemCP/InOneGo"};
    for (auto [w, h] : screens) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        open();
        engine->device().setScreen(w, h, 160);
        engine->input().setScreenSize(w, h);
        auto hud = engine->resources().load("ui/RaceUI");
        auto popup = engine->resources().load("ui/CheckpointTime");
        ASSERT_TRUE(hud && popup);
        // The HUD has to come before the popup, because the popup is parented to the HUD's canvas.
        sl::instantiate(scene(), *hud);
        sl::GameObject* canvas = scene().findByPath("RaceUI/CanvasUI");
        ASSERT_TRUE(canvas);
        canvas->setActive(true);
        sl::instantiate(scene(), *popup, &canvas->transform());
        // The rectangles are read after a frame has run with both prefabs in place and the canvas
        // switched on.
        frame();
        std::vector<std::pair<std::string, sl::Rect>> rects;
        for (const std::string& p : pieces) {
            sl::GameObject* go = scene().findByPath("RaceUI/CanvasUI/" + p);
            // A missing piece ends the whole test here, while a misplaced one below is reported
            // and the loop goes on to the next.
            ASSERT_TRUE(go) << p;
            auto* rt = go->getComponent<sl::RectTransform>();
            ASSERT_TRUE(rt) << p;
            const sl::Rect r = rt->screenRect();
            // Half a pixel of slack absorbs rounding in the layout: on a 640 wide screen a right
            // edge at 640.5 still passes and one at 641 fails.
            EXPECT_GE(r.x, -0.5f) << p;
            EXPECT_GE(r.y, -0.5f) << p;
            EXPECT_LE(r.x + r.width, float(w) + 0.5f) << p;
            EXPECT_LE(r.y + r.height, float(h) + 0.5f) << p;
            rects.emplace_back(p, r);
        }
        // Starting j at i + 1 compares each pair once, 36 pairs for the nine pieces. ItemCP and
        // its child InOneGo are such a pair too, so the child has to lie outside its parent's
        // rectangle.
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const sl::Rect o = rects[i].second.intersect(rects[j].second);
                // An overlap counts when it exceeds half a pixel both ways. Two boxes sharing a
                // strip 0.4 wide and 30 high merely touch; a shared 1 by 1 corner fails.
                EXPECT_FALSE(o.width > 0.5f && o.height > 0.5f) << rects[i].first << " covers " << rects[j].first;
            }
    }
}

// The touch controls of whoever the player controls and the HUD's read-outs never cover one
// another, on every screen, density and hand: driving, the car's pads, faces and GET OUT; on
// foot, the joystick and GET IN (the speed box and the level time only show while driving).
TEST_F(RaceHudLayoutTest, ReadOutsKeepClearOfTheTouchControlsOnFootAndDriving) {
    // 16 screens, 6 densities and 2 hands make 192 cases, each on a fresh engine.
    const std::pair<int, int> screens[] = {
        {640, 360},   {800, 480},   {854, 480},   {960, 540},   {1024, 600},  {1280, 720},
        {1280, 800},  {1024, 768},  {1920, 1080}, {1920, 1200}, {2048, 1536}, {2160, 1080},
        {2400, 1080}, {2560, 1440}, {2560, 1600}, {2960, 1440},
    };
    const float dpis[] = {120, 160, 240, 320, 480, 640};
    const std::vector<std::string> onFoot = {"ItemTime", "ItemCP", "ItemCP/InOneGo", "ItemNitro",
                                             "ItemNitro/BonusNos", "TextPenality", "BtPause"};
    // Driving shows what is seen on foot and two read-outs more, so the list starts as a copy and
    // a piece added to onFoot is checked in both states.
    std::vector<std::string> driving = onFoot;
    driving.insert(driving.end(), {"Speed", "TimePlay"});
    const std::string controls = "OnScreenControls/ALL_Control/";
    const std::vector<std::string> carButtons = {
        "CAR_Control/CarButtons/BtGetOut",   "CAR_Control/PadCanvas/BrakeFrame",
        "CAR_Control/PadCanvas/GasFrame",    "CAR_Control/PadCanvas/NitroFrame",
        "CAR_Control/PadCanvas/LeftFrame",   "CAR_Control/PadCanvas/RightFrame"};
    auto covers = [](const sl::Rect& a, const sl::Rect& b) {
        const sl::Rect o = a.intersect(b);
        return o.width > 0.5f && o.height > 0.5f;
    };
    for (auto [w, h] : screens)
        for (float dpi : dpis)
            for (bool leftHand : {false, true}) {
                SCOPED_TRACE(testing::Message() << w << "x" << h << " at " << dpi << (leftHand ? " left" : " right"));
                open();
                engine->device().setScreen(w, h, dpi);
                engine->input().setScreenSize(w, h);
                // The metrics and the hand are set before the controls are created, so they are in
                // place for whatever the controls read on creation. The hand is written in each
                // case, so the previous case's choice does not carry over.
                StartUp::ComputeScreenMetrics(w, h, dpi);
                Config::leftHand = leftHand;
                auto hud = engine->resources().load("ui/RaceUI");
                auto pads = engine->resources().load("controls/OnScreenControls");
                ASSERT_TRUE(hud && pads);
                sl::instantiate(scene(), *hud);
                sl::instantiate(scene(), *pads);
                // Config::MyGUI has to be filled by now, before the first frame; the pads' zones
                // are reached through it.
                ManageGUI* gui = Config::MyGUI.get();
                ASSERT_TRUE(gui);
                // Both control groups are switched on together so that one frame serves both. They
                // share the screen here, but the checks below keep driving and on foot apart.
                for (sl::GameObject* g : {gui->CAR_Control.get(), gui->CHAR_Control.get()}) g->setActive(true);
                frame();
                // Reports a missing object and hands back an empty rectangle, so the remaining
                // pieces are still checked. It uses EXPECT because a fatal ASSERT cannot be used
                // in a function that returns a value.
                auto rectOf = [&](const std::string& path) {
                    sl::GameObject* go = scene().findByPath(path);
                    EXPECT_TRUE(go) << path;
                    auto* rt = go ? go->getComponent<sl::RectTransform>() : nullptr;
                    return rt ? rt->screenRect() : sl::Rect{};
                };
                // The pads are measured by the zone they answer to touches in, the buttons by
                // their screen rectangle. The zones are copied, so they are taken after the frame.
                std::vector<std::pair<std::string, sl::Rect>> car = {
                    {"pedal", gui->padLeftPad->touchZone},
                    {"steering buttons", gui->padRightPad->touchZone},
                    {"wheel", gui->padSteerPad->touchZone}};
                for (const std::string& p : carButtons) car.emplace_back(p, rectOf(controls + p));
                const std::vector<std::pair<std::string, sl::Rect>> foot = {
                    {"joystick", gui->padCharPad->touchZone},
                    {"GET IN", rectOf(controls + "CHAR_Control/CharButtons/BtGetIn")}};
                // Ties the read-outs of one state to the controls shown with them. It holds
                // pointers to the vectors above, which outlive the loop.
                struct State {
                    const char* name;
                    const std::vector<std::string>* readOuts;
                    const std::vector<std::pair<std::string, sl::Rect>>* touch;
                };
                // Driving compares 9 read-outs with 9 controls, on foot 7 with 2, which makes 95
                // checks a case. Controls are not compared with one another.
                for (const State& s : {State{"driving", &driving, &car}, State{"on foot", &onFoot, &foot}})
                    for (const std::string& p : *s.readOuts) {
                        const sl::Rect r = rectOf("RaceUI/CanvasUI/" + p);
                        for (const auto& [name, zone] : *s.touch)
                            EXPECT_FALSE(covers(r, zone)) << s.name << ": " << name << " covers " << p;
                    }
            }
}

}  // namespace
