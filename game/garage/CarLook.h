#pragma once
// How a car looks beyond its shape: its body texture and render effect (chosen in the paint
// menu, stored per car), the saved paint file that takes precedence over the body texture,
// and the licence plate that every car shows (one stored choice for all).
//
//   CarLook::ApplyBody(engine(), 3, *BodyTexture);   // "car3.jpg", else "car3-texture"; "car3-render"
//   CarLook::ShowPlate(engine(), 5);                  // every car's plates show plate 5
#include <string>

namespace sl {
class EngineContext;
class Material;
class Prefs;
}  // namespace sl

class CarLook {
public:
    static constexpr int kLastBodyTexture = 5;  // 0: the car's own paint, 1..5 shared patterns
    static constexpr int kLastRender = 1;       // 0: plain paint, 1: pearl layer
    static constexpr int kLastPlate = 7;        // "textures/plates/Plate" 0..7
    static constexpr const char* kPlateMaterial = "materials/car/Plate";
    /// The material slot the render effect fills (the lit shader's layer texture).
    static constexpr const char* kEffectSlot = "_RefractionLayer";

    static std::string BodyMaterialPath(int car);
    static std::string BodyTexturePath(int car, int texture);
    static std::string RenderMaterialPath(int render);
    static std::string PlateTexturePath(int plate);

    /// The stored choices, clamped to what exists; a value outside is reported with its key.
    static int StoredTexture(const sl::Prefs& prefs, int car);
    static int StoredRender(const sl::Prefs& prefs, int car);
    static int StoredPlate(const sl::Prefs& prefs);

    /// Dresses the car's body material: the saved paint file when there is a usable one,
    /// otherwise the stored body texture; then the stored render effect. A missing texture or
    /// effect is reported and leaves that part of the material as it is. True when the paint
    /// file was used.
    static bool ApplyBody(sl::EngineContext& engine, int car, sl::Material& body);
    /// The car's body material by its content path, dressed as ApplyBody does.
    static void ApplyBody(sl::EngineContext& engine, int car);
    /// Every car's plates show plate `plate` (clamped to 0..7).
    static void ShowPlate(sl::EngineContext& engine, int plate);
    /// The plate the cars' plates show now, -1 when none of the eight (or nothing is drawn).
    static int ShownPlate(sl::EngineContext& engine);
};
