#include "game/ui/AdRequests.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/runtime/Engine.h"

namespace AdRequests {

// No advert network yet: every request goes straight on, as the scheduler does when no
// interstitial is ready.
void ShowAdUnit(sl::EngineContext&, std::function<void()> continuation, const std::string& placement) {
    sl::Log::info("advert request '" + placement + "': none to show");
    if (continuation) continuation();
}

void ShowBanner(sl::EngineContext&) {}
void HideBanner(sl::EngineContext&) {}

void ShowMessage(sl::EngineContext& engine, const std::string& text) { engine.device().showToast(text); }

}  // namespace AdRequests
