/*
 * Resolves the one manager object, then serves scene loads, analytics events and shared sounds
 * from it. Instance tries the cache, the scene, a prefab copy and finally the base class's empty
 * object, and caches whatever it finds. On the chosen object awake sets up lifetime and derived
 * counts, and start marks the first opening. The registration at the end ties the tables and
 * sounds to content fields and exposes the scene load and the sounds as named handlers.
 */
#include "game/core/GameManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/services/Analytics.h"
#include "game/core/StoredKeys.h"

namespace {

constexpr const char* kPrefab = "GameManager";

// A source that is unset or already destroyed yields null here and simply stays silent.
void play(const sl::Ref<sl::AudioSource>& source) {
    if (sl::AudioSource* s = source.get()) s->play();
}

}  // namespace

GameManager& GameManager::Instance(sl::Scene& scene) {
    // A cached manager counts only if it belongs to the scene asked about; otherwise the search
    // below runs again and replaces the cache.
    if (GameManager* cached = m_Instance.get(); cached && &cached->scene() == &scene) return *cached;
    if (auto* found = scene.findObjectOfType<GameManager>()) {
        m_Instance = found;
        return *found;
    }
    std::string error;
    if (auto prefab = scene.engine().resources().loadPrefab(kPrefab, error)) {
        if (auto* made = sl::instantiate(scene, *prefab).getComponent<GameManager>()) {
            m_Instance = made;
            return *made;
        }
        error = "no GameManager on its top object";
    }
    sl::Log::error(std::string("GameManager: prefab '") + kPrefab + "': " + error +
                   "; running without level and character tables");
    // The base creates a bare object, so callers still get a valid reference. Its level counts are
    // 0 and its lists empty, so code that indexes them must check sizes first.
    return Singleton<GameManager>::Instance(scene);
}

// The content fields must be filled before this runs, because maxCharacter is taken from the list:
// six entries give 6, and the bare fallback object gives 0.
void GameManager::awake() {
    engine().device().setTargetFrameRate(50);
    scene().keepAcrossLoads(gameObject());
    maxCharacter = int(listCharacterMenu.size());
}

// The key's presence is tested, not its value, so this writes once per store. Until then FirstOpen
// reads as its default 0, afterwards as 1.
void GameManager::start() {
    sl::Prefs& prefs = engine().prefs();
    if (!StoredKeys::FirstOpen.exists(prefs)) {
        StoredKeys::FirstOpen.write(prefs, 1);
        prefs.save();
    }
}

void GameManager::LoadScene(const std::string& name) {
    if (!engine().resources().sceneExists(name)) {
        sl::Log::error("GameManager.LoadScene: no scene named '" + name + "'");
        return;
    }
    engine().scenes().load(name);
}

void GameManager::LogEvent(const std::string& value) {
    engine().analytics().logEvent(engine().time().time(), scene().name(), value);
}

void GameManager::PlaySoundWin() { play(audioWin); }
void GameManager::PLaySoundButton() { play(audioButton); }
void GameManager::PlaySoundOutLevel() { play(audioOutLevel); }
void GameManager::PlaySoundAchieved() { play(audioAchieved); }

SL_REGISTER_COMPONENT(GameManager) {
    // maxCharacter is listed as state but not as a content field, since awake would overwrite any
    // value set there.
    t.field("maxLevelRamp", &GameManager::maxLevelRamp)
        .field("maxLevelGT", &GameManager::maxLevelGT)
        .field("listCharacterMenu", &GameManager::listCharacterMenu)
        .field("listPrinceCharacter", &GameManager::listPrinceCharacter)
        .field("audioButton", &GameManager::audioButton)
        .field("audioWin", &GameManager::audioWin)
        .field("audioOutLevel", &GameManager::audioOutLevel)
        .field("audioAchieved", &GameManager::audioAchieved)
        .state("maxLevelRamp", &GameManager::maxLevelRamp)
        .state("maxLevelGT", &GameManager::maxLevelGT)
        .state("maxCharacter", &GameManager::maxCharacter)
        .state("listCharacterMenu", &GameManager::listCharacterMenu)
        .state("listPrinceCharacter", &GameManager::listPrinceCharacter)
        .handler("LoadScene", &GameManager::LoadScene)
        .handler("PlaySoundWin", &GameManager::PlaySoundWin)
        .handler("PLaySoundButton", &GameManager::PLaySoundButton)
        .handler("PlaySoundOutLevel", &GameManager::PlaySoundOutLevel)
        .handler("PlaySoundAchieved", &GameManager::PlaySoundAchieved);
}
