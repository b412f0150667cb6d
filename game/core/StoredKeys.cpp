/*
 * Defines the stored settings as pairs of key text and the value read when the key is absent.
 * Fixed keys are constants, while keys per level, car or item are built on each call by numbered.
 * Nothing here touches the store except DeleteAll; callers pass Prefs to a key to read or write
 * it. The key text is what links a setting to data already saved, so changing it makes the old
 * value unreachable and reads fall back to the default. The constants are constructed during
 * static initialisation, so static initialisers in other source files must not depend on them.
 */
#include "game/core/StoredKeys.h"

#include "engine/prefs/Prefs.h"
#include "game/core/Constant.h"

namespace {

// Joins the parts with no padding or separator, so any hyphen or space must be in the prefix or
// suffix. The number is not range-checked.
std::string numbered(const char* prefix, int n, const char* suffix = "") {
    return prefix + std::to_string(n) + suffix;
}

}  // namespace

// Progress and economy
const StoredKeys::Int StoredKeys::coins{"coins", 0};
const StoredKeys::Int StoredKeys::Coin{Constant::KEY_COIN, 0};
// A new installation starts with 3 stars, which StartUp copies into Config::STARS.
const StoredKeys::Int StoredKeys::stars{"stars", 3};
const StoredKeys::Int StoredKeys::finishedrun{"finishedrun", 0};
// Held as text, so it must be written as a string; a number stored under this key would be
// reported and read as "0".
const StoredKeys::String StoredKeys::secfirstlaunch{"secfirstlaunch", "0"};
const StoredKeys::Int StoredKeys::bestcp{"bestcp", 0};
// Checkpoint 3 uses "cp3-time". An absent time reads 0, the same as a stored 0; exists() tells
// them apart.
StoredKeys::Float StoredKeys::cpTime(int checkpoint) {
    return {numbered("cp", checkpoint, "-time"), 0.0f};
}

// Level progression
const StoredKeys::Int StoredKeys::CurrentLevelMegaramp{Constant::KEY_CURRENT_LEVEL_MEGARAMP, 0};
const StoredKeys::Int StoredKeys::UnlockLevelMegramp{Constant::KEY_UNLOCK_LEVEL_MEGRAMP, 0};
const StoredKeys::Int StoredKeys::WinLevelMega{Constant::KEY_WIN_LEVEL_MEGA, 0};
const StoredKeys::Int StoredKeys::StarRamp{"StarRamp", 0};
const StoredKeys::Int StoredKeys::CurrentLevelGT{Constant::KEY_CURRENT_LEVEL_GT, 0};
const StoredKeys::Int StoredKeys::UnlockLevelGT{Constant::KEY_UNLOCK_LEVEL_GT, 0};
const StoredKeys::Int StoredKeys::WinLevelGT{Constant::KEY_WIN_LEVEL_GT, 0};
const StoredKeys::Int StoredKeys::StarGT{"StarGT", 0};
// A level without an entry reads 0, so a comparison that looks for the smaller time must handle 0
// first.
StoredKeys::Float StoredKeys::BestTimeMega(int level) { return {numbered("BestTimeMega", level, ""), 0.0f}; }
StoredKeys::Float StoredKeys::BestTimeGT(int level) { return {numbered("BestTimeGT", level, ""), 0.0f}; }
StoredKeys::Int StoredKeys::MedalMega(int level) { return {numbered("MedalMega", level, ""), 0}; }
StoredKeys::Int StoredKeys::MedalGT(int level) { return {numbered("MedalGT", level, ""), 0}; }

