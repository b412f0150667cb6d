#pragma once
// The splash scene: shows the version, waits 3 s and goes to the menu, through the opening
// advert when the remote configuration asks for one and this is not the first opening.
#include <functional>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Text;
}

class Splash : public sl::Behaviour {
public:
    /// Shows an advert for a placement and then runs the continuation (at once when none can
    /// be shown). The advert scheduler installs it; unset, the splash goes straight on.
    using AdvertRequest = std::function<void(std::function<void()> continuation,
                                             const std::string& placement)>;
    static inline AdvertRequest ShowAdUnit;

    sl::Ref<sl::Text> textVersion;
    std::string Version;  // the build's version label

    Splash();
    void start() override;

    /// Loads "Menu" through the game manager.
    void LoadScene();

    /// The version label this build was made with.
    static const char* BuildVersionLabel();

private:
    sl::Routine Sequence();
};
