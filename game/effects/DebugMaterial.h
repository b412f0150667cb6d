#pragma once
// Debug panel (with Config::DEBUG): three buttons that flip the terrain between a specular
// and a diffuse material, show or hide the water, and flip the buildings' shared material
// between a specular and a fast diffuse shader, to compare their look and cost on a device.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class GameObject;
}

class DebugMaterial : public sl::Behaviour {
public:
    static constexpr float kWidth = 100, kHeight = 70;
    static constexpr float kTop = 30;  // below the race's own debug row
    sl::Ref<sl::GameObject> terrain;
    sl::Ref<sl::GameObject> water;
    sl::Ref<sl::GameObject> building;
    bool terrainSpecular = false;
    bool waterShown = false;
    bool buildingSpecular = false;

    void FlipTerrain();
    void FlipWater();
    void FlipBuilding();

protected:
    void onGui() override;
};