// Garage, cars and customisation
const StoredKeys::Int StoredKeys::carId{"car-id", 0};
// Car 3 uses "car-3", which shares its prefix with "car-id" but cannot collide with it, since a
// number always follows.
StoredKeys::Int StoredKeys::carUnlocked(int car) { return {numbered("car-", car), 0}; }
// The spaces around the hyphen are part of the key: car 3 is "CarUnlock - 3", a separate entry
// from "car-3".
StoredKeys::Int StoredKeys::carUnlockCarousel(int car) { return {numbered("CarUnlock - ", car), 0}; }
StoredKeys::Int StoredKeys::carTire(int car) { return {numbered("car", car, "-tire"), 0}; }
StoredKeys::Int StoredKeys::carTexture(int car) { return {numbered("car", car, "-texture"), 0}; }
StoredKeys::Int StoredKeys::carRender(int car) { return {numbered("car", car, "-render"), 0}; }
const StoredKeys::Int StoredKeys::charId{"char-id", 0};
StoredKeys::Int StoredKeys::charUnlock(int character) {
    return {numbered("charUnlock-", character), 0};
}
const StoredKeys::Int StoredKeys::plate{"plate", 0};
StoredKeys::Int StoredKeys::iapPlate(int plateNumber) { return {numbered("iap-plate", plateNumber), 0}; }
StoredKeys::Int StoredKeys::iapTire(int tire) { return {numbered("iap-tire", tire), 0}; }
// The default 0 is not the value that keeps a scene's own music, which is 1, so SceneMusic loads
// track 0 for a race when nothing is stored.
const StoredKeys::Int StoredKeys::musiccar{"musiccar", 0};
StoredKeys::Int StoredKeys::iapMusiccar(int music) { return {numbered("iap-musiccar", music), 0}; }

// Settings and bookkeeping
const StoredKeys::Int StoredKeys::FirstOpen{Constant::KEY_FIRST_OPEN, 0};
const StoredKeys::Int StoredKeys::lefthand{"lefthand", 1};
const StoredKeys::Int StoredKeys::greenblood{"greenblood", 0};
const StoredKeys::Int StoredKeys::ghost{"ghost", 1};
// StartUp accepts -1 to 1 and replaces anything else with this default, so a stored 5 reads as -1.
// The defaults of pad and quality serve the same way and must stay inside their accepted ranges.
const StoredKeys::Int StoredKeys::adunpersonalised{"adunpersonalised", -1};
const StoredKeys::Int StoredKeys::pad{"pad", 1};
const StoredKeys::Int StoredKeys::quality{"quality", 0};
const StoredKeys::Int StoredKeys::muteall{"muteall", 0};
const StoredKeys::Int StoredKeys::mutemusic{"mutemusic", 0};
// StartUp arms the frame-rate watch while this is below 2, so an absent key leaves it armed.
const StoredKeys::Int StoredKeys::checklowfps{"checklowfps", 0};
const StoredKeys::Int StoredKeys::FirsyPlay{"FirsyPlay", 0};
// Absent reads 0; the sound settings panel stores 0.5 and 1.0 on its first use.
const StoredKeys::Float StoredKeys::BackGroudAudio{"BackGroudAudio", 0.0f};
const StoredKeys::Float StoredKeys::FxAudio{"FxAudio", 0.0f};
const StoredKeys::Int StoredKeys::dailybonus{"dailybonus", 1};
const StoredKeys::Int StoredKeys::lastdailybonus{"lastdailybonus", 0};
const StoredKeys::Int StoredKeys::already_rate{"already_rate", 0};

// Cached remote configuration
const StoredKeys::Int StoredKeys::first_startapp_enable{"first_startapp_enable", 0};
// Without a stored value this and the next two flags read as on, unlike first_startapp_enable,
// which reads as off.
const StoredKeys::Int StoredKeys::fullads_enable{"fullads_enable", 1};
const StoredKeys::Int StoredKeys::banner_enable{"banner_enable", 1};
const StoredKeys::Int StoredKeys::startapp_enable{"startapp_enable", 1};
const StoredKeys::Int StoredKeys::ads_interval{"ads_interval", 20};
const StoredKeys::Int StoredKeys::level_no_ads{"level_no_ads", 3};
const StoredKeys::Int StoredKeys::time_load_startapp{"time_load_startapp", 6};

// Clears the whole store, including keys not defined here, and saves at once. Values already
// copied into Config stay as they were, since StartUp loads them only while the process is not yet
// initialised. FirstOpen goes too, so the next GameManager start writes it again.
void StoredKeys::DeleteAll(sl::Prefs& prefs) {
    prefs.deleteAll();
    prefs.save();
}
