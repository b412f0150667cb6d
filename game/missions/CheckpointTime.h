#pragma once
// The split-time popup at a checkpoint: the clock and the difference to the best time in red
// (slower) or green (faster, or a first time). It removes itself after 7 s.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Text;
}

class CheckpointTime : public sl::Behaviour {
public:
    sl::Ref<sl::Text> txtTime;
    sl::Ref<sl::Text> txtDeltatime;
    sl::Color colorRed{1, 0.2f, 0.2f, 1};
    sl::Color colorGreen{0.2f, 1, 0.3f, 1};

    void awake() override;
    void SetCurrentTime(float t);
    void SetDeltaTime(float t);
};
