/*
 * Plays the part of an advert network on the clock handed to update(). A load request becomes an
 * entry in loads_ with a due time; once that has passed, update() draws its outcome, sets the
 * ready state and queues the callback. Show and close calls change the state at once but only
 * queue their callbacks, which update() runs last. Time stands still between two updates, and
 * showing_ holds at most one full-screen advert. An interstitial needs a load before it can show,
 * while rewarded videos are requested by init() and again after a close.
 */
#include "engine/services/AdMediation.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace sl {

namespace {

HouseAd builtInAdvert() {
    HouseAd ad;
    ad.id = "stuntline";
    ad.title = "STUNTLINE";
    ad.text = "Bigger ramps are waiting in the garage.";
    ad.action = "PLAY";
    return ad;
}

bool readAd(const nlohmann::json& j, HouseAd& ad, std::string& error) {
    if (!j.is_object()) {
        error = "an advert is not an object";
        return false;
    }
    auto str = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        // A missing key is fine and keeps the default from HouseAd; only a value that is not text
        // rejects the advert.
        if (it == j.end()) return true;
        if (!it->is_string()) {
            error = std::string("advert field '") + key + "' is not text";
            return false;
        }
        out = it->get<std::string>();
        return true;
    };
    return str("id", ad.id) && str("title", ad.title) && str("text", ad.text) &&
           str("action", ad.action) && str("background", ad.background) &&
           str("accent", ad.accent) && str("url", ad.url);
}

}  // namespace

// settings_ is declared before random_, so its seed is already set here.
AdMediation::AdMediation() : random_(settings_.seed) {
    interstitials_ = banners_ = rewardedVideos_ = {builtInAdvert()};
}

bool AdMediation::loadNetwork(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::error("Ads: cannot read the house network '" + path + "'; using the built-in advert");
        return false;
    }
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    std::string error;
    // Everything is read into copies and stored only after the last check, so a broken file
    // changes nothing. Starting from the current settings lets a file leave keys out.
    HouseNetworkSettings s = settings_;
    std::vector<HouseAd> lists[3];
    if (doc.is_discarded() || !doc.is_object()) error = "not a JSON object";
    if (error.empty() && doc.contains("network")) {
        const auto& n = doc["network"];
        auto num = [&](const char* key, double& out, double lo, double hi) {
            if (!error.empty() || !n.contains(key)) return;
            if (!n[key].is_number() || n[key].get<double>() < lo || n[key].get<double>() > hi)
                error = std::string("network '") + key + "' must be a number in [" +
                        std::to_string(lo) + ", " + std::to_string(hi) + "]";
            else
                out = n[key].get<double>();
        };
        // A double holds every 32-bit integer exactly, and the upper bound keeps the cast below in
        // range. A fraction is cut off, so 7.9 becomes 7.
        double seed = s.seed;
        num("loadLatencyMin", s.loadLatencyMin, 0, 60);
        num("loadLatencyMax", s.loadLatencyMax, 0, 60);
        num("fillRate", s.fillRate, 0, 1);
        num("failureRate", s.failureRate, 0, 1);
        num("interstitialCloseDelay", s.interstitialCloseDelay, 0, 60);
        num("rewardedLength", s.rewardedLength, 0.1, 120);
        num("seed", seed, 0, 4294967295.0);
        s.seed = uint32_t(seed);
        // Checked after the merge: a file that sets only loadLatencyMin to 3 fails against the
        // default maximum of 2.
        if (error.empty() && s.loadLatencyMax < s.loadLatencyMin) error = "network loadLatencyMax < loadLatencyMin";
    }
    const char* keys[3] = {"interstitials", "banners", "rewardedVideos"};
    for (int i = 0; i < 3 && error.empty(); ++i) {
        if (!doc.contains(keys[i])) continue;
        if (!doc[keys[i]].is_array()) {
            error = std::string("'") + keys[i] + "' is not a list";
            break;
        }
        for (const auto& j : doc[keys[i]]) {
            HouseAd ad;
            if (!readAd(j, ad, error)) break;
            lists[i].push_back(ad);
        }
    }
    if (!error.empty()) {
        Log::error("Ads: " + path + ": " + error + "; using the built-in advert");
        return false;
    }
    networkLoaded_ = true;
    settings_ = s;
    random_.seed(settings_.seed);
    // An absent or empty list keeps its earlier adverts, at first the built-in one, so pick()
    // never divides by a size of zero.
    if (!lists[0].empty()) interstitials_ = lists[0];
    if (!lists[1].empty()) banners_ = lists[1];
    if (!lists[2].empty()) rewardedVideos_ = lists[2];
    return true;
}

