#pragma once
// Lays out the five touch widgets on the real screen for its size class and the player's hand,
// starts them, and shows either the car controls or the character controls. One per game
// scene, registered as Config::MyGUI; its ALL_Control root is Config::AllControl.
#include "engine/render/Rect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class GameObject;
class ScreenOverlayImage;
}  // namespace sl

class GuiPad;
class GuiPadHorizontale;
class GuiPadVertical;
class GuiPadXY;
class GuiSteerWheel;

class ManageGUI : public sl::Behaviour {
public:
    sl::Ref<sl::GameObject> ALL_Control;   // every on-screen control, shown and hidden as one
    sl::Ref<sl::GameObject> CAR_Control;   // the driving controls
    sl::Ref<sl::GameObject> CHAR_Control;  // the on-foot controls

    sl::Ref<sl::ScreenOverlayImage> guiLeftPad;  // the pedal
    sl::Ref<GuiPadVertical> padLeftPad;
    sl::Ref<sl::ScreenOverlayImage> guiRightPad;  // the steering buttons
    sl::Ref<GuiPadHorizontale> padRightPad;
    sl::Ref<sl::ScreenOverlayImage> guiSteerPad;  // the steering wheel
    sl::Ref<GuiSteerWheel> padSteerPad;
    sl::Ref<sl::ScreenOverlayImage> guiCharPad;  // the character joystick
    sl::Ref<GuiPadXY> padCharPad;
    sl::Ref<sl::ScreenOverlayImage> guiCenterPad;  // the camera drag area
    sl::Ref<GuiPad> padCenterPad;

    float size_Pad = 208;        // pixels: base size of a pad, recomputed at creation
    float pad_32 = 32;           // pixels: base margin, recomputed at creation
    float rehausseControl = 0;   // pixels: extra lift of the lower controls (set per scene)

    void awake() override;
    void start() override;

    /// Places the five widgets for the screen and the hand option, and starts them.
    void SetControlRect();
    /// Shows the control group of Config::PlayerControl (none for the ragdoll).
    void ChangeControl();
    /// Lays the controls out again after the hand option changed.
    void UpdateLeftMode();

    /// The five rectangles SetControlRect applies, for a screen of W × H pixels.
    struct Layout {
        sl::Rect pedal, buttons, wheel, joystick, dragArea;
    };
    static Layout ComputeLayout(float W, float H, float sizePad, float pad32, float lift,
                                bool leftHand);
    /// Mends a layout so that every control lies wholly on a W × H screen and no two zones that
    /// can be shown together overlap; rectangles that already fit are kept as they are.
    static Layout FitToScreen(Layout layout, float W, float H);

private:
    void ComputeSizes();
    void TintOverlays();
};
