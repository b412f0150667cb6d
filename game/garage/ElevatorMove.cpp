#include "game/garage/ElevatorMove.h"

#include <algorithm>
#include <vector>

#include "engine/content/Instantiate.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/character/Character.h"
#include "game/core/GameManager.h"
#include "game/core/StoredKeys.h"

namespace {
// Whether anything below `go` draws: the menu's character entries may be bare placeholders.
bool draws(const sl::GameObject& go) { return go.getComponentInChildren<sl::MeshRenderer>(true) != nullptr; }
}  // namespace

void ElevatorMove::awake() {
    if (!Spawn) return;
    GameManager& gm = GameManager::Instance(scene());
    int count = std::min(gm.maxCharacter, int(gm.listCharacterMenu.size()));
    BuildModel(StoredKeys::charId.readClamped(engine().prefs(), 0, std::max(0, count - 1)));
}

sl::GameObject* ElevatorMove::BuildModel(int id) {
    sl::Transform* spawn = Spawn.get();
    if (!spawn) return nullptr;
    GameManager& gm = GameManager::Instance(scene());
    int count = std::min(gm.maxCharacter, int(gm.listCharacterMenu.size()));
    sl::GameObject* model = id >= 0 && id < count ? gm.listCharacterMenu[size_t(id)].get() : nullptr;
    if (model && draws(*model)) {
        sl::GameObject& copy = sl::instantiate(scene(), *model, spawn->position(), spawn->rotation(), spawn);
        copy.setActive(true);
        copy.transform().setLocalPosition({0, 0, -0.47f});
        return &copy;
    }
    return ShowCharacterModel(id);
}

sl::GameObject* ElevatorMove::ShowCharacterModel(int id) {
    // The playable character's look only: built under an inactive holder so nothing of it
    // wakes, its "Model" moves onto the stand and the rest (the body that walks) goes.
    auto prefab = engine().resources().load(Character::ResourcePath(id));
    if (!prefab) return nullptr;
    sl::GameObject& holder = scene().createObject("ElevatorHolder");
    holder.setActive(false);
    sl::GameObject& full = sl::instantiate(scene(), *prefab, &holder.transform());
    sl::GameObject* shown = nullptr;
    if (sl::Transform* look = full.transform().find("Model")) {
        sl::GameObject& m = look->gameObject();
        // Keep what animates and draws; drop what drives a body that is not there.
        std::vector<sl::Component*> drop;
        for (auto& c : m.components())
            if (dynamic_cast<sl::Behaviour*>(c.get()) && !dynamic_cast<sl::Animator*>(c.get())) drop.push_back(c.get());
        for (sl::Component* c : drop) scene().destroyImmediate(*c);
        look->setParent(Spawn.get(), false);
        look->setLocalPosition({0, 0, -0.47f});
        look->setLocalRotation(sl::Quat(1, 0, 0, 0));
        shown = &m;
    }
    scene().destroyImmediate(holder);
    return shown;
}

SL_REGISTER_COMPONENT(ElevatorMove) { t.field("Spawn", &ElevatorMove::Spawn); }
