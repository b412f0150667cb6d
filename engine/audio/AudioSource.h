#pragma once
// A sound emitter on a game object: one clip with loop, volume, pitch and play position, any
// number of fire-and-forget one-shots, and 2D (no fall-off, centred) to 3D (falls off between
// minDistance and maxDistance and pans around the listener) positioning. Without an
// AudioSystem in the engine it stays silent and does nothing.
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/scene/Component.h"

namespace sl {

class AudioClip;
class AudioSystem;

/// How a 3D source fades between its minimum and maximum distance.
enum class AudioRolloff {
    Logarithmic = 0,  // minDistance / distance: natural, still audible at maxDistance
    Linear = 1,       // straight down to silence at maxDistance
};

/// Gain of a source `distance` metres from the listener (1 up to minDistance).
float rolloffGain(AudioRolloff law, float minDistance, float maxDistance, float distance);

class AudioSource : public Component {
  public:
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip() const { return clip_; }
    /// Changing the clip stops the current playback (one-shots go on).
    void setClip(std::shared_ptr<AudioClip> clip);
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    /// 0..1.
    float volume() const { return volume_; }
    void setVolume(float volume);
    /// Playback rate: 2 plays twice as fast (and an octave higher); clamped to 0..8.
    float pitch() const { return pitch_; }
    void setPitch(float pitch);
    bool mute() const { return mute_; }
    void setMute(bool mute) { mute_ = mute; }
    /// 0 = 2D, 1 = fully 3D.
    float spatialBlend() const { return spatialBlend_; }
    void setSpatialBlend(float blend);
    AudioRolloff rolloff() const { return rolloff_; }
    void setRolloff(AudioRolloff law) { rolloff_ = law; }
    float minDistance() const { return minDistance_; }
    void setMinDistance(float metres);
    float maxDistance() const { return maxDistance_; }
    void setMaxDistance(float metres);
    /// Keeps playing while the listener is paused (menu sounds over a paused game).
    bool ignoreListenerPause() const { return ignoreListenerPause_; }
    void setIgnoreListenerPause(bool ignore) { ignoreListenerPause_ = ignore; }
    /// Starts the clip whenever the source becomes active and enabled.
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool play) { playOnAwake_ = play; }

    /// Plays the clip from the play head (0 after stop or the clip's end, where it paused, or
    /// where setTime put it); restarts from the top when already playing.
    void play();
    /// Plays `clip` once on top of anything else, at volume × `volumeScale`.
    void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    /// Stops the clip and every one-shot; the play head returns to 0.
    void stop();
    /// Holds the clip where it is; play() or unPause() go on from there.
    void pause();
    void unPause();
    /// True from play() until stop(), pause() or the end of a clip that does not loop. The
    /// listener pause holds a playing source without making this false.
    bool isPlaying() const;
    /// Play position in seconds of the clip.
    float time() const;
    /// Moves the play position (clamped to the clip), playing or not.
    void setTime(float seconds);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class AudioSystem;
    void detachFromSystem();
    VoiceParams currentParams(float listenerGain, const Vec3& relative) const;

    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1;
    float pitch_ = 1;
    bool mute_ = false;
    float spatialBlend_ = 0;
    AudioRolloff rolloff_ = AudioRolloff::Logarithmic;
    float minDistance_ = 1;
    float maxDistance_ = 500;
    bool ignoreListenerPause_ = false;
    bool playOnAwake_ = true;

    AudioSystem* system_ = nullptr;
    VoiceId voice_ = 0;
    bool paused_ = false;
    float startTime_ = 0;  // play head while there is no voice
};

}  // namespace sl
