// The race: start, countdown, clock, nitro, pick-ups, checkpoints and respawns; the mission
// manager's win and loss; the HUD texts; the loading panel; the pause by step code.
#include "tests/game/missions/RaceTest.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/physics/RigidBody.h"
#include "engine/time/Time.h"
#include "game/core/StoredKeys.h"
#include "game/core/Utils.h"
#include "game/missions/BonusNos.h"
#include "game/missions/BonusTime.h"
#include "game/missions/CountDown.h"

namespace {

const char* text(const sl::Ref<sl::Text>& t) { return t ? t->text.c_str() : "<none>"; }

TEST_F(RaceTest, SceneStartResetsToTheStartAndHandsControlBackAfterTwoSeconds) {
    // The race sets itself up on its first frame, so nothing can be checked before this.
    frame();
    EXPECT_EQ(Config::MySmash.get(), race);
    EXPECT_EQ(race->allCheckpoint.size(), size_t(kCheckpoints));  // found below the race, by number
    EXPECT_EQ(race->CurrentCheck.get(), checkpoints[0]);
    EXPECT_EQ(Config::MissionStep, Config::mstepNone);
    EXPECT_EQ(Config::Step, Config::stepIntroCam);
    EXPECT_STREQ(text(hud->goInOneGo), "WITHOUT\nFAILLING");
    EXPECT_STREQ(text(hud->textCP), "1/13");
    // 1.9 s and then 0.2 s more fall on either side of the 2 s delay, which pins the change to
    // that moment.
    run(1.9);
    EXPECT_EQ(Config::Step, Config::stepIntroCam);
    run(0.2);
    EXPECT_EQ(Config::Step, Config::stepInGameButNotReady);
    // The clock stands still until the start line.
    Config::Step = Config::stepInGame;
    // The step alone is not enough to run the clock: MissionStep is still mstepNone, and the time
    // must not move until StartRace changes it.
    const float before = race->currentTime;
    run(1);
    EXPECT_FLOAT_EQ(race->currentTime, before);
}

TEST_F(RaceTest, TheStartLineStartsTheClockFromMinusFourAndShowsZeroMeanwhile) {
    startPlaying();
    race->StartRace();
    EXPECT_EQ(Config::MissionStep, Config::mstepInGame);
    EXPECT_FLOAT_EQ(race->currentTime, -4);
    run(1);
    EXPECT_NEAR(race->currentTime, -3, 1e-3);
    // The clock is at -3 here; a negative time shows as zero instead of a minus sign.
    EXPECT_STREQ(text(hud->textTime), "00:00.<size=35>00</size>");
    run(3.5);
    // Both runs add up: -4 + 1 + 3.5 = 0.5, the first moment in this test at which the label must
    // leave zero.
    EXPECT_NEAR(race->currentTime, 0.5, 1e-3);
    EXPECT_EQ(text(hud->textTime), Utils::FormatSeconds(race->currentTime, 35));
    EXPECT_STRNE(text(hud->textTime), "00:00.<size=35>00</size>");
    // A second crossing is ignored.
    race->currentTime = 10;
    EXPECT_NE(Config::MissionStep, Config::mstepNone);
}

TEST_F(RaceTest, TheCountdownShowsEachNumberAtItsTime) {
    sl::GameObject& widget = scene().createObject("CountDown");
    sl::Text& label = widget.addComponent<sl::Text>();
    CountDown& countdown = widget.addComponent<CountDown>();
    // One colour for each text, in the order shown: 3, 2, 1, GO.
    countdown.allColor = {{1, 0, 0, 1}, {1, 0.5f, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}};
    struct Step {
        float at;
        const char* text;
        sl::Color color;
    };
    const Step steps[] = {{0.5f, "3", {1, 0, 0, 1}}, {1.5f, "2", {1, 0.5f, 0, 1}},
                          {2.5f, "1", {1, 1, 0, 1}}, {3.5f, "GO", {0, 1, 0, 1}}};
    frame();  // the widget's clock starts with its first frame
    float t = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        // The widget's time is tracked in t. For the first number this runs to 0.46 s, and the
        // 0.06 s below reach 0.52 s; for the second it runs 0.94 s, to 1.46 s.
        run(s.at - 0.04f - t);  // just before: still the previous text
        EXPECT_STRNE(label.text.c_str(), s.text);
        run(0.06f);
        t = s.at + 0.02f;
        // No sound source on the widget: the number shows all the same.
        EXPECT_STREQ(label.text.c_str(), s.text);
        EXPECT_EQ(label.color, s.color);
    }
    // The loop ends at 3.52 s, so this reaches 5.12 s, just past the widget's life.
    run(1.6);
    EXPECT_TRUE(widget.isDestroyPending() || !scene().find("CountDown")) << "the widget removes itself after 5 s";
}

