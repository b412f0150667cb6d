/*
 * Builds the content paths for a car's look and applies the stored choices to materials. ApplyBody
 * sets the paint first and the effect layer second, each in its own slot, so one can fail and the
 * other still apply. The plate functions work on a single material shared by the cars, which is
 * why they take no car number. Without texture and material loaders, the plate functions return
 * early and ApplyBody tries only the paint file.
 */
#include "game/garage/CarLook.h"

#include <algorithm>
#include <typeindex>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/EngineContext.h"
#include "game/core/StoredKeys.h"
#include "game/garage/CarPaintFile.h"

std::string CarLook::BodyMaterialPath(int car) { return "materials/car/SmashCar" + std::to_string(car) + "Body"; }

// Car 3 with texture 0 gives "textures/car/SmashCar3Paint". From 1 up the car number plays no
// part: texture 2 gives "textures/car/Body2", and 9 is held to "textures/car/Body5".
std::string CarLook::BodyTexturePath(int car, int texture) {
    if (texture <= 0) return "textures/car/SmashCar" + std::to_string(car) + "Paint";
    return "textures/car/Body" + std::to_string(std::min(texture, kLastBodyTexture));
}

std::string CarLook::RenderMaterialPath(int render) {
    return "materials/car/Render" + std::to_string(std::clamp(render, 0, kLastRender));
}

std::string CarLook::PlateTexturePath(int plate) {
    return "textures/plates/Plate" + std::to_string(std::clamp(plate, 0, kLastPlate));
}

int CarLook::StoredTexture(const sl::Prefs& prefs, int car) {
    return StoredKeys::carTexture(car).readClamped(prefs, 0, kLastBodyTexture);
}

int CarLook::StoredRender(const sl::Prefs& prefs, int car) {
    return StoredKeys::carRender(car).readClamped(prefs, 0, kLastRender);
}

int CarLook::StoredPlate(const sl::Prefs& prefs) { return StoredKeys::plate.readClamped(prefs, 0, kLastPlate); }

bool CarLook::ApplyBody(sl::EngineContext& engine, int car, sl::Material& body) {
    sl::Resources& res = engine.resources();
    const sl::Prefs& prefs = engine.prefs();
    const std::string who = "car " + std::to_string(car);
    // Runs without the renderer (headless tools) have no textures or materials to load.
    const bool drawn = res.hasLoader(typeid(sl::Texture)) && res.hasLoader(typeid(sl::Material));
    // The paint file is read from the data directory and not through the content loaders, so it is
    // tried even when nothing is drawn.
    auto paint = CarPaintFile::Load(engine, car);
    if (paint) {
        body.setMainTexture(paint);
    } else if (drawn) {
        std::string path = BodyTexturePath(car, StoredTexture(prefs, car)), error;
        if (auto texture = res.loadAsset<sl::Texture>(path, error))
            body.setMainTexture(texture);
        else
            sl::Log::warning(who + ": body texture '" + path + "' missing (" + error + "); paint kept");
    }
    // Read ahead of the headless return, so an out-of-range stored value is reported in those runs
    // too.
    int render = StoredRender(prefs, car);
    if (!drawn) return paint != nullptr;
    std::string path = RenderMaterialPath(render), error;
    auto effect = res.loadAsset<sl::Material>(path, error);
    if (!effect) {
        sl::Log::warning(who + ": render material '" + path + "' missing (" + error + "); effect kept");
        return paint != nullptr;
    }
    // The effect's layer replaces the body's (none for the plain paint).
    body.setTexture(kEffectSlot, effect->texture(kEffectSlot));
    // Scale and offset belong to the layer; left out, the new layer would be tiled like the
    // previous effect.
    body.setTextureScale(kEffectSlot, effect->textureScale(kEffectSlot));
    body.setTextureOffset(kEffectSlot, effect->textureOffset(kEffectSlot));
    return paint != nullptr;
}

// Loads the material by path and changes that object in place, so the new look reaches whoever
// uses the object that loadAsset returns.
void CarLook::ApplyBody(sl::EngineContext& engine, int car) {
    if (!engine.resources().hasLoader(typeid(sl::Material))) return;
    std::string path = BodyMaterialPath(car), error;
    auto body = engine.resources().loadAsset<sl::Material>(path, error);
    if (!body) {
        sl::Log::warning("car " + std::to_string(car) + ": body material '" + path + "' missing (" + error + ")");
        return;
    }
    ApplyBody(engine, car, *body);
}

int CarLook::ShownPlate(sl::EngineContext& engine) {
    sl::Resources& res = engine.resources();
    if (!res.hasLoader(typeid(sl::Texture)) || !res.hasLoader(typeid(sl::Material))) return -1;
    std::string error;
    auto material = res.loadAsset<sl::Material>(kPlateMaterial, error);
    // A material without a texture must leave here: a plate texture that fails to load is null as
    // well and would count as a match in the loop.
    if (!material || !material->mainTexture()) return -1;
    // Plates are told apart by texture pointer, which relies on loadAsset giving the same object
    // for the same path each time.
    for (int i = 0; i <= kLastPlate; ++i)
        if (res.loadAsset<sl::Texture>(PlateTexturePath(i), error) == material->mainTexture()) return i;
    return -1;
}

void CarLook::ShowPlate(sl::EngineContext& engine, int plate) {
    sl::Resources& res = engine.resources();
    if (!res.hasLoader(typeid(sl::Texture)) || !res.hasLoader(typeid(sl::Material))) return;
    std::string error;
    auto material = res.loadAsset<sl::Material>(kPlateMaterial, error);
    if (!material) {
        sl::Log::warning(std::string("plate material '") + kPlateMaterial + "' missing (" + error + ")");
        return;
    }
    // The path function clamps the number, so asking for plate 12 shows plate 7.
    std::string path = PlateTexturePath(plate);
    auto texture = res.loadAsset<sl::Texture>(path, error);
    if (!texture) {
        sl::Log::warning("plate texture '" + path + "' missing (" + error + "); plate kept");
        return;
    }
    material->setMainTexture(texture);
}
