#pragma once
// The visible face of the pedal and the steering buttons. Their touch zones are invisible
// overlays placed in pixels by the layout; this keeps a frame and an icon on the canvas over
// each part of them (brake, gas and boost; left and right), clipped to the screen, shown while
// the widget is, and lit while that part is held.
#include <array>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class UiImage;
}

class PadArtwork : public sl::Behaviour {
public:
    sl::Ref<sl::UiImage> brakeFrame, brakeIcon;
    sl::Ref<sl::UiImage> gasFrame, gasIcon;
    sl::Ref<sl::UiImage> nitroFrame, nitroIcon;
    sl::Ref<sl::UiImage> leftFrame, leftIcon;
    sl::Ref<sl::UiImage> rightFrame, rightIcon;
    float idleAlpha = 0.5f;     // fade of a part nobody holds
    float heldLighten = 0.35f;  // a held part's frame colour goes this far toward white
    float minVisible = 24;      // pixels: a part narrower than this on screen is not drawn
    float iconScale = 0.62f;    // icon side as a share of the part's shorter side

    void start() override;
    void lateUpdate() override;

private:
    enum Part { Brake, Gas, Nitro, Left, Right, kParts };
    void place(Part part, bool shown, sl::Rect rect, bool held, float scale, sl::Rect screen);

    std::array<sl::Color, kParts> frameColors_{};  // the frames' own colours, from content

};
