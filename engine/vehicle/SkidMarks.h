#pragma once
// Skid-mark strips of one vehicle as data: points with a normal and an intensity, grouped in
// strips that the renderer draws as ribbons. The oldest strips go once the store is full.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/Math.h"

namespace sl {

struct SkidPoint {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float intensity = 0;  // 0..1, how dark the mark is
};

struct SkidStrip {
    int index = 0;
    std::vector<SkidPoint> points;
};

class SkidMarks {
  public:
    explicit SkidMarks(size_t maxPoints = 4000, float spacing = 0.15f);

    /// Adds a mark to strip `index`; -1 (or a strip already dropped) starts a new strip.
    /// Returns the strip the mark went to. Marks closer than the spacing are merged.
    int add(int index, const Vec3& position, const Vec3& normal, float intensity);
    /// The strip with this index, or null.
    const SkidStrip* strip(int index) const;
    const std::deque<SkidStrip>& strips() const { return strips_; }
    size_t pointCount() const { return points_; }
    /// Bumped on every change (for renderer caches).
    uint64_t version() const { return version_; }
    void clear();

  private:
    SkidStrip* find(int index);

    std::deque<SkidStrip> strips_;
    size_t maxPoints_;
    float spacing_;
    size_t points_ = 0;
    int nextIndex_ = 0;
    uint64_t version_ = 0;
};

}  // namespace sl
