/*
 * Mirrors the ad service's current advert and banner onto the UI, polling once per frame and
 * keeping no state of its own. lateUpdate reads showing() and visibleBanner() and switches the two
 * panels on or off to match. The click handlers only tell the service what was pressed; the view
 * changes when a later lateUpdate sees the new state.
 */
#include "game/ads/HouseAdView.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/device/Device.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/services/AdMediation.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace {

// An unset or dead reference is skipped, and setActive is called only on a real change, since this
// runs every frame.
void setActive(const sl::Ref<sl::GameObject>& go, bool on) {
    if (sl::GameObject* g = go.get(); g && g->activeSelf() != on) g->setActive(on);
}

void setText(const sl::Ref<sl::Text>& text, const std::string& value) {
    if (sl::Text* t = text.get()) t->setText(value);
}

// Text that does not parse as a colour leaves the image's present colour alone.
void setColor(const sl::Ref<sl::UiImage>& image, const std::string& hex) {
    sl::Color c;
    if (sl::UiImage* i = image.get(); i && sl::RichText::parseColor(hex, c)) i->setColor(c);
}

}  // namespace

// Hides both panels until the first lateUpdate has read the real state.
void HouseAdView::awake() {
    setActive(Full, false);
    setActive(Banner, false);
}

void HouseAdView::lateUpdate() {
    sl::AdMediation& ads = engine().ads();
    const sl::ShowingAd* s = ads.showing();
    setActive(Full, s != nullptr);
    if (s) {
        setColor(FullBackground, s->ad.background);
        setColor(ActionImage, s->ad.accent);
        setText(Title, s->ad.title);
        setText(Body, s->ad.text);
        setText(ActionText, s->ad.action);
        // An advert without action text gets no action button.
        if (sl::UiImage* action = ActionImage.get())
            if (action->gameObject().activeSelf() != !s->ad.action.empty()) action->gameObject().setActive(!s->ad.action.empty());
        // Rounded up, so 4.2 seconds left reads 5 and the count stays at 1 until the full length
        // has passed.
        const int left = int(std::ceil(s->length - ads.showingElapsed()));
        // For a rewarded video the label tells whether closing now gives up the reward; whether
        // the button shows at all is decided by canClose for both kinds.
        if (s->kind == sl::AdKind::RewardedVideo) {
            setText(Countdown, s->finished ? "Reward earned!" : "Reward in " + std::to_string(left) + " s");
            setText(CloseText, s->finished ? "X" : "SKIP");
        } else {
            setText(Countdown, ads.canClose() ? "" : "Close in " + std::to_string(left) + " s");
            setText(CloseText, "X");
        }
        setActive(Close, ads.canClose());
    }
    // Handled apart from the full-screen advert, so either can be visible without the other.
    const sl::HouseAd* banner = ads.visibleBanner();
    setActive(Banner, banner != nullptr);
    if (banner) {
        setColor(BannerBackground, banner->background);
        setText(BannerText, "<b>" + banner->title + "</b>  " + banner->text);
    }
}

void HouseAdView::OnClickClose() { engine().ads().closeShowing(); }

void HouseAdView::OnClickAd() {
    sl::AdMediation& ads = engine().ads();
    // The advert is read before clickShowing, so the pointer is not used after a call that might
    // change what is showing. Without a link the click is still reported.
    if (const sl::ShowingAd* s = ads.showing(); s && !s->ad.url.empty()) engine().device().openUrl(s->ad.url);
    ads.clickShowing();
}

SL_REGISTER_COMPONENT(HouseAdView) {
    t.field("Full", &HouseAdView::Full)
        .field("FullBackground", &HouseAdView::FullBackground)
        .field("Title", &HouseAdView::Title)
        .field("Body", &HouseAdView::Body)
        .field("ActionImage", &HouseAdView::ActionImage)
        .field("ActionText", &HouseAdView::ActionText)
        .field("Countdown", &HouseAdView::Countdown)
        .field("Close", &HouseAdView::Close)
        .field("CloseText", &HouseAdView::CloseText)
        .field("Banner", &HouseAdView::Banner)
        .field("BannerBackground", &HouseAdView::BannerBackground)
        .field("BannerText", &HouseAdView::BannerText)
        .handler("OnClickClose", &HouseAdView::OnClickClose)
        .handler("OnClickAd", &HouseAdView::OnClickAd);
}
