#pragma once
// Ad mediation: interstitials, a bottom banner and rewarded videos behind one interface, with
// every callback delivered on the main thread by update(). The network shipped here is a house
// network whose adverts are content (services/HouseAds.json): loads take a realistic latency
// and fill or fail at configurable rates, so a caller's retry ladder is exercised. The advert
// on screen is state the game draws and the player closes (closeShowing).
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace sl {

enum class AdUnit { RewardedVideo, Interstitial, Banner };
enum class AdKind { Interstitial, RewardedVideo };
enum class BannerSize { Standard };
enum class BannerPosition { Bottom, Top };

/// One house advert: what the screen shows and where a click leads.
struct HouseAd {
    std::string id;
    std::string title;
    std::string text;
    std::string action;            // the call to action on its button
    std::string background = "#1b2a4a";
    std::string accent = "#ffb13b";
    std::string url;               // opened on a click; empty: none
};

struct HouseNetworkSettings {
    double loadLatencyMin = 0.8;   // real seconds from a load request to its answer
    double loadLatencyMax = 2.0;
    double fillRate = 1.0;         // share of answers that carry an advert
    double failureRate = 0.0;      // share of answers that are a network error
    double interstitialCloseDelay = 2.0;  // seconds before the close button appears
    double rewardedLength = 15.0;  // seconds a rewarded video must be watched
    uint32_t seed = 1;
};

/// The service's callbacks; unset ones are skipped.
struct AdListener {
    std::function<void()> interstitialReady;
    std::function<void(const std::string& error)> interstitialLoadFailed;
    std::function<void()> interstitialOpened;
    std::function<void()> interstitialShowSucceeded;
    std::function<void(const std::string& error)> interstitialShowFailed;
    std::function<void()> interstitialClicked;
    std::function<void()> interstitialClosed;
    std::function<void()> rewardedOpened;
    std::function<void()> rewardedClosed;
    std::function<void(bool available)> rewardedAvailabilityChanged;
    std::function<void()> rewardedStarted;
    std::function<void()> rewardedEnded;
    std::function<void(const std::string& placement)> rewarded;
    std::function<void(const std::string& error)> rewardedShowFailed;
    std::function<void()> bannerLoaded;
    std::function<void(const std::string& error)> bannerLoadFailed;
};

/// The advert that covers the screen while it shows.
struct ShowingAd {
    AdKind kind = AdKind::Interstitial;
    HouseAd ad;
    std::string placement;
    double shownAt = 0;   // real seconds
    double length = 0;    // rewarded: seconds to watch; interstitial: seconds before it may close
    bool finished = false;  // rewarded: watched to the end
};

class AdMediation {
public:
    static constexpr size_t kAppKeyLength = 9;

    AdMediation();

    /// Reads the house network (settings and adverts) from a JSON file; a missing or broken
    /// file is reported naming it, and the built-in advert and settings stay.
    bool loadNetwork(const std::string& path);
    /// The house network file read by init() when nothing was loaded before.
    void setNetworkFile(std::string path) { networkFile_ = std::move(path); }
    HouseNetworkSettings& settings() { return settings_; }
    const std::vector<HouseAd>& interstitials() const { return interstitials_; }

    /// Starts the service for `appKey` (9 characters) and the units in the given order; a bad
    /// key is reported and every load then fails.
    bool init(const std::string& appKey, const std::vector<AdUnit>& units);
    bool initialized() const { return initialized_; }
    void setTrackNetworkState(bool track) { trackNetwork_ = track; }
    /// Logs what is set up; false when something is missing.
    bool validateIntegration() const;
    /// Internet reachability as the device reports it; loads fail without it.
    void setReachability(std::function<bool()> reachable) { reachable_ = std::move(reachable); }

    void loadInterstitial();
    bool isInterstitialReady() const { return interstitialReady_; }
    void showInterstitial(const std::string& placement);

    void loadBanner(BannerSize size, BannerPosition position);
    void displayBanner();
    void hideBanner();
    bool bannerLoaded() const { return bannerAd_.has_value(); }
    /// The banner advert while it is on screen (loaded and displayed, no full-screen advert).
    const HouseAd* visibleBanner() const;
    BannerPosition bannerPosition() const { return bannerPosition_; }

    bool isRewardedVideoAvailable() const { return rewardedReady_; }
    void showRewardedVideo(const std::string& placement);

    /// The full-screen advert on screen, if any.
    const ShowingAd* showing() const { return showing_ ? &*showing_ : nullptr; }
    /// Real seconds the advert has been on screen.
    double showingElapsed() const;
    /// The close button is there (interstitial after its delay; a rewarded video at any time,
    /// forfeiting the reward before the end).
    bool canClose() const;
    /// The player closes the advert on screen.
    void closeShowing();
    /// The player follows the advert on screen.
    void clickShowing();

    /// Delivers the answers and events that are due; run on the main thread every frame with
    /// the real clock in seconds.
    void update(double realNow);
    AdListener listener;

private:
    struct PendingLoad {
        AdUnit unit;
        double due;
    };
    void queue(std::function<void()> event);
    double latency();
    /// The outcome of one load: empty on a fill, else the error.
    std::string drawOutcome();
    const HouseAd& pick(std::vector<HouseAd>& ads, size_t& next);

    HouseNetworkSettings settings_;
    std::vector<HouseAd> interstitials_;
    std::vector<HouseAd> banners_;
    std::vector<HouseAd> rewardedVideos_;
    size_t nextInterstitial_ = 0, nextBanner_ = 0, nextRewarded_ = 0;
    std::mt19937 random_;
    std::function<bool()> reachable_;
    bool initialized_ = false;
    bool trackNetwork_ = false;
    std::string appKey_;
    std::string networkFile_;
    bool networkLoaded_ = false;
    std::vector<AdUnit> units_;
    double now_ = 0;
    std::vector<PendingLoad> loads_;
    bool interstitialReady_ = false;
    bool rewardedReady_ = false;
    std::optional<HouseAd> bannerAd_;
    bool bannerDisplayed_ = false;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    std::optional<ShowingAd> showing_;
    std::vector<std::function<void()>> events_;
};

}  // namespace sl
