// The texts the race screens show and the small rules behind the dialogs: the level-time and
// speed read-outs, the split popup, the in-one-go label, the quality slider, the unlock stored
// after a win, and the get-in-car button's state.
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/core/Config.h"
#include "game/missions/CheckpointTime.h"
#include "game/missions/SmashUI.h"
#include "game/ui/AnimUIWin.h"
#include "game/ui/ManageDialog.h"
#include "game/ui/PauseGui.h"
#include "tests/game/GameTest.h"

namespace {

// The clock adds one second to the time and cuts the milliseconds instead of rounding them.
// 59.9996 becomes 60.9996 and reads 01:00:999, since rounding would need a four-digit 1000.
TEST(HudTextTest, TheLevelTimeReadsOneSecondAheadAndNeverShowsAThousandthField) {
    struct Case {
        float seconds;
        const char* clock;
    };
    // 3599.5 gives 60:00:500, so minutes run on past 59 with no hour field.
    const Case cases[] = {{0, "00:01:000"}, {59.9996f, "01:00:999"}, {61.25f, "01:02:250"},
                          {3599.5f, "60:00:500"}, {0.0004f, "00:01:000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(ManageDialog::TimePlayText(c.seconds), std::string("<size=30>TIME</size>\n\n") + c.clock);
    }
}

TEST(HudTextTest, TheSpeedReadOutRoundsToWholeUnits) {
    // SpeedAdjust is static and multiplies the speed before rounding, so each check sets it first:
    // 27.6 x 1 reads 28, 10 x 4 reads 40.
    Config::SpeedAdjust = 1;
    EXPECT_EQ(ManageDialog::SpeedTextFor(27.6f), "28\n<size=50>KM/H</size>");
    Config::SpeedAdjust = 4;
    EXPECT_EQ(ManageDialog::SpeedTextFor(10), "40\n<size=50>KM/H</size>");
}

// Zero selects the plain caption, while a non-zero count is printed in the coloured form. The
// checkpoint counter prints its argument as given, with no clamp to the total of 13.
TEST(HudTextTest, InOneGoLabelAndCheckpointCounter) {
    EXPECT_EQ(SmashUI::InOneGoText(0), "WITHOUT\nFAILLING");
    EXPECT_EQ(SmashUI::InOneGoText(2), "<color=orange><size=20>RS: 2</size></color>");
    EXPECT_EQ(SmashUI::CPText(4), "4/13");
    EXPECT_EQ(SmashUI::CPText(20), "20/13");
}

TEST(HudTextTest, QualitySliderThirds) {
    struct Case {
        float v;
        int quality;
        const char* label;
    };
    // The samples sit just either side of one third and two thirds, so the exact boundary values
    // are not pinned. Quality codes are signed, running from -1 for low to 1 for high.
    const Case cases[] = {{0, -1, "Quality : Low"},     {0.33f, -1, "Quality : Low"},
                          {0.34f, 0, "Quality : Normal"}, {0.66f, 0, "Quality : Normal"},
                          {0.67f, 1, "Quality : High"},   {1, 1, "Quality : High"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(PauseGui::QualityForSlider(c.v), c.quality);
        // The label is looked up from the expected code, not from the slider result, so a failure
        // in one function does not hide the other.
        EXPECT_STREQ(PauseGui::QualityLabel(c.quality), c.label);
    }
}

// The result is the larger of the stored progress and the won index plus one, the latter capped at
// the level count when that is above zero. Won 9, stored 2, levels 4: 10 is capped to 4, which
// beats 2.
TEST(HudTextTest, TheUnlockAfterAWinNeverDropsAndStaysInTheLadder) {
    struct Case {
        int won, stored, levels, expected;
    };
    const Case cases[] = {
        {0, 0, 4, 1},   // level 1 of 4 opens level 2
        {2, 7, 10, 7},  // replaying an early level keeps later progress
        {3, 2, 10, 4},
        {3, 3, 4, 4},   // the last level won: the whole ladder counts as completed
        {3, 4, 4, 4},   // ... and winning it again keeps that
        {9, 2, 4, 4},   // a won index past the ladder stops at the count
        {5, 0, 0, 6},   // no ladder known: plain next
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.won << " " << c.stored << " " << c.levels);
        EXPECT_EQ(AnimUIWin::UnlockAfterWin(c.won, c.stored, c.levels), c.expected);
    }
}

class DialogObjectsTest : public GameTest {
protected:
    // Launching in the constructor makes scene() usable from the first line of each test body.
    DialogObjectsTest() { launch(); }
};

TEST_F(DialogObjectsTest, TheSplitPopupShowsTheDifferenceInItsColour) {
    sl::GameObject& g = scene().createObject("Split");
    CheckpointTime& split = g.addComponent<CheckpointTime>();
    split.txtDeltatime = &scene().createObject("Delta", &g.transform()).addComponent<sl::Text>();
    struct Case {
        float delta;
        const char* text;
        bool green;
    };
    // Zero or less is green, above zero red. The sign is written separately from the digits, so
    // -1.5 reads as a minus, 00:01 and 50 hundredths in smaller type.
    const Case cases[] = {{0, "New Time!", true},
                          {-1.5f, "(-00:01.<size=22>50</size>)", true},
                          {2.25f, "(+00:02.<size=22>25</size>)", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        split.SetDeltaTime(c.delta);
        EXPECT_EQ(split.txtDeltatime->text, c.text);
        // Compared with the component's own colours, so changing the palette does not break the
        // test.
        EXPECT_EQ(split.txtDeltatime->color, c.green ? split.colorGreen : split.colorRed);
    }
}

TEST_F(DialogObjectsTest, TheGetInCarButtonFollowsOnlyChangesOfState) {
    sl::GameObject& g = scene().createObject("Dialogs");
    ManageDialog& dialogs = g.addComponent<ManageDialog>();
    sl::GameObject& button = scene().createObject("GetInCar");
    dialogs.GetInCar = &button;
    dialogs.GetInOutCarUI(1);
    EXPECT_TRUE(button.activeSelf());
    button.setActive(false);  // hidden by someone else: an unchanged state is not applied again
    dialogs.GetInOutCarUI(1);
    EXPECT_FALSE(button.activeSelf());
    // Forgets the last applied state, so the same value 1 takes effect again and shows the button.
    dialogs.ResetStatusInterractCar();
    dialogs.GetInOutCarUI(1);
    EXPECT_TRUE(button.activeSelf());
    dialogs.GetInOutCarUI(0);
    EXPECT_FALSE(button.activeSelf());
}

TEST_F(DialogObjectsTest, ASecondMessageReplacesTheFirstAndStaysForFiveSeconds) {
    sl::GameObject& g = scene().createObject("Hud");
    SmashUI& hud = g.addComponent<SmashUI>();
    hud.textPenalityTime = &scene().createObject("Msg", &g.transform()).addComponent<sl::Text>();
    hud.SetPenality("RESPAWN\n+3sec", {1, 0, 0, 1});
    run(2);
    hud.SetPenality("BONUS\n-5sec", {0, 1, 0, 1});
    // This ends 6.9 seconds after the first message and 4.9 after the second. A timer left over
    // from the first would already have hidden the text.
    run(4.9);
    EXPECT_TRUE(hud.textPenalityTime->gameObject().activeSelf());
    EXPECT_EQ(hud.textPenalityTime->text, "BONUS\n-5sec");
    // Now 5.1 seconds after the second message, just past its own limit.
    run(0.2);
    EXPECT_FALSE(hud.textPenalityTime->gameObject().activeSelf());
}

}  // namespace
