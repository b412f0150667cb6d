// Pointer routing: which widget a press, release, click or drag reaches, canvas groups,
// masks and canvas order, the pointer-over query, the selection, and clicks by object path.
#include "tests/engine/ui/UiTestSupport.h"

#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace sl::test {
namespace {

// Logs the pointer events it gets as "<object>.<event>".
class Recorder : public Behaviour, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
public:
    // Keeps the address of the caller's vector, so these entries and those of the Button listeners
    // land in one list and their order relative to each other can be compared.
    explicit Recorder(std::vector<std::string>& log) : log_(&log) {}
    void onPointerDown(const PointerEventData&) override { log_->push_back(gameObject().name() + ".down"); }
    void onPointerUp(const PointerEventData&) override { log_->push_back(gameObject().name() + ".up"); }
    void onPointerClick(const PointerEventData&) override { log_->push_back(gameObject().name() + ".click"); }

private:
    std::vector<std::string>* log_;
};

struct PointerEventsTest : UiFixture {
    // The listener writes to the fixture's log. It captures name by value because the parameter is
    // a reference that may be gone by the time a click arrives.
    GameObject& button(GameObject& parent, const std::string& name, Vec2 size, Vec2 pos = {0, 0}) {
        GameObject& go = box(parent, name, size, pos);
        go.addComponent<Button>().onClick.addListener([this, name] { log.push_back(name + ".onClick"); });
        return go;
    }
    // Hands over the entries and leaves the log empty, so each expectation sees just the events
    // since the previous call.
    std::vector<std::string> takeLog() { return std::exchange(log, {}); }
    std::vector<std::string> log;
};

using Events = std::vector<std::string>;

TEST_F(PointerEventsTest, PressReleaseAndClickReachTheTopmostHandler) {
    GameObject& cv = canvas();
    button(cv, "Big", {200, 100});                       // 300..500 × 190..290
    GameObject& small = button(cv, "Small", {60, 40});  // drawn later: on top, 370..430 × 220..260
    // The Recorder shares the object with the Button. The expected lists below also fix the order
    // between them: onClick comes before the Recorder's own click entry.
    small.addComponent<Recorder>(log);
    // A label inside the big button passes its hits on to the button.
    GameObject& label = widget(*engine->scene().find("Big"), "Label", {0, 0}, {0, 0}, {0, 0}, {40, 20}, {5, 5});
    label.addComponent<Text>().text = "GO";
    // A picture above everything that ignores the pointer.
    box(cv, "Glass", {800, 480}).getComponent<UiImage>()->raycastTarget = false;

    // This point lies inside Glass, Small and Big at once. Glass is skipped because it is no
    // raycast target, Small takes the event, and the missing Big.onClick shows that it goes no
    // further down.
    tapMouse({400, 240});
    EXPECT_EQ(takeLog(), (Events{"Small.down", "Small.up", "Small.onClick", "Small.click"}));
    // x 320 is left of Small's edge at 370, so Big is hit. Big has no Recorder and therefore logs
    // its onClick alone.
    tapMouse({320, 250});
    EXPECT_EQ(takeLog(), (Events{"Big.onClick"}));
    // The label starts 5 units in from Big's lower left corner, covering 305..345 × 195..215. Its
    // text is hit first, but has no click handler, so the click goes to its parent.
    tapMouse({310, 200});  // on the label
    EXPECT_EQ(takeLog(), (Events{"Big.onClick"}));

    // Released off the pressed widget: up, but no click.
    mouseDown({400, 240});
    // (600, 400) is outside both buttons. The up event still goes to Small, because a release is
    // delivered to the widget that took the press.
    mouseMove({600, 400});
    mouseUp({600, 400});
    EXPECT_EQ(takeLog(), (Events{"Small.down", "Small.up"}));
    // Pressed on one, released on another: neither clicks.
    mouseDown({320, 250});
    // Small is under the release but never saw the press, so it gets no up event either. Big has
    // no Recorder to log its own.
    mouseUp({400, 240});
    EXPECT_EQ(takeLog(), (Events{}));
    // Touches route the same way, one finger each.
    touch(3, TouchPhase::Began, {400, 240});
    touch(3, TouchPhase::Ended, {400, 240});
    EXPECT_EQ(takeLog(), (Events{"Small.down", "Small.up", "Small.onClick", "Small.click"}));
}

