#pragma once
// Ground-hugging strips built from point lists, e.g. tyre skid marks: each addPoint continues
// the strip ending at `lastIndex` (or starts a new one with −1) and returns the new point's
// index to pass next time. A fixed ring of segments: the oldest marks are reused.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sl {

class Material;

class StripRenderer : public Component {
public:
    float width = 0.3f;
    Color color{0.08f, 0.08f, 0.08f, 0.7f};
    int maxPoints = 2048;
    float groundOffset = 0.02f;  // lift along the normal against z-fighting
    float minDistance = 0.1f;    // closer points than this to the last one are skipped
    std::shared_ptr<Material> material;  // null: transparent, no texture

    /// Adds a point with the ground normal and an opacity 0..1; −1 for `lastIndex` starts a
    /// strip. Returns the index of the point (or lastIndex when skipped as too close).
    int addPoint(const Vec3& position, const Vec3& normal, float intensity, int lastIndex);
    /// Removes every strip.
    void clear();
    /// Quads currently drawn (points joined to a previous one).
    int segmentCount() const;

    struct Point {
        Vec3 position, normal, left, right;
        float intensity = 0;
        int previous = -1;  // index of the point it continues, −1 for a strip start
        bool used = false;
    };
    const std::vector<Point>& pointList() const { return points_; }
    uint64_t version() const { return version_; }

    void onEnable() override;
    void onDisable() override;

private:
    std::vector<Point> points_;
    int next_ = 0;
    uint64_t version_ = 0;
};

}  // namespace sl
