/*
 * Copies one of the game manager's menu models under the spawn transform on awake, then turns that
 * transform each frame, which carries the copy round as its child. With no spawn point, no models
 * or an empty list entry, no copy is made.
 */
#include "game/ui/MenuPlinth.h"

#include <algorithm>

#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/core/GameManager.h"
#include "game/core/StoredKeys.h"

void MenuPlinth::awake() {
    sl::Transform* spawn = Spawn.get();
    if (!spawn) return;
    GameManager& gm = GameManager::Instance(scene());
    int count = std::min(gm.maxCharacter, int(gm.listCharacterMenu.size()));
    if (count <= 0) return;
    // A stored choice past the end falls back to the last usable model: with maxCharacter 10 and 4
    // models listed, count is 4 and a stored 7 is read as 3.
    int k = StoredKeys::charId.readClamped(engine().prefs(), 0, count - 1);
    sl::GameObject* model = gm.listCharacterMenu[size_t(k)].get();
    if (!model) return;
    sl::GameObject& copy = sl::instantiate(scene(), *model, spawn->position(), spawn->rotation(), spawn);
    copy.setActive(true);
    figure_ = &copy;
}

void MenuPlinth::update() {
    if (sl::Transform* spawn = Spawn.get())
        spawn->setLocalRotation(spawn->localRotation() *
                                sl::quatFromEuler(sl::Vec3(0, turnSpeed * time().deltaTime(), 0)));
}

SL_REGISTER_COMPONENT(MenuPlinth) {
    t.field("Spawn", &MenuPlinth::Spawn).field("turnSpeed", &MenuPlinth::turnSpeed);
}
