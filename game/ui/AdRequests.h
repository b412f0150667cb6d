#pragma once
// The screens' way to the advert scheduler (AdsManager, kept for the whole run): an
// interstitial request at a placement with the continuation that goes on afterwards, the
// banner, and the short system message. Without a scheduler the continuation runs at once and
// the message is the device's toast.
#include <functional>
#include <string>

namespace sl {
class EngineContext;
}

namespace AdRequests {

/// Requests the interstitial of `placement`; `continuation` runs when the game may go on
/// (at once when no advert shows).
void ShowAdUnit(sl::EngineContext& engine, std::function<void()> continuation, const std::string& placement);
void ShowBanner(sl::EngineContext& engine);
void HideBanner(sl::EngineContext& engine);
/// A short toast with `text`.
void ShowMessage(sl::EngineContext& engine, const std::string& text);

}  // namespace AdRequests
