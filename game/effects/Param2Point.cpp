/*
 * Splits the offset between two points into horizontal and vertical parts and derives both angles
 * from them.
 */
#include "game/effects/Param2Point.h"

#include <algorithm>
#include <cmath>

void Param2Point::calculParam(const sl::Vec3& p1, const sl::Vec3& p2, float initAngle) {
    const sl::Vec3 d = p2 - p1;
    distanceXZ = std::sqrt(d.x * d.x + d.z * d.z);
    distanceY = d.y;
    // Points in one vertical line have no bearing, and the division below would be by zero.
    if (distanceXZ == 0) {
        angleXZ = angleXY = 0;
        return;
    }
    float bearing;
    if (d.x != 0)
        bearing = std::acos(std::clamp(d.z / distanceXZ, -1.0f, 1.0f)) * sl::kRad2Deg;
    else
        bearing = d.z <= 0 ? 180.0f : 0.0f;
    // acos covers only 0 to 180, so points toward negative x are mirrored: straight along -x, 90
    // becomes 270.
    if (d.x < 0) bearing = 360 - bearing;
    angleXZ = bearing - initAngle;
    // One wrap is enough while initAngle lies within 0 to 360: 350 - 10 = 340 becomes -20.
    if (angleXZ > 180)
        angleXZ -= 360;
    else if (angleXZ < -180)
        angleXZ += 360;
    angleXY = -std::atan(distanceY / distanceXZ) * sl::kRad2Deg;
}

float Param2Point::maxDistance() const { return std::max(distanceXZ, std::abs(distanceY)); }
