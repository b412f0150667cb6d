#pragma once
// A simple clip player without a state machine (doors, props, figures): plays clips by name,
// cross-fades between them over seconds, fires their events. Advanced by AnimationSystem.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/RigBinding.h"
#include "engine/scene/Component.h"

namespace sl {

class Animation : public Component {
public:
    /// The clip play() with no name starts, and the one played automatically.
    std::shared_ptr<AnimationClip> clip;
    /// Further clips that can be played by name (their file name, "DoorIn").
    std::vector<std::shared_ptr<AnimationClip>> clips;
    /// Starts `clip` when first enabled.
    bool playAutomatically = true;
    float speed = 1;

    /// Plays a clip from its start, stopping the others; "" plays `clip`. False if unknown.
    bool play(const std::string& name = "");
    /// play() for content: the "Play" handler of buttons and animation events.
    void playByName(const std::string& name);
    /// Fades the named clip in (from its start unless already playing) and the others out.
    bool crossFade(const std::string& name, float fadeSeconds);
    /// Stops every clip; the bones keep their current pose.
    void stop();
    /// Whether any clip (or this one) is playing; one-shot clips stop at their end.
    bool isPlaying() const;
    bool isPlaying(const std::string& name) const;
    /// The clip of that name (`clip` for ""), or null.
    std::shared_ptr<AnimationClip> findClip(const std::string& name) const;

    /// Advances by `dt` game seconds (AnimationSystem calls it).
    void advance(float dt);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct Layer {
        std::shared_ptr<AnimationClip> clip;
        float time = 0;      // seconds since it started
        float weight = 1;
        float fadeRate = 0;  // weight per second; negative while fading out
        bool fresh = true;   // events at its start time still to fire
    };
    std::shared_ptr<AnimationClip> lookup(const std::string& name, const char* op) const;
    void bindClip(const std::shared_ptr<AnimationClip>& c);

    std::vector<Layer> layers_;
    RigBinding rig_;
    std::vector<std::shared_ptr<AnimationClip>> bound_;  // kept alive while their binding is
    bool autoPlayed_ = false;
    std::unordered_set<std::string> unheard_;
};

}  // namespace sl
