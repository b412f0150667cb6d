#pragma once
// The race HUD: clock, checkpoint counter, nitro gauge, in-one-go label, three mission items
// that pop in at the start, a timed message line for penalties and bonuses, the nitro-bonus
// and no-nitro signs, and the short-lived widgets it spawns (countdown, flying coins, split
// popup). It holds no race logic: the race drives it.
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class AudioSource;
class GameObject;
class Text;
class UiImage;
}  // namespace sl

class SmashUI : public sl::Behaviour {
public:
    static constexpr float kMessageTime = 5;
    static constexpr int kTimeSizeMs = 35;

    sl::Ref<sl::GameObject> uiItem1, uiItem2, uiItem3;
    sl::Ref<sl::UiImage> nosFill;
    sl::Ref<sl::Text> textTime;
    sl::Ref<sl::Text> textCP;
    sl::Ref<sl::Text> textPenalityTime;
    std::string goCountDown;       // resource of the countdown widget
    std::string goCheckpointTime;  // resource of the split popup
    std::string goAddCoins;        // resource of one flying coin
    sl::Ref<sl::GameObject> goBonusNos;
    sl::Ref<sl::GameObject> goCPNoNos;
    sl::Ref<sl::Text> goInOneGo;
    sl::Ref<sl::AudioSource> audioCoins;
    float lastCoinsCount = 0, lastCoins = 0;
    int StepDrawCoins = 0;
    float penalityCount = 0;
    float bonusnosCount = 0;
    float changeSpeedCount = 0;

    /// The in-one-go label for `rs` respawns.
    static std::string InOneGoText(int rs);
    /// The checkpoint counter text.
    static std::string CPText(int cp);

    void awake() override;
    void update() override;

    void SetDisableMission();
    void SetEnableMission();
    void StartRace();
    void SetNosFill(float p);
    void SetTime(float t);
    void SetCP(int cp);
    void SetPenality(const std::string& msg, const sl::Color& c);
    void SetBonusNos();
    void SetCPNoNos(bool yes);
    void SetInOneGo(int rs);
    void AddCoins();
    void ShowCheckpointTime(float currentTime, float deltaTime);

private:
    sl::GameObject* spawn(const std::string& resource);
    void showItem(const sl::Ref<sl::GameObject>& item);
};
