/*
 * Draws once at creation whether this figure takes a call; if not, nothing is scheduled.
 */
#include "game/character/ManAnimMenu.h"

#include "engine/anim/Animator.h"
#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"
#include "game/core/Utils.h"

SL_REGISTER_COMPONENT(ManAnimMenu) { t.field("takesCall", &ManAnimMenu::takesCall); }

void ManAnimMenu::awake() {
    takesCall = Utils::nbRandom(4) == 1;
    if (!takesCall) return;
    auto fade = [this](const char* state) {
        if (auto* a = gameObject().getComponentInChildren<sl::Animator>()) a->crossFade(state, 0.03f);
    };
    // The helper is captured by copy because awake has returned by the time these calls run.
    invoke("Phone", 2, [fade] { fade("phonelong"); });
    invoke("Waiting", 27, [fade] { fade("waiting"); });
}
