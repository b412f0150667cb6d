// The car's sound on the test car with a silent audio output: the engine loop plays only for
// the driven car with its engine running and climbs in pitch with the engine.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/Scene.h"
#include "game/vehicle/CarSound.h"
#include "tests/game/vehicle/CarTest.h"

namespace {

// The samples hold one constant level, because the tests read the state of the source and not the
// sound itself. The length follows the buffer's default sample rate, so 0.5 seconds gives half as
// many samples as the rate.
std::shared_ptr<sl::AudioClip> hum(float seconds) {
    sl::PcmBuffer pcm;
    pcm.samples.assign(size_t(seconds * float(pcm.sampleRate)), 1000);
    return std::make_shared<sl::AudioClip>("hum", std::move(pcm));
}

// The CarTest constructor has already launched the engine and added physics when this one adds
// audio. The floor is laid here so that it exists before soundingCar() spawns a car on it.
struct CarSoundTest : CarTest {
    CarSoundTest() {
        sl::AudioSystemOptions a;
        a.output = sl::AudioOutput::Null;
        audio = &engine->addSystem(std::make_unique<sl::AudioSystem>(*engine, a));
        ground();
    }

    /// The test car with its four sounds and CarSound; the race scene, the car as the player's.
    CarSound& soundingCar(const sl::Vec3& at = {0, 0.05f, 0}) {
        CarPhysics& c = spawnCar(at);
        auto source = [&](const char* name, float seconds) {
            sl::GameObject& o = scene().createObject(name, &carObject->transform());
            auto& s = o.addComponent<sl::AudioSource>();
            s.setClip(hum(seconds));
            // With play on awake off, a source found playing was started by something after it was
            // set up.
            s.setPlayOnAwake(false);
            return &s;
        };
        auto& sound = carObject->addComponent<CarSound>();
        // The sources are wired before soundingCar() returns, so no frame runs with these fields
        // unset.
        sound.engineAudio = source("Engine", 1);
        sound.skidAudio = source("Skid", 1);
        sound.crashAudio = source("Crash", 0.5f);
        sound.hornAudio = source("Horn", 0.5f);
        Config::MyPlayer = &c;
        Config::SCENE = SceneEnum::Game;
        Config::PlayerControl = PlayerControlEnum::Car;
        return sound;
    }

    sl::AudioSystem* audio = nullptr;
};

TEST_F(CarSoundTest, OnlyTheDrivenCarWithItsEngineRunningIsHeard) {
    CarSound& sound = soundingCar();
    vehicle().startEngine();
    run(0.2);
    ASSERT_TRUE(sound.engineAudio->isPlaying()) << "the driven car idles";
    EXPECT_NEAR(sound.engineAudio->pitch(), vehicle().minPitch, 0.05f);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each entry breaks one of four conditions and leaves the other three true, so silence can be
    // put down to that entry alone.
    const Case silent[] = {
        {"engine off", [&] { vehicle().killEngine(); }},
        {"parked in the garage", [&] { Config::SCENE = SceneEnum::Garage; }},
        {"the player on foot", [&] { Config::PlayerControl = PlayerControlEnum::Character; }},
        {"another car is the player's", [&] { Config::MyPlayer = nullptr; }},
    };
    for (const Case& c : silent) {
        SCOPED_TRACE(c.what);
        // The four conditions are restored first, since the previous entry left one broken. The
        // loop must then be playing again before the change, or the silence after it would prove
        // nothing.
        vehicle().startEngine();
        Config::SCENE = SceneEnum::Game;
        Config::PlayerControl = PlayerControlEnum::Car;
        Config::MyPlayer = car;
        frame();
        ASSERT_TRUE(sound.engineAudio->isPlaying());
        c.change();
        frame();
        EXPECT_FALSE(sound.engineAudio->isPlaying());
    }
}

TEST_F(CarSoundTest, EnginePitchAndVolumeClimbWithTheRevs) {
    CarSound& sound = soundingCar();
    vehicle().startEngine();
    run(0.3);
    const float idlePitch = sound.engineAudio->pitch(), idleVolume = sound.engineAudio->volume();
    car->InputBreak(0);
    vehicle().throttle = 1;
    // The peak is tracked because the pitch may fall again within the 100 frames. The volume and
    // the pitch law are compared on the last frame only.
    float top = idlePitch;
    for (int i = 0; i < 100; ++i) {
        frame();
        top = std::max(top, sound.engineAudio->pitch());
    }
    EXPECT_GT(top, idlePitch + 0.4f);
    EXPECT_GT(sound.engineAudio->volume(), idleVolume);
    EXPECT_NEAR(sound.engineAudio->pitch(), vehicle().enginePitch(), 1e-5f) << "the controller's own law";
}

}  // namespace
