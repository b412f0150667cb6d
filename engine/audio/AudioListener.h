#pragma once
// The ears of the scene, usually on the main camera: 3D sources are heard relative to its pose.
// The listener pause and volume are global: they hold and scale every source in the game
// (a source can opt out of the pause), across scene loads.
#include "engine/scene/Component.h"

namespace sl {

class AudioListener : public Component {
  public:
    /// Pauses (true) or resumes every source that does not ignore the listener pause.
    static void setPaused(bool paused);
    static bool paused();
    /// Master volume of every source, 0..1.
    static void setVolume(float volume);
    static float volume();

    void onEnable() override;
    void onDisable() override;
};

}  // namespace sl
