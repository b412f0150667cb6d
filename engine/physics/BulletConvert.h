/*
 * Translates vectors, quaternions and rigid poses between GLM and Bullet, component by component
 * and without any scale.
 */
#pragma once
// Internal to engine/physics: conversions between the engine's GLM types and Bullet's.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/physics/PhysicsTypes.h"

namespace sl::bullet {

inline btVector3 toBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 toVec(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion toBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
// GLM's constructor takes w first while Bullet's takes it last.
inline Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBt(const Pose& p) {
    return btTransform(toBt(p.rotation), toBt(p.position));
}
// Bullet derives the rotation from a matrix, so normalising removes rounding drift.
inline Pose toPose(const btTransform& t) {
    return {toVec(t.getOrigin()), glm::normalize(toQuat(t.getRotation()))};
}

}  // namespace sl::bullet
