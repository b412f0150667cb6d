#pragma once
// A blinking warning light: 1 s in the warning colour, 0.6 s white, for as long as the warning
// is on.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class MeshRenderer;
}

class Clignote : public sl::Behaviour {
public:
    static constexpr float kWarnSeconds = 1;
    static constexpr float kRestSeconds = 0.6f;
    bool isWarning = true;
    sl::Color colorWarn{1, 0.2f, 0.1f, 1};
    bool inWarnPhase = false;

    /// On: cancels the scheduled step and takes one at once. Off: white; the step already
    /// scheduled then ends the cycle.
    void setWarning(bool on);

protected:
    void start() override;

private:
    void Blink();
    void setColor(const sl::Color& c);
    sl::Ref<sl::MeshRenderer> renderer_;
};
