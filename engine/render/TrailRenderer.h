#pragma once
// A ribbon following its object: points are recorded as it moves and fade out after `time`
// seconds; the ribbon faces the camera. Used for the boosted car's speed trail.
#include <deque>
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sl {

class Material;

class TrailRenderer : public Component {
public:
    float time = 0.5f;              // seconds a point lives
    float startWidth = 0.5f;
    float endWidth = 0;
    Color startColor{1, 1, 1, 0.8f};
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    bool emitting = true;
    std::shared_ptr<Material> material;  // null: additive white

    struct Point {
        Vec3 position;
        float age;
    };
    const std::deque<Point>& points() const { return points_; }
    int positionCount() const { return int(points_.size()); }
    void clear() { points_.clear(); }

    /// Records the object's position and ages points (called by the renderer every frame).
    void simulate(float dt);

    void onEnable() override;
    void onDisable() override;

private:
    std::deque<Point> points_;
};

}  // namespace sl