// Covers the rates and limits of the nitro tank, which runs from 0 to 1, and the sudden stop when
// the button is let go.
TEST_F(RaceTest, NitroBurnsWithGasAboveEightTenthsAndRefillsOnTheGroundWhereAllowed) {
    startPlaying();
    race->StartRace();
    run(0.1);
    struct Case {
        const char* name;
        bool wantNos;
        float gas;
        bool grounded;
        bool noNos;
        float startNos;
        float expected;  // after 0.5 s
    };
    // Over 0.5 s the burn takes 0.5, a rate of 1 per second, and the refill adds 0.75, a rate of
    // 1.5. A tank of 0.3 runs out before the half second is over and stops at 0, not below.
    const Case cases[] = {
        {"burning at full gas", true, 1.0f, true, false, 1.0f, 0.5f},
        {"gas at 0.8 does not burn", true, 0.8f, true, false, 1.0f, 1.0f},
        {"refill on the ground", false, 1.0f, true, false, 0.2f, 0.95f},
        {"no refill in the air", false, 1.0f, false, false, 0.2f, 0.2f},
        {"no-nitro checkpoint holds it empty", false, 1.0f, true, true, 0.7f, 0.0f},
        {"burning stops at empty", true, 1.0f, true, false, 0.3f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At 200 m up the car falls little more than a metre in half a second, so it stays in the
        // air for the whole case.
        place(c.grounded ? sl::Vec3{0, 0.05f, 0} : sl::Vec3{0, 200, 0});
        frame();
        race->Nos = c.startNos;
        // Cleared so that a burn from the case before doesn't carry over.
        race->isUsingNos = false;
        // The car has not left the start, so the first checkpoint is the current one and its flag
        // decides.
        checkpoints[0]->NoNos = c.noNos;
        car->wantToUseNos = c.wantNos;
        // 25 frames of 0.02 s make the 0.5 s of the table. The throttle is set before each frame
        // so that they all begin with the same gas.
        for (int i = 0; i < 25; ++i) {
            vehicle().throttle = c.gas;
            frame();
        }
        EXPECT_EQ(car->isGrounded, c.grounded);
        // Just over one frame's burn of 0.02, so the result may be a frame early or late.
        EXPECT_NEAR(race->Nos, c.expected, 0.021f);
        if (c.expected != c.startNos) {
            EXPECT_NEAR(hud->nosFill->fillAmount, race->Nos, 1e-4f);
        }
    }
    checkpoints[0]->NoNos = false;
    // Letting go of the button stops the burn at once.
    race->Nos = 1;
    car->wantToUseNos = true;
    vehicle().throttle = 1;
    frame();
    EXPECT_TRUE(race->isUsingNos);
    car->wantToUseNos = false;
    frame();
    EXPECT_FALSE(race->isUsingNos);
}

TEST_F(RaceTest, APickUpCountsOnceForACarWithSeveralColliders) {
    startPlaying();
    race->StartRace();
    // A second collider of the car on its layer.
    sl::Transform* mirror = carObject->transform().find("Body/MirrorLeft");
    ASSERT_NE(mirror, nullptr);
    // Puts the mirror's collider on the layer too, so that the pick-up is touched by more than one
    // collider at once.
    mirror->gameObject().setLayer(8);
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "time" : "nitro");
        // Untagged on purpose: the pick-up has to work by its component. The two stand 20 m apart,
        // so the car meets one at a time.
        sl::GameObject& pickup = volume("Untagged", {0, 1, 30 + kind * 20}, {6, 3, 6});
        if (kind == 0)
            pickup.addComponent<BonusTime>();
        else
            pickup.addComponent<BonusNos>();
        race->currentTime = 20;
        race->Nos = 0.1f;
        place({0, 0.05f, 30.0f + kind * 20});
        run(0.1);
        if (kind == 0) {
            // 20 - 5 + 0.1 s of running is 15.1; a bonus counted twice would give about 10.1, far
            // outside the tolerance.
            EXPECT_NEAR(race->currentTime, 15 + 0.1f, 0.03f);  // 5 s off, once
            EXPECT_STREQ(text(hud->textPenalityTime), "BONUS\n-5sec");
        } else {
            // Refilling on the ground could add only about 0.15 in this time, so a full tank must
            // come from the pick-up.
            EXPECT_FLOAT_EQ(race->Nos, 1);
            EXPECT_TRUE(hud->goBonusNos->activeSelf());
        }
        EXPECT_TRUE(pickup.isDestroyPending() || !scene().find(pickup.name()));
    }
}

