#pragma once
// The id of a scene object: an index into the process's live-object table and the generation
// of the slot, so an id outlives its object without ever naming a newer one. The table lives
// here, below the scene, so that modules such as the scheduler can ask whether an owner is
// still alive without knowing what a scene object is.
#include <cstddef>
#include <cstdint>

namespace sl {

struct ObjectId {
    uint32_t index = 0;  // 0 is the null id
    uint32_t generation = 0;
    bool isNull() const { return index == 0; }
    bool operator==(const ObjectId&) const = default;
};

namespace object_ids {
/// Takes a slot for `object` and returns its id.
ObjectId acquire(void* object);
/// Frees the slot: the id (and every copy of it) reads as dead from now on.
void release(ObjectId id);
/// What the slot holds, or null once the id is dead.
void* find(ObjectId id);
inline bool alive(ObjectId id) { return find(id) != nullptr; }
/// Number of live ids (for leak checks in tests and benchmarks).
size_t liveCount();
}  // namespace object_ids

}  // namespace sl
