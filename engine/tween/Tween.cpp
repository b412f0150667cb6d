/*
 * Turns each kind of tween into a read and a write callback over one Vec4 and hands the pair to
 * the TweenSystem of the object's engine, which calls them frame by frame. Values of fewer than
 * four numbers fill the first components and leave the rest zero. The callbacks hold a Ref to
 * their target and return false once it is gone, which ends the tween. Without a TweenSystem the
 * caller gets an empty handle, so chained settings still work and do nothing.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/render/ScreenOverlayImage.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiImage.h"

namespace sl {

namespace {

// Logs on a missing system because a tween was asked for and will not run; cancel and isTweening
// look the system up themselves and stay quiet.
TweenSystem* systemOf(GameObject& object) {
    auto* s = object.scene().engine().system<TweenSystem>();
    if (!s) Log::warning("tween on '" + object.name() + "': the engine has no TweenSystem");
    return s;
}

// Nothing is read or written here: the start value is fetched on the first advance after the
// delay, so settings chained on the returned handle still take effect.
TweenHandle start(GameObject& object, float duration, Vec4 to, std::function<bool(Vec4&)> read,
                  std::function<bool(const Vec4&)> write) {
    TweenSystem* s = systemOf(object);
    if (!s) return {};
    TweenRequest request;
    request.owner = &object;
    request.duration = duration;
    request.to = to;
    request.read = std::move(read);
    request.write = std::move(write);
    return s->start(std::move(request));
}

// A tween on one component of the object: ends when the component goes.
template <class C, class Get, class Set>
TweenHandle onComponent(GameObject& object, C* component, float duration, Vec4 to, Get get, Set set) {
    // Both callbacks capture this Ref, not the raw pointer, because the component can be destroyed
    // between two frames while its object lives on.
    Ref<C> ref = component;
    return start(
        object, duration, to,
        [ref, get](Vec4& v) {
            C* c = ref.get();
            if (!c) return false;
            v = get(*c);
            return true;
        },
        [ref, set](const Vec4& v) {
            C* c = ref.get();
            if (!c) return false;
            set(*c, v);
            return true;
        });
}

}  // namespace

// The fourth component is padding: it is 0 in both start and target, so it stays 0 throughout and
// Vec3(v) drops it.
TweenHandle Tween::move(GameObject& object, Vec3 to, float duration) {
    return onComponent(object, &object.transform(), duration, Vec4(to, 0),
                       [](Transform& t) { return Vec4(t.position(), 0); },
                       [](Transform& t, const Vec4& v) { t.setPosition(Vec3(v)); });
}

TweenHandle Tween::moveLocal(GameObject& object, Vec3 to, float duration) {
    return onComponent(object, &object.transform(), duration, Vec4(to, 0),
                       [](Transform& t) { return Vec4(t.localPosition(), 0); },
                       [](Transform& t, const Vec4& v) { t.setLocalPosition(Vec3(v)); });
}

TweenHandle Tween::scale(GameObject& object, Vec3 to, float duration) {
    return onComponent(object, &object.transform(), duration, Vec4(to, 0),
                       [](Transform& t) { return Vec4(t.localScale(), 0); },
                       [](Transform& t, const Vec4& v) { t.setLocalScale(Vec3(v)); });
}

// The first component found wins, in the order canvas group, graphic, overlay image. An object
// with both a group and an image therefore fades through the group, and the image's own alpha
// stays as it was. Only x carries the value; red, green and blue are not written.
TweenHandle Tween::alpha(GameObject& object, float to, float duration) {
    Vec4 target(to, 0, 0, 0);
    if (auto* g = object.getComponent<CanvasGroup>())
        return onComponent(object, g, duration, target, [](CanvasGroup& c) { return Vec4(c.alpha, 0, 0, 0); },
                           [](CanvasGroup& c, const Vec4& v) { c.alpha = v.x; });
    if (auto* g = object.getComponent<Graphic>())
        return onComponent(object, g, duration, target, [](Graphic& c) { return Vec4(c.color.a, 0, 0, 0); },
                           [](Graphic& c, const Vec4& v) { c.color.a = v.x; });
    if (auto* g = object.getComponent<ScreenOverlayImage>())
        return onComponent(object, g, duration, target,
                           [](ScreenOverlayImage& c) { return Vec4(c.color.a, 0, 0, 0); },
                           [](ScreenOverlayImage& c, const Vec4& v) { c.color.a = v.x; });
    Log::warning("alpha tween on '" + object.name() + "': no canvas group, image or text");
    return {};
}

// Writes through setFillAmount while the read takes the field directly.
TweenHandle Tween::fillAmount(GameObject& object, float to, float duration) {
    if (auto* img = object.getComponent<UiImage>())
        return onComponent(object, img, duration, Vec4(to, 0, 0, 0),
                           [](UiImage& c) { return Vec4(c.fillAmount, 0, 0, 0); },
                           [](UiImage& c, const Vec4& v) { c.setFillAmount(v.x); });
    Log::warning("fill tween on '" + object.name() + "': no image");
    return {};
}

// Tweens all four channels, alpha included. If an alpha tween runs on the same component, both
// write color.a each frame and the one started later has the last word. A canvas group is not
// considered, since it has no colour.
TweenHandle Tween::color(GameObject& object, Color to, float duration) {
    Vec4 target(to.r, to.g, to.b, to.a);
    auto toVec = [](Color c) { return Vec4(c.r, c.g, c.b, c.a); };
    auto toColor = [](const Vec4& v) { return Color{v.x, v.y, v.z, v.w}; };
    if (auto* g = object.getComponent<Graphic>())
        return onComponent(object, g, duration, target, [toVec](Graphic& c) { return toVec(c.color); },
                           [toColor](Graphic& c, const Vec4& v) { c.color = toColor(v); });
    if (auto* g = object.getComponent<ScreenOverlayImage>())
        return onComponent(object, g, duration, target,
                           [toVec](ScreenOverlayImage& c) { return toVec(c.color); },
                           [toColor](ScreenOverlayImage& c, const Vec4& v) { c.color = toColor(v); });
    Log::warning("colour tween on '" + object.name() + "': no image or text");
    return {};
}

// There is no property to read back, so the read callback reports 0 and only tells whether the
// owner still exists. The real start comes from setFrom below.
TweenHandle Tween::value(GameObject& owner, float from, float to, float duration,
                         std::function<void(float)> onUpdate) {
    Ref<GameObject> ref = &owner;
    auto handle = start(
        owner, duration, Vec4(to, 0, 0, 0), [ref](Vec4& v) { v = Vec4(0); return bool(ref); },
        [ref, onUpdate = std::move(onUpdate)](const Vec4& v) {
            // The owner is tested before onUpdate runs, so a callback that captured the owner is
            // not called after its destruction.
            if (!ref) return false;
            if (onUpdate) onUpdate(v.x);
            return true;
        });
    // Has to happen before the first advance, or the tween would start from the placeholder 0.
    // With from 5 and to 10, linear easing gives 7.5 at half time.
    return handle.setFrom(from);
}

// Covers tweens on the object's components as well as plain values, because start records the
// object as owner for both.
int Tween::cancel(GameObject& object) {
    auto* s = object.scene().engine().system<TweenSystem>();
    return s ? s->cancelAll(object) : 0;
}

bool Tween::isTweening(GameObject& object) {
    auto* s = object.scene().engine().system<TweenSystem>();
    return s && s->isTweening(object);
}

}  // namespace sl
