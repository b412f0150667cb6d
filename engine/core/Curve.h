#pragma once
// A response curve: keys with value and tangents, evaluated by cubic Hermite interpolation and
// clamped outside its keys. Content files and behaviour fields use it for tuning shapes.
#include <vector>

namespace sl {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<CurveKey> keys);
    /// A straight line from (t0, v0) to (t1, v1).
    static Curve linear(float t0, float v0, float t1, float v1);
    /// Keys given as (time, value) pairs, tangents from the neighbouring slopes.
    static Curve smooth(const std::vector<std::pair<float, float>>& points);

    /// Value at `t`; the first or last key's value outside the keys; 0 with no keys.
    float evaluate(float t) const;
    const std::vector<CurveKey>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }
    bool operator==(const Curve&) const = default;

private:
    std::vector<CurveKey> keys_;
};

inline bool operator==(const CurveKey& a, const CurveKey& b) {
    return a.time == b.time && a.value == b.value && a.inTangent == b.inTangent &&
           a.outTangent == b.outTangent;
}

}  // namespace sl
