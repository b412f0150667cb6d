#pragma once
// Position, rotation and scale of a game object, relative to its parent. World values are
// derived through the parent chain on demand (cached until something above changes).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace sl {

class GameObject;

enum class Space { World, Self };

class Transform : public Object {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local pose, relative to the parent.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

    // World pose.
    Vec3 position() const;
    Quat rotation() const;
    /// World scale, ignoring any shear that rotated non-uniform parents would add.
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q);

    /// World +Z, +X and +Y axes of this transform.
    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
    /// Turns so that +Z points along `direction` (world), keeping `up` as the up hint.
    void setForward(const Vec3& direction);

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    /// Rotates a direction (no scale).
    Vec3 transformDirection(const Vec3& local) const;
    Vec3 inverseTransformDirection(const Vec3& world) const;
    /// Rotates and scales a vector (no translation).
    Vec3 transformVector(const Vec3& local) const;

    void translate(const Vec3& delta, Space space = Space::Self);
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void lookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0, 1, 0));

    // Hierarchy.
    Transform* parent() const { return parent_; }
    /// Re-parents (null = root). With keepWorldPose the world pose is kept, otherwise the
    /// local values are kept and the world pose follows the new parent.
    void setParent(Transform* parent, bool keepWorldPose = true);
    Transform& root();
    int childCount() const { return int(children_.size()); }
    Transform& child(int i) const { return *children_[size_t(i)]; }
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    /// A descendant by relative path "A/B/C" (names of children at each level), or null.
    Transform* find(std::string_view path) const;
    /// The first descendant named `name` at any depth (depth first, children in order), or null.
    Transform* findDescendant(std::string_view name) const;
    bool isChildOf(const Transform& ancestor) const;
    /// Object path from the root: "Root/Child/Leaf".
    std::string path() const;

    /// Bumped on every change of this transform or an ancestor (render interpolation, caches).
    uint64_t version() const { return version_; }
    /// Bumped whenever any transform changes parent (caches of who is under whom).
    static uint64_t hierarchyEpoch() { return hierarchyEpoch_; }

private:
    friend class GameObject;
    friend class Scene;
    void markDirty();
    void detachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{1.0f};
    mutable bool worldDirty_ = true;
    uint64_t version_ = 1;
    static inline uint64_t hierarchyEpoch_ = 1;
};

}  // namespace sl
