// Canvas scaling and rect-transform layout: widgets anchored to the corners, the centre and
// stretched over the screen land where the game's virtual 800 × 480 screen puts them.
#include "tests/engine/ui/UiTestSupport.h"

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Slider.h"

namespace sl::test {
namespace {

struct UiLayoutTest : UiFixture {};

TEST_F(UiLayoutTest, AnchoredWidgetsLandWhereTheVirtualScreenPutsThem) {
    struct Case {
        int w, h;
        float scale;   // pixels per canvas unit
        Vec2 virtualSize;
    };
    // 1920 × 1080 keeps the width (800 × 450); 2960 × 1440 is wider than 1.82 and keeps the
    // height (986.7 × 480).
    for (Case c : {Case{800, 480, 1, {800, 480}}, Case{1920, 1080, 2.4f, {800, 450}},
                   Case{2960, 1440, 3, {986.667f, 480}}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        setScreen(c.w, c.h);
        GameObject& cv = canvas();
        Canvas& canvasComp = *cv.getComponent<Canvas>();
        EXPECT_NEAR(canvasComp.scaleFactor(), c.scale, 1e-4f);
        EXPECT_NEAR(canvasComp.size().x, c.virtualSize.x, 0.01f);
        EXPECT_NEAR(canvasComp.size().y, c.virtualSize.y, 0.01f);
        const float W = float(c.w), H = float(c.h), s = c.scale;
        // A pause button 60 × 60 units, 10 units from the top-right corner.
        GameObject& pause = widget(cv, "Pause", {1, 1}, {1, 1}, {1, 1}, {60, 60}, {-10, -10});
        // A pedal 200 × 100 units at the bottom-left with a 20-unit margin, pivot at its centre.
        GameObject& pedal = widget(cv, "Pedal", {0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 100}, {120, 70});
        // A dialog of 300 × 200 units in the middle, nudged 50 units up.
        GameObject& dialog = widget(cv, "Dialog", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 200}, {0, 50});
        // A bar stretched over the top 40 units, inset 5 units on the sides.
        GameObject& bar = widget(cv, "Bar", {0, 1}, {1, 1}, {0.5f, 1}, {-10, 40});
        // A child stretched inside the dialog with a 10-unit padding.
        GameObject& inner = widget(dialog, "Inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20});

        expectRect(rectOf(pause), {W - 70 * s, H - 70 * s, 60 * s, 60 * s});
        expectRect(rectOf(pedal), {20 * s, 20 * s, 200 * s, 100 * s});
        expectRect(rectOf(dialog), {W / 2 - 150 * s, H / 2 - 100 * s + 50 * s, 300 * s, 200 * s});
        expectRect(rectOf(bar), {5 * s, H - 40 * s, W - 10 * s, 40 * s});
        expectRect(rectOf(inner), {W / 2 - 140 * s, H / 2 - 90 * s + 50 * s, 280 * s, 180 * s});
        // World positions below a canvas read in screen pixels (the pivot point).
        EXPECT_NEAR(dialog.transform().position().x, W / 2, 0.01f);
        EXPECT_NEAR(dialog.transform().position().y, H / 2 + 50 * s, 0.01f);
        engine->scene().destroyImmediate(cv);
    }
}

TEST_F(UiLayoutTest, ScaleModesGiveTheirScaleFactors) {
    Canvas& c = *canvas().getComponent<Canvas>();
    struct Case {
        CanvasScaleMode mode;
        float match;
        Vec2 screen;
        float expected;
    };
    for (Case k : {Case{CanvasScaleMode::MatchWidthOrHeight, 0, {1600, 480}, 2},
                   Case{CanvasScaleMode::MatchWidthOrHeight, 1, {1600, 480}, 1},
                   Case{CanvasScaleMode::MatchWidthOrHeight, 0.5f, {1600, 480}, std::sqrt(2.0f)},
                   Case{CanvasScaleMode::ConstantPixelSize, 0, {1600, 480}, 1},
                   Case{CanvasScaleMode::VirtualScreen, 0, {960, 540}, 1.2f}}) {
        c.scaleMode = k.mode;
        c.matchWidthOrHeight = k.match;
        EXPECT_NEAR(c.scaleFactorFor(k.screen), k.expected, 1e-4f) << int(k.mode) << " match " << k.match;
    }
}

TEST_F(UiLayoutTest, AMovedTransformBecomesTheWidgetsAnchoredPosition) {
    GameObject& cv = canvas();
    GameObject& w = widget(cv, "W", {0, 0}, {0, 0}, {0, 0}, {50, 50}, {100, 100});
    ui->updateLayout();
    // A tween or behaviour moves the widget through its transform (screen pixels)...
    w.transform().setPosition({300, 200, 0});
    ui->updateLayout();
    auto& rt = *w.getComponent<RectTransform>();
    EXPECT_NEAR(rt.anchoredPosition.x, 300, 1e-3f);
    EXPECT_NEAR(rt.anchoredPosition.y, 200, 1e-3f);
    // ...and later anchor edits still apply on top of it.
    rt.anchoredPosition += Vec2(10, 0);
    expectRect(rectOf(w), {310, 200, 50, 50});
}

TEST_F(UiLayoutTest, ScaledWidgetsShrinkAboutTheirPivotWithTheirChildren) {
    GameObject& cv = canvas();
    GameObject& panel = widget(cv, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    GameObject& child = widget(panel, "Child", {0, 0}, {0, 0}, {0, 0}, {20, 20});
    panel.transform().setLocalScale({0.5f, 0.5f, 1});
    expectRect(rectOf(panel), {350, 215, 100, 50});
    expectRect(rectOf(child), {350, 215, 10, 10});
}

TEST_F(UiLayoutTest, LayoutGroupStacksChildrenAndFitsItsContent) {
    GameObject& cv = canvas();
    GameObject& list = widget(cv, "List", {0, 1}, {0, 1}, {0, 1}, {100, 10});
    auto& group = list.addComponent<LayoutGroup>();
    group.axis = LayoutAxis::Vertical;
    group.spacing = {0, 5};
    group.padding = {4, 4, 2, 2};
    group.fitContent = true;
    std::vector<GameObject*> items;
    for (int i = 0; i < 3; ++i) items.push_back(&widget(list, "Item" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 40}));
    items[1]->setActive(false);  // inactive children take no room
    ui->updateLayout();
    expectRect(rectOf(*items[0]), {4, 480 - 2 - 40, 80, 40});
    expectRect(rectOf(*items[2]), {4, 480 - 2 - 40 - 5 - 40, 80, 40});
    EXPECT_NEAR(list.getComponent<RectTransform>()->rect().height, 2 + 40 + 5 + 40 + 2, 1e-3f);
}

TEST_F(UiLayoutTest, SliderSizesItsFillAndPlacesItsHandleFromTheValue) {
    GameObject& cv = canvas();
    GameObject& s = widget(cv, "Slider", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 20});
    GameObject& fill = widget(s, "Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    GameObject& handle = widget(s, "Handle", {0, 0}, {0, 1}, {0.5f, 0.5f}, {10, 0});
    auto& slider = s.addComponent<Slider>();
    slider.fillRect = fill.getComponent<RectTransform>();
    slider.handleRect = handle.getComponent<RectTransform>();
    slider.setValue(0.25f);
    expectRect(rectOf(fill), {300, 230, 50, 20});
    EXPECT_NEAR(rectOf(handle).center().x, 350, 1e-3f);
    slider.direction = SliderDirection::RightToLeft;
    expectRect(rectOf(fill), {450, 230, 50, 20});
}

}  // namespace
}  // namespace sl::test
