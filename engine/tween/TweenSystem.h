#pragma once
// Runs the tweens: each frame, in the animation step (after update, delayed calls and
// routines, before late update), every tween advances by the frame's game time (or real time
// when asked), writes its eased value, and on reaching its duration writes the exact end value
// and then calls its completion callback once. Tweens started during the step begin with the
// next frame. A tween whose target was destroyed ends silently.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/scene/EngineSystem.h"
#include "engine/scene/Object.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenHandle.h"

namespace sl {

class EngineContext;
class GameObject;

/// What a tween animates: up to four numbers read and written through callbacks.
struct TweenRequest {
    Ref<GameObject> owner;  // cancelAll(owner) stops it
    float duration = 1;
    Vec4 to{0};
    /// Current value; false when the target is gone (the tween then ends).
    std::function<bool(Vec4&)> read;
    std::function<bool(const Vec4&)> write;
};

class TweenSystem : public EngineSystem {
public:
    explicit TweenSystem(EngineContext& engine) : engine_(engine) {}

    TweenHandle start(TweenRequest request);
    /// Stops one tween without its callback; false if it was not running.
    bool cancel(uint64_t id);
    /// Stops every tween of an object; returns how many.
    int cancelAll(const GameObject& owner);
    bool isRunning(uint64_t id) const;
    bool isTweening(const GameObject& owner) const;
    /// Running tweens.
    size_t count() const;

    void animate(float dt) override;
    const char* name() const override { return "TweenSystem"; }

private:
    friend class TweenHandle;
    struct Active {
        uint64_t id;
        TweenRequest request;
        float delay = 0;
        float elapsed = 0;
        bool started = false;
        bool done = false;
        bool realTime = false;
        bool hasFrom = false;
        EaseType ease = EaseType::Linear;
        bool useCurve = false;
        Curve curve;
        Vec4 from{0};
        std::function<void()> onComplete;
    };
    Active* find(uint64_t id);
    const Active* find(uint64_t id) const;
    /// Advances one tween; false when it ends now.
    void advance(Active& a, float gameDt, float realDt);

    EngineContext& engine_;
    std::vector<std::unique_ptr<Active>> tweens_;
    uint64_t nextId_ = 1;
};

}  // namespace sl
