#include "game/garage/ElevatorMove.h"

#include <algorithm>

#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/core/GameManager.h"
#include "game/core/StoredKeys.h"

void ElevatorMove::awake() {
    sl::Transform* spawn = Spawn.get();
    if (!spawn) return;
    GameManager& gm = GameManager::Instance(scene());
    int count = std::min(gm.maxCharacter, int(gm.listCharacterMenu.size()));
    if (count <= 0) return;
    int k = StoredKeys::charId.readClamped(engine().prefs(), 0, count - 1);
    sl::GameObject* model = gm.listCharacterMenu[size_t(k)].get();
    if (!model) return;
    sl::GameObject& copy = sl::instantiate(scene(), *model, spawn->position(), spawn->rotation(), spawn);
    copy.setActive(true);
    copy.transform().setLocalPosition({0, 0, -0.47f});
}

SL_REGISTER_COMPONENT(ElevatorMove) { t.field("Spawn", &ElevatorMove::Spawn); }
