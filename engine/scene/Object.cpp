#include "engine/scene/Object.h"

namespace sl {

Object::Object() : id_(object_ids::acquire(this)) {}

Object::~Object() { unregister(); }

void Object::unregister() {
    if (!registered_) return;
    registered_ = false;
    object_ids::release(id_);  // every Ref to this object now reads as empty
}

Object* Object::find(ObjectId id) { return static_cast<Object*>(object_ids::find(id)); }

size_t Object::liveCount() { return object_ids::liveCount(); }

}  // namespace sl
