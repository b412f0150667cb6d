#pragma once
// Bearing and elevation from one point to another, in degrees: what BillBoardY turns by.
#include "engine/core/Math.h"

class Param2Point {
public:
    float angleXZ = 0;      // horizontal bearing relative to the initial angle, -180..180
    float angleXY = 0;      // elevation: negative when p2 is above p1
    float distanceXZ = 0;
    float distanceY = 0;

    void calculParam(const sl::Vec3& p1, const sl::Vec3& p2, float initAngle);
    /// The larger of the horizontal and the vertical distance.
    float maxDistance() const;
};