TEST_F(PointerEventsTest, CanvasGroupsBlockOrPassThePointer) {
    // The setup gets Top and reaches Panel through Top's parent, so one signature serves the cases
    // that change the widget and those that change its parent.
    struct Case {
        const char* name;
        std::function<void(GameObject& top)> setup;
        Events expected;
    };
    // A tap at (400, 240) hits both buttons. The expected list tells three outcomes apart:
    // Top.onClick means Top took it, Below.onClick means Top let it through, and an empty list
    // means Top stopped it without reacting.
    const Case cases[] = {
        {"plain", [](GameObject&) {}, {"Top.onClick"}},
        {"not interactable: blocked, nothing below gets it",
         [](GameObject& t) { t.addComponent<CanvasGroup>().interactable = false; }, {}},
        {"parent group not interactable",
         [](GameObject& t) { t.transform().parent()->gameObject().addComponent<CanvasGroup>().interactable = false; }, {}},
        {"not blocking raycasts: the widget below gets it",
         [](GameObject& t) { t.addComponent<CanvasGroup>().blocksRaycasts = false; }, {"Below.onClick"}},
        {"a child group ignoring its blocked parent",
         [](GameObject& t) {
             // On its own this would block Top, as the previous parent case shows. The flag set on
             // Top's own group cuts it off from Panel's setting, so Top clicks again.
             t.transform().parent()->gameObject().addComponent<CanvasGroup>().interactable = false;
             auto& g = t.addComponent<CanvasGroup>();
             g.ignoreParentGroups = true;
         },
         {"Top.onClick"}},
        {"hidden object", [](GameObject& t) { t.setActive(false); }, {"Below.onClick"}},
        {"button not interactable", [](GameObject& t) { t.getComponent<Button>()->interactable = false; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& cv = canvas();
        button(cv, "Below", {100, 100});
        // Anchors from 0 to 1 with no extra size stretch Panel over the whole canvas, so Top is
        // centred on the same point as Below and covers it exactly.
        GameObject& panel = widget(cv, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
        GameObject& top = button(panel, "Top", {100, 100});
        c.setup(top);
        tapMouse({400, 240});
        EXPECT_EQ(takeLog(), c.expected);
        // The old canvas has to be gone before the next case builds its own, or its buttons would
        // still lie under the same tap and add their entries.
        engine->scene().destroyImmediate(cv);
    }
}

TEST_F(PointerEventsTest, PointerOverWidgetSeesTheMouseAndEachFingerInTheSameFrame) {
    GameObject& cv = canvas();
    box(cv, "Pedal", {100, 100}, {-300, -150});  // 50..150 × 40..140
    // A camera-drag pad asks, when a finger begins, whether it landed on a widget.
    struct DragPad : Behaviour {
        // The question is asked from update() in the very frame the finger begins, so the UI must
        // already know about that finger when behaviours are updated.
        void update() override {
            for (const Touch& t : input().touches())
                if (t.phase == TouchPhase::Began)
                    answers.push_back(engine().system<UiSystem>()->isPointerOverWidget(t.fingerId));
        }
        std::vector<bool> answers;
    };
    auto& pad = engine->scene().createObject("Pad").addComponent<DragPad>();
    // (100, 100) is inside Pedal and (400, 300) is outside. Finger 0 stays down while finger 1
    // begins, but its phase is no longer Began, so the pad records exactly two answers.
    touch(0, TouchPhase::Began, {100, 100});
    touch(1, TouchPhase::Began, {400, 300});
    EXPECT_EQ(pad.answers, (std::vector<bool>{true, false}));
    EXPECT_TRUE(ui->isPointerOverWidget(0));
    EXPECT_FALSE(ui->isPointerOverWidget(1));
    EXPECT_FALSE(ui->isPointerOverWidget(7)) << "no such finger";
    // (60, 50) is just inside Pedal's lower left corner and (200, 50) is past its right edge at
    // 150. The query without an argument and the one with kMousePointerId both ask about the
    // mouse.
    mouseMove({60, 50});
    EXPECT_TRUE(ui->isPointerOverWidget());
    mouseMove({200, 50});
    EXPECT_FALSE(ui->isPointerOverWidget(kMousePointerId));
}

TEST_F(PointerEventsTest, DraggingASliderFollowsTheFingerAndClampsToTheEnds) {
    GameObject& cv = canvas();
    GameObject& s = widget(cv, "Slider", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 20});  // x 300..500
    s.addComponent<UiImage>();
    // Area fills the slider, so the handle travels over x 300..500 and the value is (x - 300) /
    // 200. A finger at 350 gives 0.25, at 352 gives 0.26 and at 450 gives 0.75.
    GameObject& area = widget(s, "Area", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    GameObject& handle = widget(area, "Handle", {0, 0}, {0, 1}, {0.5f, 0.5f}, {10, 0});
    handle.addComponent<UiImage>();
    auto& slider = s.addComponent<Slider>();
    slider.handleRect = handle.getComponent<RectTransform>();
    std::vector<float> values;
    slider.onValueChanged.addListener([&](float v) { values.push_back(v); });

    touch(0, TouchPhase::Began, {350, 240});  // on the track: jumps there at once
    EXPECT_FLOAT_EQ(slider.value, 0.25f);
    touch(0, TouchPhase::Moved, {352, 240});  // below the drag threshold, still follows
    EXPECT_FLOAT_EQ(slider.value, 0.26f);
    touch(0, TouchPhase::Moved, {450, 300});  // off the slider: a captured drag goes on
    EXPECT_FLOAT_EQ(slider.value, 0.75f);
    // (700 - 300) / 200 would be 2, which is cut to the maximum of 1.
    touch(0, TouchPhase::Moved, {700, 300});
    EXPECT_FLOAT_EQ(slider.value, 1);
    touch(0, TouchPhase::Ended, {700, 300});
    mouseMove({300, 240});
    EXPECT_FLOAT_EQ(slider.value, 1) << "released: no more changes";
    // There is one notification for each change of value. The release and the later mouse move add
    // none.
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.26f, 0.75f, 1}));
    EXPECT_NEAR(rectOf(handle).center().x, 500, 1e-3f);

    slider.maxValue = 10;
    slider.wholeNumbers = true;
    touch(1, TouchPhase::Began, {362, 240});  // 0.31 of the way: 3.1 → 3
    EXPECT_FLOAT_EQ(slider.value, 3);
}

