#pragma once
// Draws the house network's adverts: the full-screen interstitial or rewarded video that the
// player closes, and the bottom banner strip. It only mirrors the service's state each frame
// (real time, so it works while the game is paused); the buttons close or follow the advert.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class GameObject;
class Text;
class UiImage;
class Button;
}  // namespace sl

class HouseAdView : public sl::Behaviour {
public:
    sl::Ref<sl::GameObject> Full;        // the full-screen advert
    sl::Ref<sl::UiImage> FullBackground;
    sl::Ref<sl::Text> Title;
    sl::Ref<sl::Text> Body;
    sl::Ref<sl::UiImage> ActionImage;
    sl::Ref<sl::Text> ActionText;
    sl::Ref<sl::Text> Countdown;
    sl::Ref<sl::GameObject> Close;       // the close button
    sl::Ref<sl::Text> CloseText;
    sl::Ref<sl::GameObject> Banner;      // the bottom strip
    sl::Ref<sl::UiImage> BannerBackground;
    sl::Ref<sl::Text> BannerText;

    void awake() override;
    void lateUpdate() override;

    void OnClickClose();
    void OnClickAd();
};
