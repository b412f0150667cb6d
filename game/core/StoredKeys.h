#pragma once
// Every stored setting the game remembers between runs, with its type and fresh-install
// default. Members are named after their keys. Keys built from a number (a car, a character,
// a checkpoint...) are functions: prefix + plain decimal number + suffix, no separator added.
//
//   int coins = StoredKeys::coins.read(engine().prefs());
//   StoredKeys::carTire(3).write(engine().prefs(), 2);   // "car3-tire"
#include <string>

#include "game/core/StoredKey.h"

namespace sl {
class Prefs;
}

class StoredKeys {
public:
    using Int = StoredKey<int>;
    using Float = StoredKey<float>;
    using String = StoredKey<std::string>;

    // ---- Progress and economy
    static const Int coins;           // balance mirrored in Config::COINS
    static const Int Coin;            // the second balance: menu, carousel, characters
    static const Int stars;           // respawn stock, Config::STARS
    static const Int finishedrun;     // runs that ended with the result dialog
    static const String secfirstlaunch;  // seconds from 2015-01-01 UTC to the first launch
    static const Int bestcp;          // highest checkpoint reached
    /// "cp" N "-time": best time (s) at which checkpoint N was reached; 0 = none yet.
    static Float cpTime(int checkpoint);

    // ---- Level progression (free mode: ramp keys; story mode: GT keys)
    static const Int CurrentLevelMegaramp;
    static const Int UnlockLevelMegramp;
    static const Int WinLevelMega;
    static const Int StarRamp;
    static const Int CurrentLevelGT;
    static const Int UnlockLevelGT;
    static const Int WinLevelGT;
    static const Int StarGT;
    /// "BestTimeMega" N / "BestTimeGT" N: best race time (s) of free / story level N (0-based,
    /// as "CurrentLevelMegaramp" / "CurrentLevelGT"); 0 = not won yet.
    static Float BestTimeMega(int level);
    static Float BestTimeGT(int level);
    /// "MedalMega" N / "MedalGT" N: best medal of the level, 0 none, 1 bronze, 2 silver, 3 gold.
    static Int MedalMega(int level);
    static Int MedalGT(int level);

    // ---- Garage, cars and customisation
    static const Int carId;  // "car-id": selected car 0..10
    /// "car-" N: 1 when car N was unlocked with coins.
    static Int carUnlocked(int car);
    /// "CarUnlock - " N: 1 when car N was bought in the garage carousel.
    static Int carUnlockCarousel(int car);
    /// "car" N "-tire": tire model 0..5 of car N.
    static Int carTire(int car);
    /// "car" N "-texture": body texture 0..5 of car N.
    static Int carTexture(int car);
    /// "car" N "-render": render material 0..1 of car N.
    static Int carRender(int car);
    static const Int charId;  // "char-id": selected character
    /// "charUnlock-" N: 1 when character N is unlocked.
    static Int charUnlock(int character);
    static const Int plate;
    /// "iap-plate" N: 1 when plate N was unlocked with coins.
    static Int iapPlate(int plateNumber);
    /// "iap-tire" N: 1 when tire N was unlocked with coins.
    static Int iapTire(int tire);
    static const Int musiccar;  // selected race music 0..5
    /// "iap-musiccar" N: 1 when music N was unlocked with coins.
    static Int iapMusiccar(int music);

    // ---- Settings and bookkeeping
    static const Int FirstOpen;  // only its presence counts: the game was opened before
    static const Int lefthand;
    static const Int greenblood;
    static const Int ghost;             // 1: the level's best run races beside the car
    static const Int adunpersonalised;
    static const Int pad;
    static const Int quality;
    static const Int muteall;
    static const Int mutemusic;
    static const Int checklowfps;
    static const Int FirsyPlay;
    static const Float BackGroudAudio;
    static const Float FxAudio;
    static const Int dailybonus;
    static const Int lastdailybonus;
    static const Int already_rate;

    // ---- Cached remote configuration (last value received)
    static const Int first_startapp_enable;
    static const Int fullads_enable;
    static const Int banner_enable;
    static const Int startapp_enable;
    static const Int ads_interval;
    static const Int level_no_ads;
    static const Int time_load_startapp;

    /// Erases the whole store and saves: the defaults above apply on the next reads, while
    /// the values already copied into Config stay until the process restarts.
    static void DeleteAll(sl::Prefs& prefs);
};
