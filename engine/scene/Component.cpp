/*
 * Reaches scene and engine through the owning game object, which must be set first, and hands
 * enabled changes to Lifecycle.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"

namespace sl {

Transform& Component::transform() const { return gameObject_->transform(); }
Scene& Component::scene() const { return gameObject_->scene(); }
EngineContext& Component::engine() const { return gameObject_->scene().engine(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Runs after the flag is stored, so sync sees the new value.
    Lifecycle::sync(*this);
}

}  // namespace sl
