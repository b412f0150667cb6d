#pragma once
// A full-screen fade through black: the image darkens in 1 / `speed` s, holds 0.1 s and
// clears again, then stays, transparent. Spawned from the resource "Fade".
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class UiImage;
}

class FadeIn : public sl::Behaviour {
public:
    sl::Ref<sl::UiImage> img;
    float count = 0;
    int step = 0;
    float speed = 2;

    void update() override;
};
