#pragma once
// The animation pass of the frame: advances every enabled Animator and Animation after the
// frame updates and delayed calls, before late update. Registers the loaders of clips
// ("anim/clips/<name>") and controllers ("anim/controllers/<name>").
#include <vector>

#include "engine/scene/EngineSystem.h"
#include "engine/scene/Object.h"

namespace sl {

class Animation;
class Animator;
class EngineContext;
class GameObject;
class Resources;
struct ClipEvent;

class AnimationSystem : public EngineSystem {
public:
    explicit AnimationSystem(EngineContext& engine);

    void animate(float dt) override;
    const char* name() const override { return "AnimationSystem"; }

    // Components join while enabled, in the order they were enabled (which is the order they
    // are advanced in).
    void add(Animator& animator);
    void remove(Animator& animator);
    void add(Animation& animation);
    void remove(Animation& animation);

    /// Calls the event's handler on every component of `target` whose type registers one by
    /// that name (engine/content/Registry.h); false when none does.
    static bool sendEvent(GameObject& target, const ClipEvent& event);
    /// Registers the clip and controller loaders on `resources`.
    static void registerLoaders(Resources& resources);

private:
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<Animation>> animations_;
};

}  // namespace sl
