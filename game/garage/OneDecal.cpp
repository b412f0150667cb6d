/*
 * Passes a tap to the PaintMenu on the scene object named "PAINT", with this button's ID as decal
 * index. BuildDecalStrip sets that ID; without the object or menu the tap does nothing.
 */
#include "game/garage/OneDecal.h"

#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiImage.h"
#include "game/garage/PaintMenu.h"

void OneDecal::OnClickDecal() {
    sl::GameObject* go = scene().find("PAINT");
    if (PaintMenu* menu = go ? go->getComponent<PaintMenu>() : nullptr) menu->SetCurrentDecal(ID);
}

SL_REGISTER_COMPONENT(OneDecal) {
    t.field("ID", &OneDecal::ID).field("imgDecal", &OneDecal::imgDecal).handler("OnClickDecal", &OneDecal::OnClickDecal);
}
