/*
 * Stores tyre marks as strips that share one point budget. The caller hands back the index it got
 * from the previous add, so one continuous skid stays one strip.
 */
#include "engine/vehicle/SkidMarks.h"

#include <algorithm>

namespace sl {

SkidMarks::SkidMarks(size_t maxPoints, float spacing)
    : maxPoints_(std::max<size_t>(maxPoints, 2)), spacing_(spacing) {}

SkidStrip* SkidMarks::find(int index) {
    if (index < 0) return nullptr;
    // Strips are appended in index order: the last ones are the live ones.
    for (auto it = strips_.rbegin(); it != strips_.rend(); ++it)
        if (it->index == index) return &*it;
    return nullptr;
}

const SkidStrip* SkidMarks::strip(int index) const {
    return const_cast<SkidMarks*>(this)->find(index);
}

int SkidMarks::add(int index, const Vec3& position, const Vec3& normal, float intensity) {
    SkidStrip* s = find(index);
    if (!s) {
        strips_.push_back({nextIndex_++, {}});
        s = &strips_.back();
    }
    SkidPoint p{position, normal, std::clamp(intensity, 0.0f, 1.0f)};
    // The stored point keeps its place and only darkens, so distance builds up from it and even a
    // slow slide reaches the spacing.
    if (!s->points.empty() && glm::length(s->points.back().position - position) < spacing_) {
        s->points.back().intensity = std::max(s->points.back().intensity, p.intensity);
    } else {
        s->points.push_back(p);
        ++points_;
    }
    // Copied first, because the loop below may drop the very strip that s points to.
    int kept = s->index;
    while (points_ > maxPoints_ && strips_.size() > 1) {
        points_ -= strips_.front().points.size();
        strips_.pop_front();
    }
    ++version_;
    return kept;
}

void SkidMarks::clear() {
    strips_.clear();
    points_ = 0;
    ++version_;
}

}  // namespace sl
