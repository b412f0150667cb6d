#pragma once
// The end-of-race dialog: after a win it opens the result panel (the win panel's animation
// saves the level progress); after a loss it respawns the player at the checkpoint without
// showing anything. The win panel's REPLAY opens the run just won in the replay viewer.
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class AudioSource;
}

class LostGui : public sl::Behaviour {
public:
    static constexpr float kWinDelay = 2;
    static constexpr float kLostDelay = 1.5f;

    sl::Ref<sl::AudioSource> audioWin;
    sl::Ref<sl::AudioSource> audioCoins;
    std::string animCoins;
    std::string animRespawnCoins;
    int Type = 0;  // 1 won, 0 lost

    void showLost(bool yes, int type);
    void ShowLostDialog();
    void onClick_UseRespawn();
    void onClick_Retry();
    void onClick_Home();
    /// Watches the level's last run (stored at the win) in the replay viewer; its exits lead
    /// to the level again or to the menu.
    void onClick_Replay();
    void onClick_Leaderboard();
    void onClick_Achivement();
    void onClick_HisgscoreBT();
    void onClick_WatchVideo();
    void CallbackRewardFinish();
    void AddCoins();
    void AddRespawnCoins();

private:
    void spawnCoin(const std::string& resource);
};
