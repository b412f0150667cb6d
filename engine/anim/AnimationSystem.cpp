/*
 * Drives the animation components and teaches Resources to load their assets. Animators and
 * Animations join when enabled, animate() advances both lists, and the events their clips pass
 * come back through sendEvent(), which calls handlers by name on the object's components. Because
 * those handlers can change the lists or the object itself, both passes work on copies made of Ref
 * handles and check each one before use.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>
#include <fstream>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipReader.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"

namespace sl {
namespace {

template <class T>
void join(std::vector<Ref<T>>& list, T& c) {
    // Joining twice has no effect, so a component is not advanced twice in one pass.
    if (std::find(list.begin(), list.end(), &c) == list.end()) list.push_back(&c);
}

template <class T>
void leave(std::vector<Ref<T>>& list, T& c) {
    // Removing a component that is not in the list does nothing, so onDisable() and onDestroy()
    // may both call it.
    std::erase_if(list, [&](const Ref<T>& r) { return r.id() == static_cast<const Object&>(c).id(); });
}

// Advances a snapshot, so components may join, leave or be destroyed by the events they fire.
template <class T>
void advanceAll(std::vector<Ref<T>>& list, float dt) {
    // A component that joins during the pass waits for the next one. One that is disabled
    // meanwhile is still in the copy, so the loop checks its state.
    std::vector<Ref<T>> snapshot = list;
    for (Ref<T>& r : snapshot)
        if (T* c = r.get(); c && c->isActiveAndEnabled()) c->advance(dt);
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
}

// "anim/clips/walk" -> "walk"
std::string lastPart(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

AnimationSystem::AnimationSystem(EngineContext& engine) { registerLoaders(engine.resources()); }

void AnimationSystem::registerLoaders(Resources& resources) {
    resources.registerLoader<AnimationClip>(
        [](Resources& r, const std::string& path, std::string& error) -> std::shared_ptr<AnimationClip> {
            // The name given here, the last part of the path, is what Animation::findClip()
            // compares against.
            return ClipReader::readFile(r.contentPath(path + ".json"), lastPart(path), error);
        });
    resources.registerLoader<AnimatorController>(
        [](Resources& r, const std::string& path, std::string& error) -> std::shared_ptr<AnimatorController> {
            std::string file = r.contentPath(path + ".json");
            std::ifstream in(file);
            if (!in) {
                error = file + ": cannot be read";
                return nullptr;
            }
            // Parsing with exceptions turned off: bad input yields a discarded value, reported
            // below through `error`.
            nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
            if (j.is_discarded()) {
                error = file + ": not valid JSON";
                return nullptr;
            }
            // Clips a controller refers to are loaded through the same Resources, and so by the
            // clip loader above.
            auto loadClip = [&r](const std::string& clipPath, std::string& why) -> std::shared_ptr<const AnimationClip> {
                return r.loadAsset<AnimationClip>(clipPath, why);
            };
            return AnimatorController::read(j, lastPart(path), file, loadClip, error);
        });
}

void AnimationSystem::animate(float dt) {
    advanceAll(animators_, dt);
    advanceAll(animations_, dt);
}

void AnimationSystem::add(Animator& a) { join(animators_, a); }
void AnimationSystem::remove(Animator& a) { leave(animators_, a); }
void AnimationSystem::add(Animation& a) { join(animations_, a); }
void AnimationSystem::remove(Animation& a) { leave(animations_, a); }

bool AnimationSystem::sendEvent(GameObject& target, const ClipEvent& event) {
    std::vector<Ref<Component>> components;
    for (auto& c : target.components()) components.push_back(c.get());
    bool heard = false;
    for (Ref<Component>& ref : components) {
        Component* c = ref.get();
        if (!c || c->isDestroyPending()) continue;
        // Falls back to a lookup by dynamic C++ type when the component carries no type of its
        // own; one unknown to the registry is skipped.
        const ComponentType* type = c->type() ? c->type() : ComponentRegistry::instance().find(typeid(*c));
        if (!type) continue;
        // The search does not stop at the first match: every component with this handler is
        // called, and the result is true if at least one was.
        if (const HandlerInfo* h = type->handler(event.handler)) {
            h->call(*c, event.arg);
            heard = true;
        }
    }
    return heard;
}

}  // namespace sl
