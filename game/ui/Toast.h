/*
 * Declares the message line, whose timer and text are public alongside the call that starts it.
 */
#pragma once
// A short message line shown for 4 s.
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Text;
}

class Toast : public sl::Behaviour {
public:
    static constexpr float kShowTime = 4;
    // Seconds left to show; zero or less means idle.
    float count = 0;
    sl::Ref<sl::Text> toastText;

    void awake() override;
    void update() override;
    void showToast(const std::string& msg);
};