TEST_F(PointerEventsTest, DragOnAScrollListMovesItAndCancelsTheButtonsClick) {
    GameObject& cv = canvas();
    GameObject& view = widget(cv, "View", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});  // y 140..340
    view.addComponent<UiImage>();
    view.addComponent<Mask>();
    GameObject& content = widget(view, "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 600});  // y -260..340
    button(content, "Item", {100, 50});  // at the content's centre, y 15..65
    auto& scroll = view.addComponent<ScrollRect>();
    scroll.content = content.getComponent<RectTransform>();
    // Clamped movement without inertia makes the content's position depend on the finger's travel
    // and the end stops alone, so the exact positions below can be checked.
    scroll.movementType = ScrollMovement::Clamped;
    scroll.inertia = false;
    auto contentY = [&] { return content.getComponent<RectTransform>()->anchoredPosition.y; };
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1) << "starts at the top";
    // (400, 40) is the item's centre, but the view ends at y 140, so the mask must hide it from
    // the pointer as well as from sight.
    EXPECT_EQ(ui->raycast({400, 40}), nullptr) << "the item is clipped by the mask";

    // The content is 600 tall in a view of 200, leaving 400 to scroll. Half of that lifts the
    // content by 200 and the item's centre from y 40 to 240.
    scroll.setVerticalNormalizedPosition(0.5f);  // the item comes to the middle of the view
    frame();
    EXPECT_NEAR(contentY(), 200, 1e-3f);
    // A drag that starts on the item moves the list with the finger and takes the click away.
    touch(0, TouchPhase::Began, {400, 240});
    touch(0, TouchPhase::Moved, {400, 260});
    touch(0, TouchPhase::Moved, {400, 300});
    touch(0, TouchPhase::Ended, {400, 300});
    EXPECT_EQ(takeLog(), (Events{})) << "a drag is not a click";
    // The finger rose from 240 to 300, so the content goes from 200 to 260. The full 60 units
    // count, including the part travelled before the movement was taken for a drag.
    EXPECT_NEAR(contentY(), 260, 1e-3f);
    // Clamped at the bottom end.
    for (int i = 0; i < 3; ++i) {
        // Each pass pulls up by 180. The first would reach 260 + 180 = 440 and stops at 400, the
        // end of the range; the other two must leave it there.
        touch(0, TouchPhase::Began, {400, 150});
        touch(0, TouchPhase::Moved, {400, 330});
        touch(0, TouchPhase::Ended, {400, 330});
    }
    EXPECT_NEAR(contentY(), 400, 1e-3f);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0);
    scroll.setVerticalNormalizedPosition(0.5f);
    tapMouse({400, 240});
    EXPECT_EQ(takeLog(), (Events{"Item.onClick"})) << "a tap still clicks";
}

