#pragma once
// Terrain detail settings the graphics quality switches. The terrain surface itself is a
// MeshRenderer with a "primitive:terrain" mesh; objects under the terrain's object (trees,
// foliage) are its details: hidden when drawTreesAndFoliage is off and beyond treeDistance.
// The other values are kept for the quality code and the dump; this low-poly terrain has no
// level-of-detail mesh for them to tune.
#include "engine/scene/Component.h"

namespace sl {

class Terrain : public Component {
public:
    float heightmapPixelError = 5;
    float basemapDistance = 1000;
    float treeDistance = 5000;
    float treeBillboardDistance = 50;
    float treeCrossFadeLength = 5;
    float detailObjectDensity = 1;
    float detailObjectDistance = 80;
    bool drawTreesAndFoliage = true;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace sl