TEST_F(RaceTest, RespawnsAddThePenaltyPastTheStartOnlyAndCountTheRespawns) {
    startPlaying();
    race->StartRace();
    race->currentTime = 30;
    // Back to the start: no penalty, the clock waits for the start line.
    race->ResetRace(1);
    // ResetRace takes the checkpoint's number counted from one, so 1 is the start.
    EXPECT_FLOAT_EQ(race->currentTime, 30);
    EXPECT_EQ(Config::MissionStep, Config::mstepNone);
    EXPECT_TRUE(race->InOneGO);
    // Called by hand, since no time passes in this test; the label and the respawn count are
    // checked after it.
    race->RetryStartRace();
    EXPECT_STREQ(text(hud->goInOneGo), "WITHOUT\nFAILLING");
    EXPECT_EQ(race->RS, 0);

    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        race->ResetRace(3);
        // The penalty adds up on the same clock: 33 after the first respawn, 36 after the second.
        EXPECT_FLOAT_EQ(race->currentTime, 30 + 3.0f * n);
        EXPECT_EQ(Config::MissionStep, Config::mstepInGame);
        EXPECT_STREQ(text(hud->textPenalityTime), "RESPAWN\n+3sec");
        EXPECT_EQ(hud->textPenalityTime->color, (sl::Color{1, 0, 0, 1}));
        race->RetryStartRace();
        EXPECT_EQ(race->RS, n);
        EXPECT_EQ(text(hud->goInOneGo), "<color=orange><size=20>RS: " + std::to_string(n) + "</size></color>");
    }
    // Out of range: the nearest checkpoint, no crash.
    race->ResetRace(99);
    // 99 is held to the last checkpoint and -4 to the first.
    EXPECT_EQ(race->CurrentCheck.get(), checkpoints[kCheckpoints - 1]);
    race->ResetRace(-4);
    EXPECT_EQ(race->CurrentCheck.get(), checkpoints[0]);
}

