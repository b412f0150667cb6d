/*
 * Flies the coin by tween, straight or through a middle point, and hides it on arrival. Both SetUp
 * forms cancel the object's running tweens first, so a coin can be sent off again in mid-flight.
 */
#include "game/ui/EffectCoin.h"

#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"

void EffectCoin::Fly(sl::Vec3 to, float seconds, std::function<void()> then) {
    sl::Tween::move(gameObject(), to, seconds).setOnComplete(std::move(then));
}

void EffectCoin::SetUp(sl::Vec3 posEnd) {
    sl::Tween::cancel(gameObject());
    gameObject().setActive(true);
    sl::Ref<sl::GameObject> self(&gameObject());
    Fly(posEnd, 0.5f, [self] { if (self) self->setActive(false); });
}

void EffectCoin::SetUp(sl::Vec3 posMid, sl::Vec3 posEnd) {
    sl::Tween::cancel(gameObject());
    gameObject().setActive(true);
    // The two legs take 1 s together, and the object may be gone by then, so the callbacks check a
    // Ref before using it.
    sl::Ref<EffectCoin> self(this);
    Fly(posMid, 0.6f, [self, posEnd] {
        if (!self) return;
        self->Fly(posEnd, 0.4f, [go = sl::Ref<sl::GameObject>(&self->gameObject())] {
            if (go) go->setActive(false);
        });
    });
}

void EffectCoin::SetUpInGame(sl::Vec3 posMid, sl::Vec3 posEnd) { SetUp(posMid, posEnd); }

SL_REGISTER_COMPONENT(EffectCoin) { (void)t; }
