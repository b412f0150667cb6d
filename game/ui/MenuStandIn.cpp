/*
 * Turns a menu button click into a scene load: each handler passes one fixed scene name to a
 * shared helper, which picks the loader at the moment of the click.
 */
#include "game/ui/MenuStandIn.h"

#include "engine/content/Registry.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/scene/Scene.h"
#include "game/core/GameManager.h"

void MenuStandIn::onClick_FreeMode() { open("FreeMode"); }
void MenuStandIn::onClick_Story() { open("GT"); }
void MenuStandIn::onClick_Garage() { open("Garage"); }

void MenuStandIn::open(const std::string& name) {
    // Look the manager up rather than GameManager::Instance(): that would create one here.
    if (auto* manager = scene().findObjectOfType<GameManager>())
        manager->LoadScene(name);
    else
        engine().scenes().load(name);
}

// Buttons bind to these strings, so a renamed handler also needs its scene data changed.
SL_REGISTER_COMPONENT(MenuStandIn) {
    t.handler("onClick_FreeMode", &MenuStandIn::onClick_FreeMode)
        .handler("onClick_Story", &MenuStandIn::onClick_Story)
        .handler("onClick_Garage", &MenuStandIn::onClick_Garage);
}
