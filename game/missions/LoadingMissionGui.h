#pragma once
// The mission loading panel shown during a respawn: "LOADING" with dots cycling every 0.2 s,
// and its indicator hidden after 3.8 s. Game audio is paused while it shows.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class GameObject;
class Text;
}  // namespace sl

class LoadingMissionGui : public sl::Behaviour {
public:
    static constexpr float kFrameTime = 0.2f;
    static constexpr float kIndicatorTime = 3.8f;

    sl::Ref<sl::Text> Loading;
    sl::Ref<sl::GameObject> BtLoading;
    float countLoading = 0;
    float countLoading2 = 0;
    int StepLoading = 0;

    /// The label of frame 0..5.
    static const char* label(int step);

    void showLoadingMission(bool yes);
    void update() override;
};
