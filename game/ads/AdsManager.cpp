/*
 * Runs the game's interstitials, rewarded videos and bottom banner on top of the ad-mediation
 * service. A screen's request enters through Request or ShowAdUnit, which either runs the
 * continuation at once or parks it in actionFullAds until the close, show-failure or time-out path
 * takes it out. The service answers through the listener filled in by Subscribe, and those
 * handlers move the state on. doneAdsInterval is the gate between adverts: it shuts when an
 * interstitial starts and opens again when CoolDown ends or the show fails. Waits are in real
 * seconds, so they pass while the game is paused.
 */
#include "game/ads/AdsManager.h"

#include <utility>

#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/runtime/Engine.h"
#include "engine/services/AdMediation.h"
#include "game/ads/RemoteConfigControl.h"
#include "game/core/Constant.h"
#include "game/core/GameManager.h"
#include "game/core/Splash.h"

namespace {

// Null while no RemoteConfigControl is alive, so each caller picks its own fallback: interstitials
// count as enabled, the banner as disabled.
RemoteConfigControl* remote() { return RemoteConfigControl::instance.get(); }

}  // namespace

void AdsManager::awake() {
    // A second copy, for example from loading the start-up scene again, removes itself here before
    // it touches the instance, the advert screen or the splash hook.
    if (AdsManager* other = instance.get(); other && other != this) {
        scene().destroy(gameObject());
        return;
    }
    instance = this;
    scene().keepAcrossLoads(gameObject());
    if (!adScreen.empty()) {
        if (auto prefab = engine().resources().load(adScreen))
            scene().keepAcrossLoads(sl::instantiate(scene(), *prefab));
        else
            sl::Log::error("AdsManager: no advert screen '" + adScreen + "'; adverts stay invisible");
    }
    // The splash reaches the scheduler through its advert hook.
    Splash::ShowAdUnit = [](std::function<void()> done, const std::string& placement) {
        // Request is static and looks the instance up on each call, so the hook holds no pointer
        // to this component.
        Request(std::move(done), placement);
    };
}

void AdsManager::onDestroy() {
    // A duplicate destroyed by awake also ends up here; without this test it would wipe the
    // survivor's hook and pending continuations.
    if (instance.get() != this) return;
    instance.reset();
    Splash::ShowAdUnit = nullptr;
    // At shutdown the screens that gave these are gone: running them would reach freed scenes.
    actionFullAds = nullptr;
    actionRewarded = nullptr;
}

void AdsManager::start() {
    sl::AdMediation& ads = engine().ads();
    ads.init(adsID, {sl::AdUnit::RewardedVideo, sl::AdUnit::Interstitial, sl::AdUnit::Banner});
    ads.setTrackNetworkState(true);
    ads.validateIntegration();
    invoke("LoadInterstitial", 1.0f, [this] { LoadInterstitial(); });
    // The listener is filled in within the same call that starts the service, while the first load
    // waits one second and the banner two, so their results find the handlers in place.
    Subscribe();
    invoke("CheckBanner", 2.0f, [this] { CheckBanner(); });
}

void AdsManager::Subscribe() {
    sl::AdListener& l = engine().ads().listener;
    sl::Ref<AdsManager> self(this);
    // Wraps a member function in a callback that looks the component up through a Ref each time,
    // so an event arriving after its destruction does nothing. OnRewarded takes no argument while
    // its event carries a string, hence the separate lambda below.
    auto guard = [self](auto fn) {
        return [self, fn](auto&&... args) {
            if (AdsManager* m = self.get()) (m->*fn)(args...);
        };
    };
    l.interstitialReady = guard(&AdsManager::OnInterstitialReady);
    l.interstitialLoadFailed = guard(&AdsManager::OnInterstitialLoadFailed);
    l.interstitialShowFailed = guard(&AdsManager::OnInterstitialShowFailed);
    l.interstitialClicked = guard(&AdsManager::OnInterstitialClicked);
    l.interstitialClosed = guard(&AdsManager::OnInterstitialClosed);
    l.interstitialOpened = {};
    l.interstitialShowSucceeded = {};
    l.rewarded = [self](const std::string&) {
        if (AdsManager* m = self.get()) m->OnRewarded();
    };
    l.rewardedShowFailed = guard(&AdsManager::OnRewardedShowFailed);
    l.rewardedOpened = l.rewardedClosed = l.rewardedStarted = l.rewardedEnded = {};
    l.rewardedAvailabilityChanged = {};
    l.bannerLoaded = guard(&AdsManager::OnBannerLoaded);
    l.bannerLoadFailed = guard(&AdsManager::OnBannerLoadFailed);
}

