/*
 * Shows what the race tells it and times only its own effects. The setters write straight to the
 * widgets, while the penalty message and the nitro-bonus sign each have a countdown that the
 * setter fills and update runs down, hiding the widget at zero. Delayed calls bring in the later
 * mission items and coins. Widgets named by resource are created under the HUD by spawn, and a
 * widget that is not set is skipped.
 */
#include "game/missions/SmashUI.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/Utils.h"
#include "game/missions/CheckpointTime.h"

namespace {
// Seconds after the first item, not after the one before.
constexpr float kItemDelay2 = 0.1f, kItemDelay3 = 0.2f;
// The first coin flies at once; these are the waits of the second and third.
constexpr float kCoinDelays[2] = {0.3f, 0.7f};
}  // namespace

// Zero respawns gives the plain label; any other count is shown in the text's colour and size
// markup.
std::string SmashUI::InOneGoText(int rs) {
    if (rs == 0) return "WITHOUT\nFAILLING";
    return "<color=orange><size=20>RS: " + std::to_string(rs) + "</size></color>";
}

std::string SmashUI::CPText(int cp) { return std::to_string(cp) + "/13"; }

// Everything that appears on demand starts hidden, whatever state the scene left it in. The
// no-nitro sign is not touched here.
void SmashUI::awake() {
    SetDisableMission();
    if (sl::Text* t = textPenalityTime.get()) t->gameObject().setActive(false);
    if (sl::GameObject* g = goBonusNos.get()) g->setActive(false);
}

void SmashUI::update() {
    const float dt = time().deltaTime();
    // The outer test makes the hiding happen once, in the frame the countdown runs out; at rest
    // the count stays at or below zero and the widget is left alone.
    if (penalityCount > 0) {
        penalityCount -= dt;
        if (penalityCount <= 0)
            if (sl::Text* t = textPenalityTime.get()) t->gameObject().setActive(false);
    }
    if (bonusnosCount > 0) {
        bonusnosCount -= dt;
        if (bonusnosCount <= 0)
            if (sl::GameObject* g = goBonusNos.get()) g->setActive(false);
    }
}

void SmashUI::showItem(const sl::Ref<sl::GameObject>& item) {
    if (sl::GameObject* g = item.get()) g->setActive(true);
}

void SmashUI::SetDisableMission() {
    for (auto* item : {&uiItem1, &uiItem2, &uiItem3})
        if (sl::GameObject* g = item->get()) g->setActive(false);
}

void SmashUI::SetEnableMission() {
    showItem(uiItem1);
    invoke("ShowItemUI2", kItemDelay2, [this] { showItem(uiItem2); });
    invoke("ShowItemUI3", kItemDelay3, [this] { showItem(uiItem3); });
    // This is the HUD's own sound, separate from audioCoins, and it plays with the first item.
    if (auto* own = gameObject().getComponent<sl::AudioSource>(); own && own->isActiveAndEnabled()) own->play();
}

// Returns null for an empty name or a resource that does not load, so callers that use the result
// must check it. The instance becomes a child of the HUD's transform.
sl::GameObject* SmashUI::spawn(const std::string& resource) {
    if (resource.empty()) return nullptr;
    auto prefab = engine().resources().load(resource);
    if (!prefab) return nullptr;
    return &sl::instantiate(scene(), *prefab, &transform());
}

void SmashUI::StartRace() {
    SetEnableMission();
    spawn(goCountDown);
}

void SmashUI::SetNosFill(float p) {
    // A fill equal to the current one is not set again, so repeated calls with the same value
    // leave the image untouched.
    if (sl::UiImage* img = nosFill.get(); img && img->fillAmount != p) img->setFillAmount(p);
}

void SmashUI::SetTime(float t) {
    // A negative clock is shown as zero.
    if (sl::Text* text = textTime.get()) text->setText(Utils::FormatSeconds(t > 0 ? t : 0, kTimeSizeMs));
}

void SmashUI::SetCP(int cp) {
    if (sl::Text* text = textCP.get()) text->setText(CPText(cp));
}

void SmashUI::SetPenality(const std::string& msg, const sl::Color& c) {
    // A new message replaces the one on show and gets the full 5 seconds, however little the old
    // one had left.
    penalityCount = kMessageTime;
    if (sl::Text* text = textPenalityTime.get()) {
        text->setColor(c);
        text->setText(msg);
        text->gameObject().setActive(true);
    }
}

void SmashUI::SetBonusNos() {
    // The sign has its own countdown, so a penalty message neither shortens nor extends it.
    bonusnosCount = kMessageTime;
    if (sl::GameObject* g = goBonusNos.get()) g->setActive(true);
}

void SmashUI::SetCPNoNos(bool yes) {
    if (sl::GameObject* g = goCPNoNos.get()) g->setActive(yes);
}

void SmashUI::SetInOneGo(int rs) {
    if (sl::Text* text = goInOneGo.get()) text->setText(InOneGoText(rs));
}

void SmashUI::AddCoins() {
    if (sl::AudioSource* a = audioCoins.get(); a && a->isActiveAndEnabled()) a->play();
    spawn(goAddCoins);
    for (float delay : kCoinDelays) invoke("LaunchCoinAnim", delay, [this] { spawn(goAddCoins); });
}

// The split values go to the new popup only; one spawned earlier keeps its own numbers.
void SmashUI::ShowCheckpointTime(float currentTime, float deltaTime) {
    sl::GameObject* popup = spawn(goCheckpointTime);
    if (!popup) return;
    if (auto* split = popup->getComponent<CheckpointTime>()) {
        split->SetCurrentTime(currentTime);
        split->SetDeltaTime(deltaTime);
    }
}

SL_REGISTER_COMPONENT(SmashUI) {
    using S = SmashUI;
    t.field("uiItem1", &S::uiItem1)
        .field("uiItem2", &S::uiItem2)
        .field("uiItem3", &S::uiItem3)
        .field("nosFill", &S::nosFill)
        .field("textTime", &S::textTime)
        .field("textCP", &S::textCP)
        .field("textPenalityTime", &S::textPenalityTime)
        .field("goCountDown", &S::goCountDown)
        .field("goCheckpointTime", &S::goCheckpointTime)
        .field("goAddCoins", &S::goAddCoins)
        .field("goBonusNos", &S::goBonusNos)
        .field("goCPNoNos", &S::goCPNoNos)
        .field("goInOneGo", &S::goInOneGo)
        .field("audioCoins", &S::audioCoins)
        .field("penalityCount", &S::penalityCount)
        .field("bonusnosCount", &S::bonusnosCount)
        .state("penalityCount", &S::penalityCount)
        .state("bonusnosCount", &S::bonusnosCount)
        .handler("AddCoins", &S::AddCoins);
}
