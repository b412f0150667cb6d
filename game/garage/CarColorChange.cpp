/*
 * Swaps the main texture of a car's body or tires when a button handler fires. Each colour method
 * hands one texture field to SetBody and each tire method hands one to SetTires, and these two do
 * the work on the renderers. No record is kept of the current choice; a new texture simply
 * replaces the one before it.
 */
#include "game/garage/CarColorChange.h"

#include "engine/content/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

// If Car does not resolve to a renderer, the call does nothing. The texture is passed on as it is,
// null included when its field was never set.
void CarColorChange::SetBody(const std::shared_ptr<sl::Texture>& t) {
    // The renderer's own material copy: other cars sharing the material keep their look.
    if (sl::MeshRenderer* r = Car.get()) r->material().setMainTexture(t);
}

// Gives the four tires the same texture. Each reference is resolved by itself, so a car that lacks
// one tire still has the others changed.
void CarColorChange::SetTires(const std::shared_ptr<sl::Texture>& t) {
    // The list holds pointers to the four fields, so the references are read in place and not
    // copied.
    for (const auto* tire : {&TireFL, &TireFR, &TireRL, &TireRR})
        if (sl::MeshRenderer* r = tire->get()) r->material().setMainTexture(t);
}

void CarColorChange::Black() { SetBody(StandardBlack); }
void CarColorChange::Blue() { SetBody(StandardBlue); }
void CarColorChange::Gray() { SetBody(StandardGray); }
void CarColorChange::Green() { SetBody(StandardGreen); }
void CarColorChange::LightBlue() { SetBody(StandardLightBlue); }
void CarColorChange::Orange() { SetBody(StandardOrange); }
void CarColorChange::Pink() { SetBody(StandardPink); }
void CarColorChange::Purple() { SetBody(StandardPurple); }
void CarColorChange::Red() { SetBody(StandardRed); }
void CarColorChange::White() { SetBody(StandardWhite); }
void CarColorChange::Yellow() { SetBody(StandardYellow); }
void CarColorChange::Tire_Silver() { SetTires(TireSilver); }
void CarColorChange::Tire_Black() { SetTires(TireBlack); }
// Does nothing when called, but it is registered below as a handler, so removing it means removing
// that entry too.
void CarColorChange::Main() {}

// The strings are independent of the C++ names: renaming a member does not rename its entry. A
// further colour needs a texture field, a method and an entry for each here.
SL_REGISTER_COMPONENT(CarColorChange) {
    t.field("Car", &CarColorChange::Car)
        .field("TireFL", &CarColorChange::TireFL)
        .field("TireFR", &CarColorChange::TireFR)
        .field("TireRL", &CarColorChange::TireRL)
        .field("TireRR", &CarColorChange::TireRR)
        .field("StandardBlack", &CarColorChange::StandardBlack)
        .field("StandardBlue", &CarColorChange::StandardBlue)
        .field("StandardGray", &CarColorChange::StandardGray)
        .field("StandardGreen", &CarColorChange::StandardGreen)
        .field("StandardLightBlue", &CarColorChange::StandardLightBlue)
        .field("StandardOrange", &CarColorChange::StandardOrange)
        .field("StandardPink", &CarColorChange::StandardPink)
        .field("StandardPurple", &CarColorChange::StandardPurple)
        .field("StandardRed", &CarColorChange::StandardRed)
        .field("StandardWhite", &CarColorChange::StandardWhite)
        .field("StandardYellow", &CarColorChange::StandardYellow)
        .field("TireSilver", &CarColorChange::TireSilver)
        .field("TireBlack", &CarColorChange::TireBlack)
        .handler("Black", &CarColorChange::Black)
        .handler("Blue", &CarColorChange::Blue)
        .handler("Gray", &CarColorChange::Gray)
        .handler("Green", &CarColorChange::Green)
        .handler("LightBlue", &CarColorChange::LightBlue)
        .handler("Orange", &CarColorChange::Orange)
        .handler("Pink", &CarColorChange::Pink)
        .handler("Purple", &CarColorChange::Purple)
        .handler("Red", &CarColorChange::Red)
        .handler("White", &CarColorChange::White)
        .handler("Yellow", &CarColorChange::Yellow)
        .handler("Tire_Silver", &CarColorChange::Tire_Silver)
        .handler("Tire_Black", &CarColorChange::Tire_Black)
        .handler("Main", &CarColorChange::Main);
}
