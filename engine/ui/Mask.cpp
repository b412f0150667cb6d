/*
 * Registers the mask component with its graphic switch as a field.
 */
#include "engine/ui/Mask.h"

#include "engine/content/Registry.h"

namespace sl {

SL_REGISTER_COMPONENT(Mask) { t.field("showMaskGraphic", &Mask::showMaskGraphic); }

}  // namespace sl
