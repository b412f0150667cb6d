#include "game/ui/AdRequests.h"

#include "engine/device/Device.h"
#include "engine/runtime/Engine.h"
#include "game/ads/AdsManager.h"

namespace AdRequests {

// The screens reach the one advert scheduler here; without it (a scene run on its own) every
// request goes straight on, as the scheduler does when no interstitial is ready.
void ShowAdUnit(sl::EngineContext&, std::function<void()> continuation, const std::string& placement) {
    AdsManager::Request(std::move(continuation), placement);
}

void ShowBanner(sl::EngineContext&) {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowBanner();
}

void HideBanner(sl::EngineContext&) {
    if (AdsManager* ads = AdsManager::instance.get()) ads->HideBanner();
}

void ShowMessage(sl::EngineContext& engine, const std::string& text) {
    if (AdsManager* ads = AdsManager::instance.get())
        ads->ShowMessage(text);
    else
        engine.device().showToast(text);
}

}  // namespace AdRequests
