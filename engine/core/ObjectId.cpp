#include "engine/core/ObjectId.h"

#include <vector>

namespace sl::object_ids {

namespace {

// Slot table shared by every scene. Slot 0 stays unused so that a zero id is null.
struct Slot {
    void* object = nullptr;
    uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}};
    std::vector<uint32_t> freeList;
    size_t live = 0;
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

ObjectId acquire(void* object) {
    Table& t = table();
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = uint32_t(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = object;
    ++t.live;
    return {index, t.slots[index].generation};
}

void release(ObjectId id) {
    Table& t = table();
    Slot& slot = t.slots[id.index];
    slot.object = nullptr;
    ++slot.generation;  // every copy of this id now reads as dead
    t.freeList.push_back(id.index);
    --t.live;
}

void* find(ObjectId id) {
    if (id.isNull()) return nullptr;
    Table& t = table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

size_t liveCount() { return table().live; }

}  // namespace sl::object_ids
