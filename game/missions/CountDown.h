#pragma once
// The start countdown the HUD spawns: "3", "2", "1" and "GO" at 0.5, 1.5, 2.5 and 3.5 s, each
// with its colour, sound and a pop of the text; the widget removes itself after 5 s. The text
// shows whether or not its sound can play.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class AudioClip;
class AudioSource;
class Text;
}  // namespace sl

class CountDown : public sl::Behaviour {
public:
    static constexpr float kStepTimes[4] = {0.5f, 1.5f, 2.5f, 3.5f};
    static constexpr const char* kStepTexts[4] = {"3", "2", "1", "GO"};

    std::shared_ptr<sl::AudioClip> audioCount3;  // "3", "2", "1"
    std::shared_ptr<sl::AudioClip> audioCount0;  // "GO"
    std::vector<sl::Color> allColor;             // one per step
    float popScale = 1;                          // scale the text pops to at each step

    void awake() override;
    void start() override;
    /// Shows step 0..3 ("3", "2", "1", "GO").
    void ShowStep(int step);

private:
    sl::Ref<sl::Text> text_;
    sl::Ref<sl::AudioSource> audio_;
};
