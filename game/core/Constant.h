#pragma once
// Literal names shared across the game: scene names, the stored keys that several screens
// use, the opening advert's placement and the no-network notice.

class Constant {
public:
    // Scenes
    static constexpr const char* SCENE_SPLASH = "Splash";
    static constexpr const char* SCENE_MENU = "Menu";
    static constexpr const char* SCENE_GARAGE = "Garage";
    static constexpr const char* SCENE_FREEMODE = "FreeMode";
    static constexpr const char* SCENE_GT = "GT";

    // Stored keys
    static constexpr const char* KEY_FIRST_OPEN = "FirstOpen";
    static constexpr const char* KEY_CURRENT_LEVEL_MEGARAMP = "CurrentLevelMegaramp";
    static constexpr const char* KEY_UNLOCK_LEVEL_MEGRAMP = "UnlockLevelMegramp";
    static constexpr const char* KEY_WIN_LEVEL_MEGA = "WinLevelMega";
    static constexpr const char* KEY_CURRENT_LEVEL_GT = "CurrentLevelGT";
    static constexpr const char* KEY_UNLOCK_LEVEL_GT = "UnlockLevelGT";
    static constexpr const char* KEY_WIN_LEVEL_GT = "WinLevelGT";
    static constexpr const char* KEY_COIN = "Coin";

    // Advert placement shown after the splash
    static constexpr const char* ADS_OPEN_GAME = "fa_open_game";

    static constexpr const char* MSG_NO_INTERNET = "No internet connection!";
};