void AdsManager::Request(Action actionDone, const std::string& position) {
    if (AdsManager* m = instance.get())
        m->ShowAdUnit(std::move(actionDone), position);
    else if (actionDone)
        actionDone();
}

bool AdsManager::InternetReachable() {
    return engine().device().reachability() != sl::Reachability::NotReachable;
}

// Read anew for each cool-down, so a freshly fetched value counts from the next one. The 30
// seconds apply only without a config object; that object starts from its own default of 20.
int AdsManager::AdsInterval() { return remote() ? remote()->ads_interval : 30; }

void AdsManager::LogEvent(const std::string& name) { GameManager::Instance(scene()).LogEvent(name); }

void AdsManager::LoadInterstitial() {
    if (InternetReachable()) engine().ads().loadInterstitial();
}

// Zero, a negative value or a missing config object all leave the banner off. Otherwise this both
// loads and displays it, whereas LoadBanner, used for retries, only loads.
void AdsManager::CheckBanner() {
    if (!remote() || remote()->banner_enable <= 0) {
        sl::Log::info("hide banner");
        return;
    }
    sl::Log::info("active banner");
    engine().ads().loadBanner(sl::BannerSize::Standard, sl::BannerPosition::Bottom);
    engine().ads().displayBanner();
}

void AdsManager::LoadBanner() {
    if (!InternetReachable()) return;
    sl::Log::info("LoadBannerAds");
    engine().ads().loadBanner(sl::BannerSize::Standard, sl::BannerPosition::Bottom);
}

// The gates run in order: remote switch, cool-down, advert already showing, advert loaded. Each
// refusal runs the continuation at once, so a caller may put its scene change in there and rely on
// it. Only the value 0 switches adverts off; without a config object they are on.
void AdsManager::ShowAdUnit(Action actionDone, const std::string& position) {
    const int enabled = remote() ? remote()->fullads_enable : 1;
    if (enabled == 0) {
        sl::Log::info("fullads_enable_" + std::to_string(enabled));
        if (actionDone) actionDone();
        return;
    }
    forceAdsPosition = position;
    if (!doneAdsInterval) {
        sl::Log::info("InterAd_doneAdsInterval cooldown");
        if (actionDone) actionDone();
        return;
    }
    if (actionFullAds) {
        // An advert is already on screen: this request cannot wait behind it.
        sl::Log::info("InterAd already showing");
        if (actionDone) actionDone();
        return;
    }
    sl::AdMediation& ads = engine().ads();
    if (ads.isInterstitialReady()) {
        sl::Log::info("ad ready");
        doneAdsInterval = false;
        // An empty continuation becomes a do-nothing one, because a non-null actionFullAds is also
        // the mark that an advert is up, tested above and in Release. It is stored before
        // showInterstitial so that a failure reported from inside that call would still find it.
        actionFullAds = actionDone ? std::move(actionDone) : Action([] {});
        ads.showInterstitial(position);
        // Each show gets its own number, and Release acts only if its number is still the latest,
        // so a timer from an earlier advert cannot end a later one.
        int show = ++showCount_;
        stopRoutine(release_);
        release_ = startRoutine(Release(show));
        return;
    }
    sl::Log::info("ad not ready");
    // Loads for a later request instead of making this one wait. The gate stays open, so the next
    // request can show an advert as soon as one is ready.
    ads.loadInterstitial();
    if (actionDone) actionDone();
    LogEvent("InterstitialNotReady");
    if (InternetReachable()) {
        LogEvent("InterstitialNotReady_InternetReady");
        LogEvent("InterstitialNotReady_InternetReady_Pos_" + position);
    } else {
        LogEvent("InterstitialNotReady_InternetNotReady");
    }
}

