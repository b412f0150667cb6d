/*
 * Plays clips as a stack of weighted layers on one rig. play() replaces the stack, crossFade()
 * only sets fade rates and may add a layer, and advance() does the rest: it moves times and
 * weights, blends and writes the pose, drops finished layers and finally sends events. A clip is
 * bound to the rig before it enters a layer. Enabling and disabling add and remove the component
 * in AnimationSystem, if there is one.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace sl {

SL_REGISTER_COMPONENT(Animation) {
    t.field("clip", &Animation::clip)
        .field("clips", &Animation::clips)
        .field("playAutomatically", &Animation::playAutomatically)
        .field("speed", &Animation::speed)
        .handler("Play", &Animation::playByName);
}

std::shared_ptr<AnimationClip> Animation::findClip(const std::string& name) const {
    // An empty name gives `clip` even when that is null, and `clip` wins over an entry of the same
    // name in `clips`.
    if (name.empty() || (clip && clip->name == name)) return clip;
    for (auto& c : clips)
        if (c && c->name == name) return c;
    return nullptr;
}

std::shared_ptr<AnimationClip> Animation::lookup(const std::string& name, const char* op) const {
    auto c = findClip(name);
    if (!c) Log::warning("animation on '" + transform().path() + "': " + op + ": no clip '" + name + "'");
    return c;
}

void Animation::bindClip(const std::shared_ptr<AnimationClip>& c) {
    if (rig_.isBound(*c)) return;
    rig_.bind(transform(), *c);
    bound_.push_back(c);
}

bool Animation::play(const std::string& name) {
    auto c = lookup(name, "play");
    if (!c) return false;
    bindClip(c);
    layers_.clear();
    layers_.push_back({c});
    return true;
}

void Animation::playByName(const std::string& name) { play(name); }

bool Animation::crossFade(const std::string& name, float fadeSeconds) {
    if (fadeSeconds <= 0) return play(name);
    auto c = lookup(name, "crossFade");
    if (!c) return false;
    bindClip(c);
    bool found = false;
    for (Layer& l : layers_) {
        // A clip already in a layer keeps its time and weight and just turns towards 1. Rates are
        // for a full fade: 0.5 s gives 2 per second, so a layer at weight 0.5 arrives after 0.25
        // s.
        bool target = l.clip == c;
        l.fadeRate = (target ? 1.0f : -1.0f) / fadeSeconds;
        found |= target;
    }
    if (!found) layers_.push_back({c, 0, 0, 1.0f / fadeSeconds});
    return true;
}

void Animation::stop() { layers_.clear(); }

bool Animation::isPlaying() const { return !layers_.empty(); }

bool Animation::isPlaying(const std::string& name) const {
    // A clip that is fading out no longer counts as playing by name, though isPlaying() without a
    // name still sees its layer.
    return std::any_of(layers_.begin(), layers_.end(),
                       [&](const Layer& l) { return l.clip->name == name && l.fadeRate >= 0; });
}

void Animation::advance(float dt) {
    // Decided once, on the first advance, so a clip started by then takes precedence over the
    // automatic one.
    if (!autoPlayed_) {
        autoPlayed_ = true;
        if (playAutomatically && clip && layers_.empty()) play();
    }
    if (layers_.empty()) return;
    // Never negative, so clips do not run backwards. Fades below use plain dt and are unaffected
    // by `speed`.
    float step = std::max(0.0f, dt * speed);

    std::vector<ClipEvent> events;
    for (Layer& l : layers_) {
        const AnimationClip& c = *l.clip;
        float previous = l.time;
        l.time += step;
        l.weight = std::clamp(l.weight + l.fadeRate * dt, 0.0f, 1.0f);
        if (l.fadeRate >= 0)  // a clip on its way out says nothing more
            c.forEachEvent(previous / c.length, l.time / c.length, l.fresh, [&](const ClipEvent& e) { events.push_back(e); });
        l.fresh = false;
        // Wrapped only after the events were gathered, as they need the unwrapped span. With
        // length 2, time 4.5 becomes 0.5.
        if (c.loop && l.time >= c.length) l.time -= c.length * std::floor(l.time / c.length);
    }

    PoseBlend& pose = rig_.pose();
    pose.begin();
    for (const Layer& l : layers_) pose.add(l.clip.get(), l.clip->timeAt(l.time / l.clip->length), l.weight);
    pose.end();
    rig_.apply();

    // Faded-out clips and finished one-shots (their last pose is written above) stop.
    std::erase_if(layers_, [](const Layer& l) {
        return (l.fadeRate < 0 && l.weight <= 0) || (!l.clip->loop && l.time >= l.clip->length);
    });

    // Events go out last, from copies, because a handler may call play() or stop() and change
    // layers_, or destroy this component.
    Ref<Animation> self(this);
    for (const ClipEvent& e : events) {
        if (!self || !isActiveAndEnabled()) return;  // a handler destroyed or disabled it
        // The set makes the warning appear once per handler name, not on every loop of the clip.
        if (!AnimationSystem::sendEvent(gameObject(), e) && unheard_.insert(e.handler).second)
            Log::warning("animation on '" + transform().path() + "': event '" + e.handler +
                         "' has no handler on the object");
    }
}

void Animation::onEnable() {
    if (auto* s = engine().system<AnimationSystem>()) s->add(*this);
}

void Animation::onDisable() {
    if (auto* s = engine().system<AnimationSystem>()) s->remove(*this);
}

void Animation::onDestroy() {
    if (auto* s = engine().system<AnimationSystem>()) s->remove(*this);
}

}  // namespace sl
