#pragma once
// The seven advert settings tuned from the remote configuration: stored values at start,
// registered as the service's defaults, then one fetch per run whose values are applied and
// stored for the next start.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
struct RemoteConfigValue;
}

class RemoteConfigControl : public sl::Behaviour {
public:
    static inline sl::Ref<RemoteConfigControl> instance;

    bool isDataFetched = false;
    int fullads_enable = 1;
    int banner_enable = 1;
    int startapp_enable = 1;
    int ads_interval = 20;
    int first_startapp_enable = 0;
    int level_no_ads = 3;
    int time_load_startapp = 7;
    bool isServiceReady = false;  // set up after a successful dependency check
    int dependencyStatus = 7;     // 0 = available

    void awake() override;
    void start() override;
    void onDestroy() override;

    /// Copies the seven values from and to stored settings (SaveData also saves the store).
    void LoadData();
    void SaveData();
    void FetchDataAsync();

    /// A remote number as an int32: truncated toward zero; nothing for a value that is not a
    /// finite number or lies outside the int32 range.
    static std::optional<int32_t> ToInt32(const sl::RemoteConfigValue& value);

private:
    void OnDependencies(int status);
    void OnFetched(int outcome);
    void ApplyValues();
    void ApplyValue(const char* key, int& field);
};
