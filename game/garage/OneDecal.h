#pragma once
// One button of the paint menu's decal strip: a tap chooses its decal.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class UiImage;
}

class OneDecal : public sl::Behaviour {
public:
    int ID = 0;  // index into the menu's decals
    sl::Ref<sl::UiImage> imgDecal;

    void OnClickDecal();
};
