#pragma once
// A swaying lake: the main texture offset of the shared material (every object using it moves
// together) follows a cosine on each axis. With frameSkip n only every n-th frame updates, and
// by one frame's time only, so the sway slows n times and steps.
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace sl {
class Material;
}

class TextureAnimatorLac : public sl::Behaviour {
public:
    sl::Vec2 Speed{0.5f, 0.3f};
    sl::Vec2 Amplitude{0.05f, 0.05f};
    int frameSkip = 0;
    sl::Vec2 count{0, 0};  // phase per axis, restarts at 0 past 2π
    int frameCounter = 0;
    int updates = 0;  // offset updates so far

protected:
    void start() override;
    void update() override;

private:
    std::shared_ptr<sl::Material> material_;
};
