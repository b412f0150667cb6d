#pragma once
// The behaviour named `rotate` in content: turns about its own axes by `axis` degrees per
// second, after all per-frame work (so it turns whatever the frame placed). Its file is named
// apart from Rotate.h, which a case-insensitive file system would confuse with it.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

class rotate : public sl::Behaviour {
public:
    sl::Vec3 axis{0, 0, 0};

protected:
    void lateUpdate() override;
};
