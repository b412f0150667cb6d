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
#include "tests/game/GameTest.h"

namespace {

class RaceHudLayoutTest : public GameTest {
protected:
    /// A fresh engine on the game's content, with the UI laid out.
    void open() {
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

TEST_F(RaceHudLayoutTest, NoTwoReadOutsOverlapOnAnyScreen) {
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
        sl::instantiate(scene(), *hud);
        sl::GameObject* canvas = scene().findByPath("RaceUI/CanvasUI");
        ASSERT_TRUE(canvas);
        canvas->setActive(true);
        sl::instantiate(scene(), *popup, &canvas->transform());
        frame();
        std::vector<std::pair<std::string, sl::Rect>> rects;
        for (const std::string& p : pieces) {
            sl::GameObject* go = scene().findByPath("RaceUI/CanvasUI/" + p);
            ASSERT_TRUE(go) << p;
            auto* rt = go->getComponent<sl::RectTransform>();
            ASSERT_TRUE(rt) << p;
            const sl::Rect r = rt->screenRect();
            EXPECT_GE(r.x, -0.5f) << p;
            EXPECT_GE(r.y, -0.5f) << p;
            EXPECT_LE(r.x + r.width, float(w) + 0.5f) << p;
            EXPECT_LE(r.y + r.height, float(h) + 0.5f) << p;
            rects.emplace_back(p, r);
        }
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const sl::Rect o = rects[i].second.intersect(rects[j].second);
                EXPECT_FALSE(o.width > 0.5f && o.height > 0.5f) << rects[i].first << " covers " << rects[j].first;
            }
    }
}

}  // namespace
