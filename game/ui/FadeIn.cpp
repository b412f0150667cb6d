/*
 * Steps through darken, hold and clear by frame time, with count serving as the alpha in steps 0
 * and 2 and as a timer in step 1; from step 3 on nothing changes.
 */
#include "game/ui/FadeIn.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/time/Time.h"
#include "engine/ui/UiImage.h"

namespace {

void black(const sl::Ref<sl::UiImage>& img, float alpha) {
    if (sl::UiImage* i = img.get()) i->color = sl::Color{0, 0, 0, std::clamp(alpha, 0.0f, 1.0f)};
}

}  // namespace

void FadeIn::update() {
    float dt = time().deltaTime();
    switch (step) {
    case 0:
        count += dt * speed;
        black(img, count);
        if (count > 1) {
            count = 0;
            step = 1;
        }
        break;
    case 1:
        count += dt;
        if (count > 0.1f) {
            // Starts the clearing from full black; at speed 2 count then needs 0.5 s to fall to 0.
            count = 1;
            step = 2;
        }
        break;
    case 2:
        count -= dt * speed;
        black(img, count);
        if (count < 0) {
            count = 0;
            step = 3;
        }
        break;
    default:
        break;
    }
}

SL_REGISTER_COMPONENT(FadeIn) {
    t.field("img", &FadeIn::img).field("count", &FadeIn::count).field("step", &FadeIn::step)
        .field("speed", &FadeIn::speed);
}