void AdsManager::RunFullAdsAction() {
    stopRoutine(release_);
    release_ = {};
    // The exchange empties the slot before the call: a second close or failure event finds nothing
    // to run, and a continuation that requests another advert can store its own.
    if (Action action = std::exchange(actionFullAds, nullptr)) action();
}

// Watchdog for an advert that reports neither close nor failure. It takes the continuation itself
// rather than calling RunFullAdsAction, which would stop this very routine while it is running.
sl::Routine AdsManager::Release(int show) {
    co_await sl::waitRealSeconds(releaseAfter);
    if (show != showCount_ || !actionFullAds) co_return;
    sl::Log::warning("Ads: the advert at '" + forceAdsPosition + "' did not close within " +
                     std::to_string(int(releaseAfter)) + " s; going on without it");
    engine().ads().closeShowing();
    release_ = {};
    if (Action action = std::exchange(actionFullAds, nullptr)) action();
    SetAdsInterval();
}

void AdsManager::OnInterstitialReady() {
    waitFailTime = 0;
    // The start advert shows only while the splash is still the current scene, and the flag is
    // cleared first so that it happens once. The menu load is the continuation, so it also runs if
    // ShowAdUnit refuses the advert.
    if (scene().name() == Constant::SCENE_SPLASH && _showStartAds) {
        _showStartAds = false;
        ShowAdUnit([this] { GameManager::Instance(scene()).LoadScene(Constant::SCENE_MENU); }, "start_game");
    }
}

void AdsManager::OnInterstitialLoadFailed(const std::string& error) {
    // With the defaults the waits are 5, 10, 15 and so on up to 35 seconds, then stay at 35. The
    // test comes before the addition, so a maximum of 12 with a step of 5 would end at 15.
    if (waitFailTime < waitFailTimeMax) waitFailTime += addWaitFailTime;
    sl::Log::info("Interstitial load failed (" + error + "); retry in " + std::to_string(waitFailTime) + " s");
    // One retry timer at a time: a failure during the wait lengthens later waits but starts no
    // second timer.
    if (!retryPending_) {
        retryPending_ = true;
        startRoutine(RetryInterstitial(waitFailTime));
    }
}

sl::Routine AdsManager::RetryInterstitial(double seconds) {
    co_await sl::waitRealSeconds(seconds);
    // Cleared before the load so that a failure of this very load can schedule the next retry.
    retryPending_ = false;
    LoadInterstitial();
}

void AdsManager::OnInterstitialShowFailed(const std::string& error) {
    sl::Log::warning("Ads: interstitial show failed: " + error);
    LogEvent("InterstitialAdShowFailedEvent");
    // No advert was seen: the screen goes on at once and the cool-down does not start.
    doneAdsInterval = true;
    RunFullAdsAction();
    LoadInterstitial();
}

void AdsManager::OnInterstitialClicked() {
    LogEvent("InterstitialAdClickEvent");
    LogEvent("InterstitialAdClickEvent_" + forceAdsPosition);
}

void AdsManager::OnInterstitialClosed() { startRoutine(CloseAfterDelay()); }

sl::Routine AdsManager::CloseAfterDelay() {
    // Real time, so a paused game (time scale 0) still goes on after its advert.
    co_await sl::waitRealSeconds(0.3);
    // Goes first because it also stops the release timer. The cool-down is counted from here, not
    // from the moment the advert appeared: with an interval of 20, the next one can show about
    // 20.3 seconds after the close event.
    RunFullAdsAction();
    waitFailTime = 0;
    SetAdsInterval();
    LoadInterstitial();
    LogEvent("InterstitialAdClosedEvent");
    LogEvent("InterstitialAdClosedEvent_" + forceAdsPosition);
}

void AdsManager::SetAdsInterval() {
    doneAdsInterval = false;
    sl::Log::info("doneAdsInterval false");
    // An older timer left running would open the gate early: with a 20-second interval restarted
    // after 15 seconds, adverts would be allowed 5 seconds later instead of 20.
    stopRoutine(coolDown_);
    coolDown_ = startRoutine(CoolDown(AdsInterval()));
}

sl::Routine AdsManager::CoolDown(double seconds) {
    co_await sl::waitRealSeconds(seconds);
    doneAdsInterval = true;
    coolDown_ = {};
}

