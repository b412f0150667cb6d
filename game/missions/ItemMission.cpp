/*
 * Switches one mission list entry between its open, locked and current looks. SetEnabled() handles
 * the button, the goal texts and the lock, while SetCurrentMission() only tints the box, so the
 * two can be set independently. A widget reference that is not set is skipped.
 */
#include "game/missions/ItemMission.h"

#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/Config.h"

void ItemMission::OnClickBT() {
    // A click that arrives outside the mission list step is dropped and starts no fade.
    if (Config::Step != Config::stepShowMissions) return;
    if (auto fade = engine().resources().load("Fade")) sl::instantiate(scene(), *fade);
}

// The goal is kept in nbDPGoal rather than read from the label, so locking can blank the label and
// unlocking can put the same text back.
void ItemMission::SetEnabled(bool yes) {
    if (sl::Button* b = bt.get()) b->interactable = yes;
    if (sl::Text* t = DPGoal.get()) t->setText(yes ? nbDPGoal : "");
    if (sl::Text* t = DPTile.get()) t->setText(yes ? "DriftPoint" : "");
    if (sl::GameObject* l = Locked.get()) l->setActive(!yes);
}

void ItemMission::SetCurrentMission(bool yes) {
    if (sl::UiImage* b = box.get()) b->setColor(yes ? sl::Color{0.4f, 1, 0.4f, 1} : sl::Color{1, 1, 1, 1});
}

SL_REGISTER_COMPONENT(ItemMission) {
    using I = ItemMission;
    t.field("star1", &I::star1)
        .field("star2", &I::star2)
        .field("star3", &I::star3)
        .field("nbMission", &I::nbMission)
        .field("DPGoal", &I::DPGoal)
        .field("nbDPGoal", &I::nbDPGoal)
        .field("DPTile", &I::DPTile)
        .field("background", &I::background)
        .field("box", &I::box)
        .field("bt", &I::bt)
        .field("CarDamaged", &I::CarDamaged)
        .field("Locked", &I::Locked)
        .field("initMissionId", &I::initMissionId)
        .field("spotId", &I::spotId)
        .handler("OnClickBT", &I::OnClickBT)
        .handler("SetEnabled", &I::SetEnabled)
        .handler("SetCurrentMission", &I::SetCurrentMission);
}
