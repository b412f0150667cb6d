#pragma once
// Base of everything that lives in a scene, with generational ids so that weak references
// (`Ref<T>`) read as empty once their target is destroyed instead of dangling.
#include <cstddef>
#include <cstdint>

#include "engine/core/ObjectId.h"

namespace sl {

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId id() const { return id_; }
    /// Looks up a live object by id; null once it has been destroyed.
    static Object* find(ObjectId id);
    /// Number of live objects (for leak checks in tests and benchmarks).
    static size_t liveCount();

protected:
    /// Makes every Ref to this object read as empty; called before deletion starts.
    void unregister();

private:
    ObjectId id_;
    bool registered_ = true;
};

/// A weak handle to an object of type T: empty after the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    /// The target, or null when unset or destroyed.
    T* get() const { return static_cast<T*>(Object::find(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }

private:
    ObjectId id_;
};

}  // namespace sl
