#pragma once
// The one place the game talks to the ad-mediation service: keeps an interstitial loaded and
// shows it at the placements the screens ask for once the cool-down has passed, keeps the
// bottom banner, shows rewarded videos, retries failed loads on a growing real-time ladder and
// reports every outcome to analytics. Lives on the start-up object that survives scene loads.
//
// Every continuation given to ShowAdUnit runs exactly once: at once when no advert shows, else
// when the advert closes, fails to show, or has stayed on screen past releaseAfter seconds.
// A rewarded continuation runs at most once, and only when the video pays out.
#include <functional>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "engine/time/Routine.h"

class AdsManager : public sl::Behaviour {
public:
    using Action = std::function<void()>;

    static inline sl::Ref<AdsManager> instance;
    static inline Action actionFullAds;
    static inline Action actionRewarded;
    static inline std::string forceAdsPosition;
    static inline std::string rewardAdsPosition;

    bool doneAdsInterval = true;
    std::string adsID = "a1b2c3d4e";  // the service's application key (9 characters)
    int waitFailTime = 0;
    int waitFailTimeMax = 35;
    int addWaitFailTime = 5;
    int waitFailTimeBanner = 0;
    int waitFailTimeMaxBanner = 35;
    int addWaitFailTimeBanner = 5;
    float waitRewarded = 0.3f;    // real seconds before a reward is paid
    float releaseAfter = 120.0f;  // real seconds after which an advert that never closes is let go
    bool _showStartAds = false;
    std::string adScreen;  // prefab of the house network's advert screen, spawned and kept

    void awake() override;
    void start() override;
    void onDestroy() override;

    void ShowAdUnit(Action actionDone, const std::string& position);
    void ShowRewardVideo(Action actionDone, const std::string& position);
    void ShowBanner();
    void HideBanner();
    bool IsReadyFullAds();
    bool IsReadyReward();
    void SetAdsInterval();
    void ShowMessage(const std::string& msg);
    void AcceptShowStartAds() { _showStartAds = true; }

    /// ShowAdUnit on the surviving instance, or the continuation at once when there is none.
    static void Request(Action actionDone, const std::string& position);

private:
    void LoadInterstitial();
    void CheckBanner();
    void LoadBanner();
    void Subscribe();
    void LogEvent(const std::string& name);
    bool InternetReachable();
    int AdsInterval();
    /// Runs the pending interstitial continuation, if any, once.
    void RunFullAdsAction();

    void OnInterstitialReady();
    void OnInterstitialLoadFailed(const std::string& error);
    void OnInterstitialShowFailed(const std::string& error);
    void OnInterstitialClicked();
    void OnInterstitialClosed();
    void OnRewarded();
    void OnRewardedShowFailed(const std::string& error);
    void OnBannerLoaded();
    void OnBannerLoadFailed(const std::string& error);

    sl::Routine CoolDown(double seconds);
    sl::Routine RetryInterstitial(double seconds);
    sl::Routine RetryBanner(double seconds);
    sl::Routine PayReward(Action action);
    sl::Routine CloseAfterDelay();
    sl::Routine Release(int show);

    sl::RoutineId coolDown_;
    sl::RoutineId release_;
    int showCount_ = 0;
    bool retryPending_ = false;
    bool bannerRetryPending_ = false;
};
