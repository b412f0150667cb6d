#include "game/core/Config.h"

#include <functional>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/ReplaySession.h"
#include "engine/scene/DumpHooks.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace {

using Json = nlohmann::json;

// A registry reference in the dump: the name of the object it points at, or null. Works on
// the id alone, so the target types may stay incomplete here.
Json referenceName(sl::ObjectId id) {
    sl::Object* target = sl::Object::find(id);
    if (auto* c = dynamic_cast<sl::Component*>(target)) return c->gameObject().name();
    if (auto* go = dynamic_cast<sl::GameObject*>(target)) return go->name();
    return nullptr;
}

template <class T>
Json dumpValue(const T& v) {
    if constexpr (std::is_enum_v<T>)
        return int(v);
    else
        return v;
}
template <class T>
Json dumpValue(const sl::Ref<T>& r) {
    return referenceName(r.id());
}

struct Field {
    const char* name;
    std::function<void(Json&)> dump;
    std::function<void()> restore;
    std::function<std::function<void()>()> save;  // the value now, as a call that puts it back
    std::function<void()> freshRun;                // the start value, but for a living object's reference
};

// Captures the field's value as it is during static initialisation, which is its initial
// value: the inline definitions in Config.h are initialised before this file's table.
template <class T>
Field field(const char* name, T& value) {
    return {name, [&value](Json& out) { out = dumpValue(value); },
            [&value, initial = value] { value = initial; },
            [&value] { return std::function<void()>([&value, saved = value] { value = saved; }); },
            [&value, initial = value] { value = initial; }};
}
// A reference to an object that outlived the scene (kept across loads) stays: a new process
// would have made the same object, and the scene finds it there instead of making another.
template <class T>
Field field(const char* name, sl::Ref<T>& value) {
    return {name, [&value](Json& out) { out = dumpValue(value); },
            [&value, initial = value] { value = initial; },
            [&value] { return std::function<void()>([&value, saved = value] { value = saved; }); },
            [&value, initial = value] {
                if (!sl::Object::find(value.id())) value = initial;
            }};
}

#define CONFIG_FIELD(f) field(#f, Config::f)

// Every field, once: the dump lists them and restoreDefaults() resets them from here.
const std::vector<Field> kFields = {
    CONFIG_FIELD(COINS),
    CONFIG_FIELD(STARS),
    CONFIG_FIELD(leftHand),
    CONFIG_FIELD(greenBlood),
    CONFIG_FIELD(PadMode),
    CONFIG_FIELD(Quality),
    CONFIG_FIELD(muteAll),
    CONFIG_FIELD(muteMusic),
    CONFIG_FIELD(AdUnpersonalised),
    CONFIG_FIELD(checkLowFps),
    CONFIG_FIELD(constLowFps),
    CONFIG_FIELD(screenDPI),
    CONFIG_FIELD(Tablette),
    CONFIG_FIELD(MiniTablette),
    CONFIG_FIELD(Mini),
    CONFIG_FIELD(FictifWidth),
    CONFIG_FIELD(FictifHeight),
    CONFIG_FIELD(WidthRatio),
    CONFIG_FIELD(TwoPi),
    CONFIG_FIELD(Step),
    CONFIG_FIELD(LastStep),
    CONFIG_FIELD(MissionStep),
    CONFIG_FIELD(PlayerControl),
    CONFIG_FIELD(SCENE),
    CONFIG_FIELD(GAMEMODE),
    CONFIG_FIELD(isInitailzed),
    CONFIG_FIELD(STATUS),
    CONFIG_FIELD(LostDirectShow),
    CONFIG_FIELD(StatOnce),
    CONFIG_FIELD(DEBUG),
    CONFIG_FIELD(AudioTime),
    CONFIG_FIELD(SpeedAdjust),
    CONFIG_FIELD(BundleID),
    CONFIG_FIELD(MyPlayer),
    CONFIG_FIELD(MyCharacter),
    CONFIG_FIELD(MyCharacterGO),
    CONFIG_FIELD(MyBlood),
    CONFIG_FIELD(AllControl),
    CONFIG_FIELD(MyGUI),
    CONFIG_FIELD(MyControlSetting),
    CONFIG_FIELD(MyManageDialog),
    CONFIG_FIELD(MySmash),
    CONFIG_FIELD(myMissionManager),
    CONFIG_FIELD(checkpointSmash),
    CONFIG_FIELD(MyFreeMode),
    CONFIG_FIELD(storyModeManager),
    CONFIG_FIELD(cameraMove),
    CONFIG_FIELD(homeMenu),
    CONFIG_FIELD(garageSmash),
    CONFIG_FIELD(inGara),
    CONFIG_FIELD(carManager),
    CONFIG_FIELD(carInfoSmash),
    CONFIG_FIELD(myToast),
    CONFIG_FIELD(TestGetInCar),
    CONFIG_FIELD(MyAudioClic),
};

#undef CONFIG_FIELD

}  // namespace

void Config::restoreDefaults() {
    for (const Field& f : kFields) f.restore();
}

std::function<void()> Config::save() {
    std::vector<std::function<void()>> restorers;
    for (const Field& f : kFields) restorers.push_back(f.save());
    return [restorers] {
        for (const auto& r : restorers) r();
    };
}

void Config::keepAcrossReplays(sl::ReplaySession& replays) {
    // A replay watched in the game plays as in a new process, from the start values; what it
    // did to them (coins won again, the scene's references) is undone when it is left.
    replays.setProcessState({&Config::save, [] {
                                 for (const Field& f : kFields) f.freshRun();
                             }});
}

void Config::addToDump(sl::DumpHooks& hooks) {
    for (const Field& f : kFields) hooks.addConfigField(f.name, f.dump);
}
