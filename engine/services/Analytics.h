#pragma once
// Game analytics: each event is appended as one JSON line to a file in the data directory.
#include <string>
#include <vector>

namespace sl {

struct AnalyticsEvent {
    double time = 0.0;
    std::string scene;
    std::string name;
};

class Analytics {
  public:
    /// Appends to `filePath` (created when missing); an empty path keeps events in memory only.
    explicit Analytics(std::string filePath);

    /// Records `{"time":..,"scene":"..","name":".."}` as one line. A failing file is logged
    /// once per run of failures and never throws; the event is still kept in events().
    void logEvent(double time, const std::string& scene, const std::string& name);

    /// Every event logged so far, in order.
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    const std::string& filePath() const { return filePath_; }

  private:
    std::string filePath_;
    std::vector<AnalyticsEvent> events_;
    bool failing_ = false;
};

}  // namespace sl
