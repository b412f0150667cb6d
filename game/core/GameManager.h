#pragma once
// The process-wide manager: scene loading by name, analytics events, the shared sounds and
// the level and character tables. The tables live in one content file, the prefab
// "GameManager", which the manager is made from wherever it is first needed (the first
// StartUp of a run, in any scene), so a scene started directly plays as it does from the menu.
// Lives from its creation to process end.
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "game/core/Singleton.h"

namespace sl {
class AudioSource;
class GameObject;
}  // namespace sl

class GameManager : public Singleton<GameManager> {
public:
    int maxLevelRamp = 0;  // number of free-mode levels
    int maxLevelGT = 0;    // number of story-mode levels
    std::vector<sl::Ref<sl::GameObject>> listCharacterMenu;  // selectable characters
    std::vector<int> listPrinceCharacter;  // price per character, same order; 0 = free
    int maxCharacter = 0;                  // set at creation from listCharacterMenu
    sl::Ref<sl::AudioSource> audioButton;
    sl::Ref<sl::AudioSource> audioWin;
    sl::Ref<sl::AudioSource> audioOutLevel;
    sl::Ref<sl::AudioSource> audioAchieved;
    /// Set by the remote configuration once fetched values have been applied this run.
    bool loadRemoveConfigSuccess = false;

    /// The running manager: the cached one, else one in the scene, else a copy of the prefab
    /// "GameManager" kept across loads (an empty one, with an error, when it cannot load).
    static GameManager& Instance(sl::Scene& scene);

    void awake() override;
    void start() override;

    /// Replaces the current scene with `name` at the end of this frame; an unknown name is
    /// reported and the current scene stays.
    void LoadScene(const std::string& name);
    /// Records the analytics event `value` (with the game time and the scene name).
    void LogEvent(const std::string& value);

    void PlaySoundWin();
    void PLaySoundButton();
    void PlaySoundOutLevel();
    void PlaySoundAchieved();
};
