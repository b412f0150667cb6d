/*
 * Draws its buttons in onGui and runs the matching flip as soon as one is pressed. The flips are
 * also registered as handlers, so they work without the panel. Each keeps its own flag, which is
 * inverted first and then applied to the target object.
 */
#include "game/effects/DebugMaterial.h"

#include "engine/content/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/DebugGui.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Config.h"

SL_REGISTER_COMPONENT(DebugMaterial) {
    t.field("terrain", &DebugMaterial::terrain)
        .field("water", &DebugMaterial::water)
        .field("building", &DebugMaterial::building)
        .field("terrainSpecular", &DebugMaterial::terrainSpecular)
        .field("waterShown", &DebugMaterial::waterShown)
        .field("buildingSpecular", &DebugMaterial::buildingSpecular)
        .handler("FlipTerrain", &DebugMaterial::FlipTerrain)
        .handler("FlipWater", &DebugMaterial::FlipWater)
        .handler("FlipBuilding", &DebugMaterial::FlipBuilding);
}

namespace {

// Specular: the lit shader; diffuse: per-vertex lighting, the cheap one.
void setShader(const sl::Ref<sl::GameObject>& target, bool specular) {
    // The shader is set on the shared material, so other renderers using that material change with
    // it.
    sl::GameObject* go = target.get();
    if (!go) return;
    for (auto* r : go->getComponentsInChildren<sl::MeshRenderer>(true))
        if (auto m = r->sharedMaterial()) m->shader = specular ? sl::ShaderKind::Lit : sl::ShaderKind::VertexLit;
}

}  // namespace

void DebugMaterial::FlipTerrain() {
    // The flag is not read from the material: with the default of false, the first flip selects
    // the lit shader whatever was in use before.
    terrainSpecular = !terrainSpecular;
    setShader(terrain, terrainSpecular);
}

void DebugMaterial::FlipWater() {
    waterShown = !waterShown;
    // The flag flips even when no water object is set.
    if (auto* w = water.get()) w->setActive(waterShown);
}

void DebugMaterial::FlipBuilding() {
    buildingSpecular = !buildingSpecular;
    setShader(building, buildingSpecular);
}

void DebugMaterial::onGui() {
    if (!Config::DEBUG) return;
    sl::UiSystem* ui = engine().system<sl::UiSystem>();
    if (!ui) return;
    sl::DebugGui& gui = ui->debugGui();
    // Positions and sizes scale with WidthRatio. The 70 step equals kHeight, so the buttons touch
    // without overlapping: at ratio 1 they start at 30, 100 and 170.
    const float s = Config::WidthRatio, x = gui.screenSize().x * 0.5f, y = kTop * s;
    if (gui.button({x, y, kWidth * s, kHeight * s}, "Terrain")) FlipTerrain();
    if (gui.button({x, y + 70 * s, kWidth * s, kHeight * s}, "Water")) FlipWater();
    // The label names the state in force, not the one a press would bring.
    if (gui.button({x, y + 140 * s, kWidth * s, kHeight * s}, buildingSpecular ? "Specular" : "Diffuse")) FlipBuilding();
}
