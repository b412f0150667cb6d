#pragma once
// Greys out the rating button once the player has rated.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Button;
}

class BuyMenu : public sl::Behaviour {
public:
    sl::Ref<sl::Button> RatePanel;  // the rate button

    void onEnable() override;
    /// The button is interactable exactly while stored "already_rate" is 0.
    void Refresh();
};
