#pragma once
// How render components join and leave their renderer's lists (render module internal).
// With no Renderer in the engine (pure simulation) they do nothing.
#include "engine/render/Renderer.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Component.h"

namespace sl::render_detail {

template <class T>
void join(T& self, std::vector<T*> RenderLists::*list) {
    if (auto* r = self.engine().template system<Renderer>()) r->attach(r->lists().*list, &self);
}

template <class T>
void leave(T& self, std::vector<T*> RenderLists::*list) {
    if (auto* r = self.engine().template system<Renderer>()) r->detach(r->lists().*list, &self);
}

}  // namespace sl::render_detail