// Free mode's race has no start line: it starts when the driver is in. A restart from the start
// must start it again, with a fresh clock that runs.
TEST_F(RaceTest, ARaceWithoutAStartLineRunsItsClockAgainAfterARestartFromTheStart) {
    // Must be set before the first frame, in which the race sets itself up.
    race->WaitForDriver = true;
    frame();
    EXPECT_EQ(Config::MissionStep, Config::mstepNone);
    Config::Step = Config::stepInGame;
    race->StartWithDriver();
    run(2);
    // With a driver the clock starts from 0, not from the -4 of a start line, so 2 s of running
    // read as 2.
    ASSERT_NEAR(race->currentTime, 2, 0.05);
    missions->RetryMission(1);
    run(ManageMission::kLaunchDelay + race->showControlDelay + 0.1f);  // the loading panel, then the controls
    EXPECT_EQ(Config::Step, Config::stepInGameButNotReady);
    EXPECT_EQ(Config::MissionStep, Config::mstepInGame);
    // The mission is already in play, but the step still waits for the first input, which holds
    // the clock at 0.
    EXPECT_FLOAT_EQ(race->currentTime, 0) << "a fresh run";
    Config::Step = Config::stepInGame;  // the first input
    run(1);
    EXPECT_NEAR(race->currentTime, 1, 0.05);
}

TEST_F(RaceTest, TheCheckpointReachedIsRecordedPaidOnceAndBecomesTheRespawnPoint) {
    startPlaying();
    race->StartRace();
    // Starts the purse from zero so that the 300 below is the reward alone.
    Config::COINS = 0;
    race->currentTime = 12;
    // The car drives through checkpoint 3's gate: it is the one recorded, not the start.
    place({0, 0.05f, 2 * kSpacing + 10});
    run(0.1);
    EXPECT_EQ(race->CurrentCheck.get(), checkpoints[2]);
    EXPECT_EQ(StoredKeys::bestcp.read(prefs()), 3);
    EXPECT_GT(StoredKeys::cpTime(3).read(prefs()), 0);
    // Passing a later gate must not write a time for the start.
    EXPECT_EQ(StoredKeys::cpTime(1).read(prefs()), 0);
    EXPECT_EQ(Config::COINS, 300);
    EXPECT_STREQ(text(hud->textCP), "3/13");
    // Reached again (several colliders, or driving back through): paid once.
    checkpoints[2]->missionOK();
    EXPECT_EQ(Config::COINS, 300);
    // The respawn goes to it.
    missions->LostMission();
    // 1.5 s of waiting after the loss and 3 s more lead to the respawn; 0.1 s is margin.
    run(3 + 1.5 + 0.1);
    EXPECT_EQ(race->CurrentCheck.get(), checkpoints[2]);
    run(0.1);
    // The car was last placed 10 m past this point, so standing here shows that the respawn moved
    // it.
    EXPECT_NEAR(car->transform().position().z, 2 * kSpacing, 0.5f);
}

TEST_F(RaceTest, BestTimesAreKeptWhenLower) {
    struct Case {
        float stored;
        float reached;
        float expected;
    };
    // A stored 0 means no time yet, so 45 replaces it, although it would lose against a real 41.5.
    const Case cases[] = {{41.5f, 39.0f, 39.0f}, {41.5f, 45.0f, 41.5f}, {0, 45.0f, 45.0f}};
    startPlaying();
    race->StartRace();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reached);
        StoredKeys::cpTime(2).write(prefs(), c.stored);
        // Lifts the guard that lets a checkpoint count once per run; without it the later cases
        // would be ignored.
        checkpoints[1]->reached = false;
        race->currentTime = c.reached;
        checkpoints[1]->missionOK();
        EXPECT_FLOAT_EQ(StoredKeys::cpTime(2).read(prefs()), c.expected);
    }
}

TEST_F(RaceTest, ALossRespawnsAtTheCheckpointBehindTheLoadingPanel) {
    startPlaying();
    race->StartRace();
    missions->LostMission();
    EXPECT_EQ(Config::Step, Config::stepFinFailed);
    EXPECT_EQ(Config::MissionStep, Config::mstepEnd);
    EXPECT_FALSE(dialogs->CanvasUI->activeSelf());
    // A second end of the same run is ignored.
    missions->LostMission();
    missions->WinMission();
    EXPECT_EQ(Config::Step, Config::stepFinFailed);
    // Stops 0.1 s short of the 4.5 s between the loss and the loading panel; the next run crosses
    // it.
    run(3 + 1.5 - 0.1);
    EXPECT_EQ(Config::Step, Config::stepFinFailed);
    run(0.2);
    EXPECT_EQ(Config::Step, Config::stepLoadingMission);
    EXPECT_TRUE(dialogs->LoadingMission->activeSelf());
    run(4);
    EXPECT_EQ(Config::Step, Config::stepIntroCam);
    EXPECT_FALSE(dialogs->LoadingMission->activeSelf());
    EXPECT_TRUE(dialogs->isReadyTime);
    // After the loading panel the intro camera still holds the controls back for 2 s, as at the
    // start of the scene.
    run(2.1);
    EXPECT_EQ(Config::Step, Config::stepInGameButNotReady);
}