bool AdMediation::init(const std::string& appKey, const std::vector<AdUnit>& units) {
    if (!networkLoaded_ && !networkFile_.empty()) loadNetwork(networkFile_);
    // Set even when the read failed or no file was named, so a later init() does not try again.
    networkLoaded_ = true;
    appKey_ = appKey;
    units_ = units;
    initialized_ = appKey.size() == kAppKeyLength;
    if (!initialized_) {
        Log::error("Ads: the application key must be " + std::to_string(kAppKeyLength) +
                   " characters; adverts stay off");
        return false;
    }
    // Rewarded videos have no load call of their own, so the first request is made here; the other
    // units wait for theirs.
    if (std::find(units.begin(), units.end(), AdUnit::RewardedVideo) != units.end())
        loads_.push_back({AdUnit::RewardedVideo, now_ + latency()});
    return true;
}

bool AdMediation::validateIntegration() const {
    Log::info(std::string("Ads: house network, key ") + (initialized_ ? "valid" : "missing") + ", " +
              std::to_string(units_.size()) + " units, " + std::to_string(interstitials_.size()) +
              " interstitials, network state " + (trackNetwork_ ? "tracked" : "not tracked"));
    return initialized_ && !units_.empty();
}

double AdMediation::latency() {
    std::uniform_real_distribution<double> d(settings_.loadLatencyMin, settings_.loadLatencyMax);
    return settings_.loadLatencyMax > settings_.loadLatencyMin ? d(random_) : settings_.loadLatencyMin;
}

std::string AdMediation::drawOutcome() {
    if (!initialized_) return "not initialised";
    if (reachable_ && !reachable_()) return "no internet connection";
    // The draws lie in [0, 1), so a rate of 0 never hits and 1 always does. fillRate applies to
    // what failureRate lets through: with 0.5 and 0.2, about 20% are errors, 40% fill and 40% have
    // no fill.
    std::uniform_real_distribution<double> d(0.0, 1.0);
    if (d(random_) < settings_.failureRate) return "network error";
    if (d(random_) >= settings_.fillRate) return "no fill";
    return {};
}

const HouseAd& AdMediation::pick(std::vector<HouseAd>& ads, size_t& next) {
    // The modulo matters on reading too, as loadNetwork() may have swapped in a shorter list: next
    // 4 with 3 adverts picks index 1, then leaves 2.
    const HouseAd& ad = ads[next % ads.size()];
    next = (next + 1) % ads.size();
    return ad;
}

void AdMediation::queue(std::function<void()> event) { events_.push_back(std::move(event)); }

void AdMediation::loadInterstitial() {
    for (const PendingLoad& l : loads_)
        if (l.unit == AdUnit::Interstitial) return;  // one load at a time
    // The loaded advert is kept, but the caller still gets a ready event to go on from.
    if (interstitialReady_) {
        queue([this] { if (listener.interstitialReady) listener.interstitialReady(); });
        return;
    }
    loads_.push_back({AdUnit::Interstitial, now_ + latency()});
}

void AdMediation::showInterstitial(const std::string& placement) {
    if (showing_ || !interstitialReady_) {
        // The reason is fixed now, because showing_ may differ by the time the event runs.
        std::string error = showing_ ? "another advert is on screen" : "no interstitial loaded";
        queue([this, error] { if (listener.interstitialShowFailed) listener.interstitialShowFailed(error); });
        return;
    }
    interstitialReady_ = false;
    ShowingAd s;
    s.kind = AdKind::Interstitial;
    s.ad = pick(interstitials_, nextInterstitial_);
    s.placement = placement;
    s.shownAt = now_;
    s.length = settings_.interstitialCloseDelay;
    showing_ = s;
    queue([this] {
        if (listener.interstitialOpened) listener.interstitialOpened();
        if (listener.interstitialShowSucceeded) listener.interstitialShowSucceeded();
    });
}

void AdMediation::loadBanner(BannerSize, BannerPosition position) {
    // The position applies at once, even when a pending load makes this request return early.
    bannerPosition_ = position;
    for (const PendingLoad& l : loads_)
        if (l.unit == AdUnit::Banner) return;
    loads_.push_back({AdUnit::Banner, now_ + latency()});
}

void AdMediation::displayBanner() { bannerDisplayed_ = true; }
void AdMediation::hideBanner() { bannerDisplayed_ = false; }

// displayBanner() may come before the load is done; the banner then appears once it fills. A
// full-screen advert hides it only while showing.
const HouseAd* AdMediation::visibleBanner() const {
    return bannerDisplayed_ && bannerAd_ && !showing_ ? &*bannerAd_ : nullptr;
}

