/*
 * Brings seven integer settings from storage, then from the remote configuration, into public
 * fields that other code reads through instance; AdsManager takes its switches and interval from
 * here. start asks for the dependency check, and only a good status leads on to loading,
 * registering defaults and fetching. OnFetched applies and stores values only when the fetch
 * status is Success. On other outcomes the fields keep what they held, so readers have a usable
 * number at any time.
 */
#include "game/ads/RemoteConfigControl.h"

#include <cmath>
#include <ctime>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Engine.h"
#include "engine/services/RemoteConfig.h"
#include "game/core/GameManager.h"
#include "game/core/StoredKeys.h"

namespace {

// Fractions of a second are dropped; 0 gives "1970-01-01 00:00:00 UTC", 23 characters, which fits
// the buffer with its terminator. gmtime_r fills the local tm instead of a shared static one.
std::string utcText(double unixSeconds) {
    std::time_t t = std::time_t(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return text;
}

}  // namespace

void RemoteConfigControl::awake() { instance = this; }

void RemoteConfigControl::onDestroy() {
    // If another component has since taken over the instance, destroying this one must not clear
    // it.
    if (instance.get() == this) instance.reset();
}

void RemoteConfigControl::start() {
    // The answer may come after this object is gone, so the callback holds a Ref and tests it
    // instead of capturing a bare pointer; FetchDataAsync does the same.
    engine().remoteConfig().checkDependencies([self = sl::Ref<RemoteConfigControl>(this)](int status) {
        if (self) self->OnDependencies(status);
    });
}

void RemoteConfigControl::OnDependencies(int status) {
    dependencyStatus = status;
    // Stops the whole chain: stored values are not read, nothing is fetched, and the fields keep
    // their declared or scene-given values.
    if (status != sl::RemoteConfig::kDependencyAvailable) {
        sl::Log::error("Could not resolve all remote config dependencies: " + std::to_string(status));
        return;
    }
    // Must come before setDefaults, so that the registered defaults are the values stored by an
    // earlier run and not the ones from the class declaration.
    LoadData();
    engine().remoteConfig().setDefaults({{"fullads_enable", fullads_enable},
                                         {"banner_enable", banner_enable},
                                         {"startapp_enable", startapp_enable},
                                         {"level_no_ads", level_no_ads},
                                         {"first_startapp_enable", first_startapp_enable},
                                         {"time_load_startapp", time_load_startapp},
                                         {"ads_interval", ads_interval}});
    sl::Log::info("RemoteConfig configured and ready!");
    isServiceReady = true;
    FetchDataAsync();
}

// A new setting needs a line here and in SaveData, the defaults in OnDependencies, ApplyValues and
// the field table. Left out of SaveData, its fetched value would be lost at the next start.
void RemoteConfigControl::LoadData() {
    sl::Prefs& p = engine().prefs();
    fullads_enable = StoredKeys::fullads_enable.read(p);
    banner_enable = StoredKeys::banner_enable.read(p);
    startapp_enable = StoredKeys::startapp_enable.read(p);
    ads_interval = StoredKeys::ads_interval.read(p);
    first_startapp_enable = StoredKeys::first_startapp_enable.read(p);
    level_no_ads = StoredKeys::level_no_ads.read(p);
    time_load_startapp = StoredKeys::time_load_startapp.read(p);
}

void RemoteConfigControl::SaveData() {
    sl::Prefs& p = engine().prefs();
    StoredKeys::fullads_enable.write(p, fullads_enable);
    StoredKeys::banner_enable.write(p, banner_enable);
    StoredKeys::startapp_enable.write(p, startapp_enable);
    StoredKeys::ads_interval.write(p, ads_interval);
    StoredKeys::first_startapp_enable.write(p, first_startapp_enable);
    StoredKeys::level_no_ads.write(p, level_no_ads);
    StoredKeys::time_load_startapp.write(p, time_load_startapp);
    p.save();
}

void RemoteConfigControl::FetchDataAsync() {
    sl::Log::info("Fetching data...");
    engine().remoteConfig().fetchAsync(0, [self = sl::Ref<RemoteConfigControl>(this)](sl::FetchOutcome o) {
        if (self) self->OnFetched(int(o));
    });
}

void RemoteConfigControl::OnFetched(int outcome) {
    // The outcome is only logged; what happens to the settings depends on the status in info()
    // below.
    switch (sl::FetchOutcome(outcome)) {
    case sl::FetchOutcome::Canceled: sl::Log::info("Fetch canceled."); break;
    case sl::FetchOutcome::Faulted: sl::Log::info("Fetch encountered an error."); break;
    case sl::FetchOutcome::Completed: sl::Log::info("Fetch completed successfully!"); break;
    }
    sl::RemoteConfig& rc = engine().remoteConfig();
    const sl::FetchInfo& info = rc.info();
    switch (info.status) {
    case sl::FetchStatus::Pending: sl::Log::info("Latest Fetch call still pending."); break;
    // Nothing is applied or stored here, so the game goes on with the values from LoadData.
    case sl::FetchStatus::Failure:
        if (info.reason == sl::FetchFailureReason::Throttled)
            sl::Log::warning("Fetch throttled until " + utcText(info.throttledEndTime));
        else if (info.reason == sl::FetchFailureReason::Error)
            sl::Log::warning("Fetch failed for unknown reason (" + rc.url() + ": " + info.error + ")");
        break;
    case sl::FetchStatus::Success:
        // Has to precede ApplyValues, which reads the active values and would otherwise miss those
        // just fetched.
        rc.activateAsync();
        sl::Log::info("Remote data loaded and ready (last fetch time " + utcText(info.fetchTime) + ").");
        ApplyValues();
        break;
    case sl::FetchStatus::NoFetchYet: break;
    }
}

std::optional<int32_t> RemoteConfigControl::ToInt32(const sl::RemoteConfigValue& value) {
    // NaN must be caught here, since both range comparisons below are false for it and would let
    // it through.
    if (!value.isNumber || !std::isfinite(value.number)) return std::nullopt;
    double t = std::trunc(value.number);
    // Tested before the cast because converting an out-of-range double to an integer is undefined.
    // Truncation comes first, so 2147483647.9 is accepted as 2147483647 while 2147483648 is
    // refused; 2.9 gives 2 and -2.9 gives -2.
    if (t < -2147483648.0 || t > 2147483647.0) return std::nullopt;
    return int32_t(t);
}

// Each key stands alone: an unusable value leaves its field as it was and logs a warning, and the
// other keys are still applied.
void RemoteConfigControl::ApplyValue(const char* key, int& field) {
    // The activation has made the fetched values active; only its completion is deferred.
    sl::RemoteConfigValue v = engine().remoteConfig().getValue(key);
    if (std::optional<int32_t> n = ToInt32(v)) {
        field = *n;
        return;
    }
    sl::Log::warning(std::string("Remote config '") + key + "': " +
                     (v.text.empty() ? std::string("no value") : v.text) +
                     " is not a number in the int32 range; keeping " + std::to_string(field));
}

void RemoteConfigControl::ApplyValues() {
    ApplyValue("first_startapp_enable", first_startapp_enable);
    ApplyValue("fullads_enable", fullads_enable);
    ApplyValue("banner_enable", banner_enable);
    ApplyValue("ads_interval", ads_interval);
    ApplyValue("level_no_ads", level_no_ads);
    ApplyValue("startapp_enable", startapp_enable);
    ApplyValue("time_load_startapp", time_load_startapp);
    // Set even if some values were refused: this flag and isDataFetched mean that a fetch
    // succeeded, not that all seven values changed. SaveData then stores the kept values along
    // with the new ones.
    GameManager::Instance(scene()).loadRemoveConfigSuccess = true;
    SaveData();
    isDataFetched = true;
}

// The status fields are left out, as they describe the current run only.
SL_REGISTER_COMPONENT(RemoteConfigControl) {
    t.field("fullads_enable", &RemoteConfigControl::fullads_enable)
        .field("banner_enable", &RemoteConfigControl::banner_enable)
        .field("startapp_enable", &RemoteConfigControl::startapp_enable)
        .field("ads_interval", &RemoteConfigControl::ads_interval)
        .field("first_startapp_enable", &RemoteConfigControl::first_startapp_enable)
        .field("level_no_ads", &RemoteConfigControl::level_no_ads)
        .field("time_load_startapp", &RemoteConfigControl::time_load_startapp);
}