TEST_F(RaceTest, TheLoadingLabelCyclesEveryFifthOfASecond) {
    // The dots grow to three and shrink again. The first change still shows none, so the text is
    // the same as on opening.
    const char* frames[] = {"LOADING", "LOADING.", "LOADING..", "LOADING...", "LOADING..", "LOADING.", "LOADING"};
    loadingGui->showLoadingMission(true);
    EXPECT_STREQ(text(loadingGui->Loading), "LOADING");
    // The label changes on the frame after 0.2 s have passed; with 0.02 s frames, every 11.
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        // Ten frames make exactly 0.2 s, which is not yet past the limit; the eleventh is.
        for (int i = 0; i < 11; ++i) frame();
        EXPECT_STREQ(text(loadingGui->Loading), frames[k]);
    }
    // The loop used 77 frames, or 1.54 s, so this reaches 3.82 s from opening. By then the panel
    // has hidden its button and switched itself off.
    run(3.8 - 77 * 0.02 + 0.02);
    EXPECT_FALSE(loadingGui->BtLoading->activeSelf());
    EXPECT_FALSE(loadingGui->enabled());
}

TEST_F(RaceTest, TheFirstEndOfARunWinsAndAWinIsStoredOnce) {
    // The mode decides which record a win goes to; story mode stores its stars under StarGT,
    // checked below.
    Config::GAMEMODE = GameMode::StoryMode;
    startPlaying();
    race->StartRace();
    sl::GameObject& finish = volume("FinishGT", {0, 1, 80}, {12, 4, 2});
    (void)finish;
    place({0, 0.05f, 80});  // every collider of the car inside at once
    run(0.1);
    // A crash during the finish delay is not a loss.
    missions->LostMission();
    // The win comes a moment after the line is touched, and the loss reported in between must not
    // replace it.
    run(0.2);
    EXPECT_EQ(Config::Step, Config::stepWinMission);
    EXPECT_EQ(StoredKeys::StarGT.read(prefs()), 3);
    EXPECT_TRUE(dialogs->Victory->activeSelf());
    run(1 + 2 + 0.1);
    EXPECT_EQ(StoredKeys::finishedrun.read(prefs()), 1);
    EXPECT_TRUE(dialogs->LostUI->activeSelf());
    // Three more seconds give a second win, from another collider of the car, time to be counted
    // if it were not ignored.
    run(3);
    EXPECT_EQ(StoredKeys::finishedrun.read(prefs()), 1);
    // Retry clears the victory overlay and starts afresh.
    lostGui->onClick_Retry();
    EXPECT_FALSE(dialogs->Victory->activeSelf());
    EXPECT_EQ(Config::Step, Config::stepLoadingMission);
    // A retry after a win begins at the start, unlike a loss, which returns to the checkpoint
    // reached.
    EXPECT_EQ(race->CurrentCheck.get(), checkpoints[0]);
}

