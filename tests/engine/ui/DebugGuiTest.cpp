// The immediate-mode debug GUI that behaviours draw in onGui: clicks, depth order, labels
// that do not block, calls outside the GUI frame, and the rotation matrix.
#include "tests/engine/ui/UiTestSupport.h"

#include <functional>

#include "engine/scene/Behaviour.h"
#include "engine/ui/DebugGui.h"

namespace sl::test {
namespace {

// Lets each test supply its GUI as a lambda, which the probe runs from onGui with the UI system's
// DebugGui. The fixture then feeds pointer input and steps frames, and the lambda records what
// button() returned or what state it saw. Since the GUI is immediate mode, a button exists only
// while the lambda keeps calling it, and results can change only during a frame. What the lambda
// captures by reference must live as long as its probe.
class GuiProbe : public Behaviour {
public:
    std::function<void(DebugGui&)> draw;
    void onGui() override {
        // A probe without a lambda draws nothing; calling an empty std::function would throw.
        if (draw) draw(engine().system<UiSystem>()->debugGui());
    }
};

struct DebugGuiTest : UiFixture {
    GuiProbe& probe() { return engine->scene().createObject("Gui").addComponent<GuiProbe>(); }
    // GUI rectangles are top-left based: (x, y) from the top of the 480-pixel screen.
    static Vec2 screenPoint(float guiX, float guiY) { return {guiX, 480 - guiY}; }
};

TEST_F(DebugGuiTest, AButtonReportsOneClickOnRelease) {
    int clicks = 0, framesDrawn = 0;
    probe().draw = [&](DebugGui& gui) {
        ++framesDrawn;
        if (gui.button({100, 100, 120, 60}, "Terrain")) ++clicks;
    };
    frame(2);
    mouseDown(screenPoint(150, 130));
    EXPECT_EQ(clicks, 0) << "nothing on the press";
    mouseUp(screenPoint(150, 130));
    EXPECT_EQ(clicks, 1);
    // Further frames without input must not report the same click again.
    frame(3);
    EXPECT_EQ(clicks, 1);
    // Released off the button: no click.
    mouseDown(screenPoint(150, 130));
    mouseUp(screenPoint(400, 400));
    EXPECT_EQ(clicks, 1);
    // A finger works like the mouse.
    touch(0, TouchPhase::Began, screenPoint(110, 110));
    touch(0, TouchPhase::Ended, screenPoint(110, 110));
    frame();
    EXPECT_EQ(clicks, 2);
    EXPECT_GT(framesDrawn, 10) << "onGui runs every frame";
}

TEST_F(DebugGuiTest, LowerDepthIsOnTopAndLabelsDoNotTakeThePointer) {
    // Both call orders must give the same result, so that depth alone decides which of the two
    // overlapping buttons gets the click.
    for (bool frontFirst : {false, true}) {
        SCOPED_TRACE(frontFirst ? "front drawn first" : "front drawn last");
        std::vector<std::string> clicked;
        GuiProbe& p = probe();
        p.draw = [&](DebugGui& gui) {
            auto front = [&] {
                gui.setDepth(0);
                if (gui.button({50, 50, 100, 100}, "Front")) clicked.push_back("Front");
            };
            if (frontFirst) front();
            gui.setDepth(5);
            if (gui.button({50, 50, 100, 100}, "Back")) clicked.push_back("Back");
            if (!frontFirst) front();
            gui.setDepth(-3);
            gui.label({0, 0, 300, 300}, "over everything, but only a label");
        };
        frame(2);
        tapMouse(screenPoint(100, 100));
        frame();
        EXPECT_EQ(clicked, (std::vector<std::string>{"Front"}));
        // The lambda refers to clicked, which ends with this pass, so the probe must go before the
        // next one starts.
        engine->scene().destroyImmediate(p.gameObject());
        frame();
    }
}

TEST_F(DebugGuiTest, CallsOutsideTheGuiFrameDoNothing) {
    struct Misplaced : Behaviour {
        // The button covers the whole 800 × 480 screen, so the tap cannot miss it; only the call's
        // place in update() makes it return false.
        void update() override { pressed = engine().system<UiSystem>()->debugGui().button({0, 0, 800, 480}, "x"); }
        // Starts true so that the check also fails if update() never ran.
        bool pressed = true;
    };
    auto& m = engine->scene().createObject("M").addComponent<Misplaced>();
    frame();
    tapMouse({400, 240});
    EXPECT_FALSE(m.pressed);
    EXPECT_FALSE(ui->debugGui().inFrame());
}

TEST_F(DebugGuiTest, MatrixStateIsPerFrameAndRotatesClockwiseOnScreen) {
    DebugGui& gui = ui->debugGui();
    gui.rotateAroundPivot(90, {10, 10});
    // The third component of 1 makes the pivot's translation apply. The offset (10, 0) from the
    // pivot turns into (0, 10), giving (10, 20).
    Vec3 p = gui.matrix() * Vec3(20, 10, 1);  // right of the pivot goes below it (y down)
    EXPECT_NEAR(p.x, 10, 1e-4f);
    EXPECT_NEAR(p.y, 20, 1e-4f);
    gui.setColor({1, 1, 1, 0.5f});
    gui.setDepth(4);
    // Starts as zeros, and seenDepth as -1, so the checks below fail if the lambda is never run.
    glm::mat3 seen(0.0f);
    Color seenColor;
    int seenDepth = -1;
    probe().draw = [&](DebugGui& g) {
        seen = g.matrix();
        seenColor = g.color();
        seenDepth = g.depth();
    };
    frame();
    EXPECT_EQ(seen, glm::mat3(1.0f)) << "each frame starts from identity, white, depth 0";
    EXPECT_EQ(seenColor, (Color{1, 1, 1, 1}));
    EXPECT_EQ(seenDepth, 0);
}

}  // namespace
}  // namespace sl::test
