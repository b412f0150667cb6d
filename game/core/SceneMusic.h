#pragma once
// The background music of a scene, on the object with its audio source. The menu, the garage
// and free mode carry the play position from one to the next (Config::AudioTime), so the
// music seems to go on across loads; a race plays the track chosen in the music shop
// ("musiccar"; 1 keeps the scene's own). "mutemusic" keeps it silent, and "muteall" holds it
// through the listener pause like every other sound. Volume: the music slider's stored value.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class AudioSource;
}

class SceneMusic : public sl::Behaviour {
public:
    static constexpr int kLastMusic = 5;
    static constexpr int kSceneOwnMusic = 1;

    bool carryPosition = true;  // resume at Config::AudioTime and keep it up to date
    bool raceMusic = false;     // take the clip from the stored "musiccar"
    sl::Ref<sl::AudioSource> audioMusic;  // this object's source unless set

    /// Resumes at the carried position (unless muted), or remembers the position and stops.
    void PlayMusicBackground(bool yes);

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void applyRaceMusic();
};