void AdMediation::showRewardedVideo(const std::string& placement) {
    if (showing_ || !rewardedReady_) {
        std::string error = showing_ ? "another advert is on screen" : "no rewarded video available";
        queue([this, error] { if (listener.rewardedShowFailed) listener.rewardedShowFailed(error); });
        return;
    }
    rewardedReady_ = false;
    ShowingAd s;
    s.kind = AdKind::RewardedVideo;
    s.ad = pick(rewardedVideos_, nextRewarded_);
    s.placement = placement;
    s.shownAt = now_;
    s.length = settings_.rewardedLength;
    showing_ = s;
    queue([this] {
        if (listener.rewardedAvailabilityChanged) listener.rewardedAvailabilityChanged(false);
        if (listener.rewardedOpened) listener.rewardedOpened();
        if (listener.rewardedStarted) listener.rewardedStarted();
    });
}

double AdMediation::showingElapsed() const { return showing_ ? now_ - showing_->shownAt : 0; }

bool AdMediation::canClose() const {
    if (!showing_) return false;
    // An interstitial shown at 10 with a delay of 2 can be closed from 12 on.
    return showing_->kind == AdKind::RewardedVideo || showingElapsed() >= showing_->length;
}

void AdMediation::closeShowing() {
    if (!canClose()) return;
    AdKind kind = showing_->kind;
    showing_.reset();
    if (kind == AdKind::Interstitial) {
        queue([this] { if (listener.interstitialClosed) listener.interstitialClosed(); });
    } else {
        queue([this] { if (listener.rewardedClosed) listener.rewardedClosed(); });
        // Closing early also asks for the next video; the reward is lost because update() pays
        // only while the video is showing.
        loads_.push_back({AdUnit::RewardedVideo, now_ + latency()});
    }
}

void AdMediation::clickShowing() {
    if (!showing_ || showing_->kind != AdKind::Interstitial) return;
    queue([this] { if (listener.interstitialClicked) listener.interstitialClicked(); });
}

void AdMediation::update(double realNow) {
    now_ = realNow;
    // A rewarded video pays the moment it has been watched to the end.
    if (showing_ && showing_->kind == AdKind::RewardedVideo && !showing_->finished &&
        showingElapsed() >= showing_->length) {
        // Keeps later updates from paying again while the video stays open.
        showing_->finished = true;
        // The placement is copied, as an earlier callback in this batch may close the advert.
        queue([this, placement = showing_->placement] {
            if (listener.rewardedEnded) listener.rewardedEnded();
            if (listener.rewarded) listener.rewarded(placement);
        });
    }
    // Due loads are taken out first, because a rewarded retry adds to loads_ and would upset a
    // loop over it.
    std::vector<PendingLoad> due;
    for (auto it = loads_.begin(); it != loads_.end();) {
        if (it->due <= now_) {
            due.push_back(*it);
            it = loads_.erase(it);
        } else {
            ++it;
        }
    }
    for (const PendingLoad& l : due) {
        std::string error = drawOutcome();
        switch (l.unit) {
        case AdUnit::Interstitial:
            interstitialReady_ = error.empty();
            queue([this, error] {
                if (error.empty()) {
                    if (listener.interstitialReady) listener.interstitialReady();
                } else if (listener.interstitialLoadFailed) {
                    listener.interstitialLoadFailed(error);
                }
            });
            break;
        case AdUnit::Banner:
            // A failed load leaves the previous banner in place.
            if (error.empty()) bannerAd_ = pick(banners_, nextBanner_);
            queue([this, error] {
                if (error.empty()) {
                    if (listener.bannerLoaded) listener.bannerLoaded();
                } else if (listener.bannerLoadFailed) {
                    listener.bannerLoadFailed(error);
                }
            });
            break;
        case AdUnit::RewardedVideo:
            // A failure here raises no callback: the next try is due after 5 seconds plus a
            // latency, so at 100 with a latency of 1 it comes at 106.
            if (error.empty()) {
                rewardedReady_ = true;
                queue([this] {
                    if (listener.rewardedAvailabilityChanged) listener.rewardedAvailabilityChanged(true);
                });
            } else {
                // Mediation keeps trying for a rewarded video by itself.
                loads_.push_back({AdUnit::RewardedVideo, now_ + 5 + latency()});
            }
            break;
        }
    }
    // Callbacks may load, show or close and so queue more events. Swapping keeps the list being
    // walked unchanged and leaves the new events for the next update: a show called from
    // interstitialReady takes effect at once, but its opened callback comes one update later.
    std::vector<std::function<void()>> events;
    events.swap(events_);
    for (auto& e : events) e();
}

}  // namespace sl
