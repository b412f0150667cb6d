#pragma once
// The system toast where the platform has none (the desktop): each message the game asks the
// device to show appears in a small panel at the bottom of the screen for `showTime` seconds
// of real time, over every scene. On a phone the platform draws its own and this stays hidden.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class GameObject;
class Text;
}  // namespace sl

class SystemToast : public sl::Behaviour {
public:
    sl::Ref<sl::GameObject> panel;
    sl::Ref<sl::Text> text;
    float showTime = 2.5f;

    void awake() override;
    void update() override;

private:
    int seen_ = 0;
    float left_ = 0;
};