// Neither the cool-down nor fullads_enable is consulted here. When no video is available the
// continuation is dropped without running, so callers must not depend on it to go on. A new
// request replaces a continuation that was never paid.
void AdsManager::ShowRewardVideo(Action actionDone, const std::string& position) {
    rewardAdsPosition = position;
    sl::AdMediation& ads = engine().ads();
    if (ads.isRewardedVideoAvailable()) {
        actionRewarded = std::move(actionDone);
        ads.showRewardedVideo(position);
        return;
    }
    ShowMessage("No internet connection!");
    LogEvent(InternetReachable() ? "RewardedVideoAdNotReady_InternetReady"
                                 : "RewardedVideoAdNotReady_InternetNotReady");
    LogEvent("RewardedVideoAdNotReady");
}

void AdsManager::OnRewarded() {
    // A reward restarts the interstitial cool-down too, so a full-screen advert does not follow
    // straight after a video.
    SetAdsInterval();
    // Paid once: a second reward callback for the same request pays nothing.
    if (Action action = std::exchange(actionRewarded, nullptr)) startRoutine(PayReward(std::move(action)));
    LogEvent("RewardedVideoAdRewardedEvent");
    LogEvent("RewardedVideoAdRewardedEvent_" + rewardAdsPosition);
}

// The action is taken by value, so the routine owns it during the wait; OnRewarded has already
// checked that it is not empty.
sl::Routine AdsManager::PayReward(Action action) {
    co_await sl::waitRealSeconds(waitRewarded);
    action();
}

void AdsManager::OnRewardedShowFailed(const std::string& error) {
    sl::Log::warning("Ads: rewarded video show failed: " + error);
    LogEvent("RewardedVideoAdShowFailedEvent");
}

void AdsManager::ShowBanner() {
    if (remote() && remote()->banner_enable > 0) {
        sl::Log::info("Load Banner");
        engine().ads().displayBanner();
    }
}

void AdsManager::HideBanner() { engine().ads().hideBanner(); }

bool AdsManager::IsReadyFullAds() { return engine().ads().isInterstitialReady(); }
bool AdsManager::IsReadyReward() { return engine().ads().isRewardedVideoAvailable(); }

void AdsManager::OnBannerLoaded() {
    waitFailTimeBanner = 0;
    LogEvent("BannerAdLoadedEvent");
}

void AdsManager::OnBannerLoadFailed(const std::string& error) {
    // Same ladder as for interstitials but with its own counter and pending flag, so failures of
    // one kind do not slow the other. OnBannerLoaded sets it back to zero.
    if (waitFailTimeBanner < waitFailTimeMaxBanner) {
        waitFailTimeBanner += addWaitFailTimeBanner;
        sl::Log::info("waitFailTimeBanner: " + std::to_string(waitFailTimeBanner));
    }
    sl::Log::info("Banner load failed (" + error + ")");
    if (!bannerRetryPending_) {
        bannerRetryPending_ = true;
        startRoutine(RetryBanner(waitFailTimeBanner));
    }
    LogEvent("BannerAdLoadFailedEvent");
}

sl::Routine AdsManager::RetryBanner(double seconds) {
    co_await sl::waitRealSeconds(seconds);
    bannerRetryPending_ = false;
    sl::Log::info("WaitForLoadBannerAds: " + std::to_string(int(seconds)));
    LoadBanner();
}

void AdsManager::ShowMessage(const std::string& msg) { engine().device().showToast(msg); }

// Only settings are listed; run-time state such as doneAdsInterval and the current wait times
// stays out.
SL_REGISTER_COMPONENT(AdsManager) {
    t.field("adsID", &AdsManager::adsID)
        .field("adScreen", &AdsManager::adScreen)
        .field("waitFailTimeMax", &AdsManager::waitFailTimeMax)
        .field("addWaitFailTime", &AdsManager::addWaitFailTime)
        .field("waitFailTimeMaxBanner", &AdsManager::waitFailTimeMaxBanner)
        .field("addWaitFailTimeBanner", &AdsManager::addWaitFailTimeBanner)
        .field("waitRewarded", &AdsManager::waitRewarded)
        .field("releaseAfter", &AdsManager::releaseAfter)
        .handler("ShowBanner", &AdsManager::ShowBanner)
        .handler("HideBanner", &AdsManager::HideBanner);
}
