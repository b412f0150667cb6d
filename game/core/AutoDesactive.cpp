#include "game/core/AutoDesactive.h"

#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"

void AutoDesactive::SetAutoDesactivate(float time) {
    cancelInvoke("Desactive");
    // Delayed calls run while the object is inactive too, so a reactivated object still goes.
    invoke("Desactive", time, [this] { Desactive(); });
}

void AutoDesactive::Desactive() { gameObject().setActive(false); }

SL_REGISTER_COMPONENT(AutoDesactive) {
    t.handler("SetAutoDesactivate", &AutoDesactive::SetAutoDesactivate)
        .handler("Desactive", &AutoDesactive::Desactive);
}
