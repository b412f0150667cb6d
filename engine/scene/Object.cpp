#include "engine/scene/Object.h"

#include <vector>

namespace sl {
namespace {

// Slot table shared by every scene. Slot 0 stays unused so that a zero id is null.
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct ObjectTable {
    std::vector<Slot> slots{Slot{}};
    std::vector<uint32_t> freeList;
    size_t live = 0;
};

ObjectTable& table() {
    static ObjectTable t;
    return t;
}

}  // namespace

Object::Object() {
    ObjectTable& t = table();
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = uint32_t(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = this;
    id_ = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() { unregister(); }

void Object::unregister() {
    if (!registered_) return;
    registered_ = false;
    ObjectTable& t = table();
    Slot& slot = t.slots[id_.index];
    slot.object = nullptr;
    ++slot.generation;  // every Ref to this slot now reads as empty
    t.freeList.push_back(id_.index);
    --t.live;
}

Object* Object::find(ObjectId id) {
    if (id.isNull()) return nullptr;
    ObjectTable& t = table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

size_t Object::liveCount() { return table().live; }

}  // namespace sl
