/*
 * Queues a whole round of camera moves at once, spaced by growing delays, and lets the last move's
 * completion queue the next round. No update method is needed, since the tweens carry the motion.
 */
#include "game/camera/MoveCameraMenu.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

void MoveCameraMenu::start() { StartTour(); }

void MoveCameraMenu::StartTour() {
    sl::TweenHandle last;
    for (size_t i = 0; i < CameraPoint.size(); ++i) {
        sl::Transform* point = CameraPoint[i].get();
        if (!point) {
            sl::Log::warning("MoveCameraMenu on '" + transform().path() + "': camera point " +
                             std::to_string(i) + " is missing");
            // A missing point is skipped but keeps its time slot, because the delay uses the
            // index.
            continue;
        }
        last = sl::Tween::move(gameObject(), point->position(), TimeMove);
        // With the default 5 s, points 0, 1 and 2 start at 0, 5 and 10 s.
        last.setDelay(TimeDelay * float(i));
        if (!curve.empty()) last.setEase(curve);
    }
    // The end of the last move starts the next round: an endless tour.
    last.setOnComplete([self = sl::Ref<MoveCameraMenu>(this)] {
        // The Ref is tested because the component may be gone when the tween ends.
        if (self) self->StartTour();
    });
}

SL_REGISTER_COMPONENT(MoveCameraMenu) {
    t.field("CameraPoint", &MoveCameraMenu::CameraPoint)
        .field("TimeMove", &MoveCameraMenu::TimeMove)
        .field("TimeDelay", &MoveCameraMenu::TimeDelay)
        .field("curve", &MoveCameraMenu::curve);
}
