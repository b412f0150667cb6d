#pragma once
// Clips the drawing and the pointer hits of everything below it to its rectangle (on screen,
// axis-aligned). Its own graphic is drawn unless showMaskGraphic is off.
#include "engine/scene/Component.h"

namespace sl {

class Mask : public Component {
public:
    bool showMaskGraphic = true;
};

}  // namespace sl
