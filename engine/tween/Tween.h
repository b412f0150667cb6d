#pragma once
// The tweens behaviours start: move, scale, fade, fill, colour and plain values over a
// duration. Each returns a handle for delay, easing, completion and real time (TweenHandle).
// They run on the object's engine TweenSystem; without one they log and do nothing.
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"

namespace sl {

class GameObject;

class Tween {
public:
    /// World position (for a widget: screen pixels).
    static TweenHandle move(GameObject& object, Vec3 to, float duration);
    static TweenHandle moveLocal(GameObject& object, Vec3 to, float duration);
    static TweenHandle scale(GameObject& object, Vec3 to, float duration);
    /// Alpha of the object's canvas group, else its image or text, else its overlay image.
    static TweenHandle alpha(GameObject& object, float to, float duration);
    /// Fill amount of the object's image.
    static TweenHandle fillAmount(GameObject& object, float to, float duration);
    /// Colour of the object's image or text, else its overlay image.
    static TweenHandle color(GameObject& object, Color to, float duration);
    /// Any value: `onUpdate` gets from → to; cancelled with the object's other tweens.
    static TweenHandle value(GameObject& owner, float from, float to, float duration,
                             std::function<void(float)> onUpdate);

    /// Stops every tween of the object (no completion callbacks); returns how many.
    static int cancel(GameObject& object);
    static bool isTweening(GameObject& object);
};

}  // namespace sl
