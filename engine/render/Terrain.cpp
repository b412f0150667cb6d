/*
 * Registers the terrain's quality settings by name and keeps the component in the render lists'
 * terrains while it is enabled.
 */
#include "engine/render/Terrain.h"

#include "engine/content/Registry.h"
#include "engine/render/RenderRegistration.h"

namespace sl {

// The strings are separate from the member pointers, so a member can be renamed without changing
// its registered name.
SL_REGISTER_COMPONENT(Terrain) {
    t.field("heightmapPixelError", &Terrain::heightmapPixelError)
        .field("basemapDistance", &Terrain::basemapDistance)
        .field("treeDistance", &Terrain::treeDistance)
        .field("treeBillboardDistance", &Terrain::treeBillboardDistance)
        .field("treeCrossFadeLength", &Terrain::treeCrossFadeLength)
        .field("detailObjectDensity", &Terrain::detailObjectDensity)
        .field("detailObjectDistance", &Terrain::detailObjectDistance)
        .field("drawTreesAndFoliage", &Terrain::drawTreesAndFoliage);
}

void Terrain::onEnable() { render_detail::join(*this, &RenderLists::terrains); }
void Terrain::onDisable() { render_detail::leave(*this, &RenderLists::terrains); }

}  // namespace sl