TEST_F(PointerEventsTest, SelectionFollowsPressesOnSelectables) {
    GameObject& cv = canvas();
    GameObject& a = button(cv, "A", {100, 100}, {-200, 0});
    GameObject& b = button(cv, "B", {100, 100}, {200, 0});
    b.getComponent<Button>()->interactable = false;
    box(cv, "Picture", {100, 100});
    tapMouse({200, 240});
    EXPECT_EQ(ui->selectedObject(), &a);
    tapMouse({400, 240});  // a picture is not selectable
    EXPECT_EQ(ui->selectedObject(), nullptr);
    // A is selected again before each press that should clear the selection. Otherwise nullptr
    // could simply be left over from the step before.
    tapMouse({200, 240});
    tapMouse({600, 240});  // nor is a disabled button
    EXPECT_EQ(ui->selectedObject(), nullptr);
    tapMouse({200, 240});
    tapMouse({20, 20});  // nor empty space
    EXPECT_EQ(ui->selectedObject(), nullptr);
}

TEST_F(PointerEventsTest, HigherSortOrderCanvasesAreOnTop) {
    // Front is created first, so creation order alone would put Back on top. Its sort order of 5
    // against 0 has to decide.
    GameObject& front = canvas("Front", 5);
    GameObject& back = canvas("Back", 0);
    button(front, "F", {100, 100});
    button(back, "B", {100, 100});
    tapMouse({400, 240});
    EXPECT_EQ(takeLog(), (Events{"F.onClick"}));
    // Changing the order on a live canvas must count from the next tap: -1 is now below Back's 0.
    front.getComponent<Canvas>()->sortOrder = -1;
    tapMouse({400, 240});
    EXPECT_EQ(takeLog(), (Events{"B.onClick"}));
}

TEST_F(PointerEventsTest, ClickByObjectPathActsLikeATap) {
    GameObject& cv = canvas("CanvasMenu");
    GameObject& story = button(cv, "BtStory", {100, 40});
    story.addComponent<Recorder>(log);
    GameObject& t = box(cv, "Sound", {40, 40}, {100, 0});
    auto& toggle = t.addComponent<Toggle>();
    toggle.isOn = false;
    std::vector<float> states;
    toggle.onValueChanged.addListener([&](float v) { states.push_back(v); });

    EXPECT_TRUE(ui->click("CanvasMenu/BtStory"));
    EXPECT_EQ(takeLog(), (Events{"BtStory.down", "BtStory.up", "BtStory.onClick", "BtStory.click"}));
    EXPECT_EQ(ui->selectedObject(), &story);
    EXPECT_TRUE(ui->click("CanvasMenu/Sound"));
    EXPECT_TRUE(toggle.isOn);
    // The toggle goes back to off without a call, so states still holds just the 1 from the click
    // that turned it on.
    toggle.setIsOnWithoutNotify(false);
    EXPECT_EQ(states, (std::vector<float>{1})) << "setting without notify runs no handler";

    sl::Log::setQuiet(true);
    EXPECT_FALSE(ui->click("CanvasMenu/Nothing"));
    // Each obstacle is removed before the next is set, so every refusal has one cause: first the
    // button itself, then a group on the canvas above it, then the inactive object.
    story.getComponent<Button>()->interactable = false;
    EXPECT_FALSE(ui->click("CanvasMenu/BtStory"));
    story.getComponent<Button>()->interactable = true;
    cv.addComponent<CanvasGroup>().interactable = false;
    EXPECT_FALSE(ui->click("CanvasMenu/BtStory"));
    cv.getComponent<CanvasGroup>()->interactable = true;
    story.setActive(false);
    EXPECT_FALSE(ui->click("CanvasMenu/BtStory"));
    sl::Log::setQuiet(false);
    // The Recorder is still attached to the story button, so the empty log shows that a refused
    // click sends not even a down event.
    EXPECT_EQ(takeLog(), (Events{}));
}

}  // namespace
}  // namespace sl::test