TEST_F(RaceTest, PauseAnswersByStepCode) {
    struct Case {
        int step;
        int after;  // the step once asked to pause
    };
    // A pause is granted only while the player has the race in hand or watches the intro. Ends,
    // loading and refuelling refuse it, so the step stays as it was.
    const Case cases[] = {{Config::stepInGame, Config::stepPause},
                          {Config::stepInGameButNotReady, Config::stepPause},
                          {Config::stepIntroCam, Config::stepPause},
                          {Config::stepFin, Config::stepFin},
                          {Config::stepFinFailed, Config::stepFinFailed},
                          {Config::stepLoadingMission, Config::stepLoadingMission},
                          {Config::stepWinMission, Config::stepWinMission},
                          {Config::stepRefuel, Config::stepRefuel}};
    frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Config::Step = c.step;
        pause->askForPause();
        EXPECT_EQ(Config::Step, c.after);
        EXPECT_EQ(dialogs->PauseUI->activeSelf(), c.after == Config::stepPause);
        // A refused pause leaves nothing to resume.
        if (c.after != Config::stepPause) continue;
        EXPECT_FLOAT_EQ(engine->time().timeScale(), 0);
        pause->askForPause();  // resume
        // The intro is not taken up again: it resumes into stepRotation, while the other steps
        // come back unchanged.
        EXPECT_EQ(Config::Step, c.step == Config::stepIntroCam ? Config::stepRotation : c.step);
        EXPECT_FALSE(dialogs->PauseUI->activeSelf());
        EXPECT_FLOAT_EQ(engine->time().timeScale(), 1);
    }
}

TEST_F(RaceTest, APauseFreezesTheClockAndReleasesTheControls) {
    startPlaying();
    race->StartRace();
    run(1);
    car->InputMotor(1);
    const float clock = race->currentTime;
    pause->askForPause();
    EXPECT_FLOAT_EQ(vehicle().throttle, 0) << "a throttle held before the pause must not drive on";
    // With time running again, only the step can hold the clock, so this shows that the race
    // doesn't rely on the time scale.
    engine->time().setTimeScale(1);  // the pause panel's entrance runs time again
    run(2);
    EXPECT_FLOAT_EQ(race->currentTime, clock);
    pause->askForPause();
    EXPECT_EQ(Config::Step, Config::stepInGame);
    run(1);
    EXPECT_NEAR(race->currentTime, clock + 1, 1e-3);
}

TEST_F(RaceTest, ADelayedStepChangeDuringAPauseGoesToTheStepItResumesTo) {
    frame();  // RetryStartRace has scheduled ShowControl 2 s on
    ASSERT_EQ(Config::Step, Config::stepIntroCam);
    pause->askForPause();
    engine->time().setTimeScale(1);
    // Passes the 2 s mark while paused. The change must land in LastStep; written to Step, it
    // would end the pause behind the panel.
    run(2.2);
    EXPECT_EQ(Config::Step, Config::stepPause);
    EXPECT_EQ(Config::LastStep, Config::stepInGameButNotReady);
    pause->askForPause();
    EXPECT_EQ(Config::Step, Config::stepInGameButNotReady);
}

TEST_F(RaceTest, RestartFromThePauseClosesItAtOnceAndRespawnsOnceHoweverOftenTapped) {
    // The second round taps restart twice within one frame and must end just like the first.
    for (int taps = 1; taps <= 2; ++taps) {
        SCOPED_TRACE(taps);
        startPlaying();
        race->StartRace();
        run(0.5);
        pause->askForPause();
        for (int i = 0; i < taps; ++i) pause->onClick_Restart();
        EXPECT_FALSE(dialogs->PauseUI->activeSelf());
        // A restart goes through the same failed step as a loss, but without its first wait.
        EXPECT_EQ(Config::Step, Config::stepFinFailed);
        run(3.1);  // no 1.5 s wait after a restart
        EXPECT_EQ(Config::Step, Config::stepLoadingMission);
        const int respawnsBefore = race->RS;
        run(4.1);
        EXPECT_EQ(Config::Step, Config::stepIntroCam);
        // Well beyond the 2 s until the controls return, so that a respawn queued by the extra tap
        // would have time to show.
        run(8);
        EXPECT_EQ(race->RS, respawnsBefore) << "one respawn only";
        EXPECT_EQ(Config::Step, Config::stepInGameButNotReady);
    }
}

}  // namespace
