#pragma once
// Remote configuration: one JSON object of values fetched over plain HTTP from a configured URL
// on a worker thread, with defaults, activation and the status of the last fetch. Every
// completion is delivered on the main thread by dispatch(), which the engine runs each frame.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sl {

/// The parts of an "http://host[:port]/path" URL; nothing for any other form.
struct HttpUrl {
    std::string host;
    int port = 80;
    std::string path = "/";
    static std::optional<HttpUrl> parse(const std::string& url);
};

struct RemoteConfigValue {
    bool isNumber = false;  // the answer held a JSON number for the key
    double number = 0;
    std::string text;       // the value as the answer wrote it (JSON), for messages
    bool fromRemote = false;  // false: a default, or no value at all
};

enum class FetchStatus { NoFetchYet, Pending, Success, Failure };
enum class FetchFailureReason { None, Error, Throttled };
enum class FetchOutcome { Completed, Faulted, Canceled };

struct FetchInfo {
    FetchStatus status = FetchStatus::NoFetchYet;
    FetchFailureReason reason = FetchFailureReason::None;
    double fetchTime = 0;          // wall-clock seconds (Unix time) of the last success
    double throttledEndTime = 0;   // wall-clock seconds until which fetches are refused
    std::string error;             // what went wrong, for the log
};

class RemoteConfig {
public:
    /// Seconds over the whole answer and the largest body accepted.
    static constexpr double kDefaultTimeout = 3.0;
    static constexpr size_t kDefaultMaxBytes = 16 * 1024;
    static constexpr int kDependencyAvailable = 0;
    static constexpr int kDependencyUnavailableOther = 7;

    explicit RemoteConfig(std::string url = {});
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    void setTimeout(double seconds) { timeout_ = seconds; }
    void setMaxBytes(size_t bytes) { maxBytes_ = bytes; }
    /// Each dispatch() waits for a fetch under way to end (within the timeout), so runs at a
    /// fixed frame time see its answer on the same frame every time.
    void setWaitForAnswers(bool wait) { waitForAnswers_ = wait; }
    /// The wall clock, Unix seconds (tests pin it).
    void setWallClock(std::function<double()> clock) { wallClock_ = std::move(clock); }

    /// Reports kDependencyAvailable when a URL is configured, else kDependencyUnavailableOther.
    void checkDependencies(std::function<void(int status)> done);
    void setDefaults(const std::map<std::string, double>& defaults);
    /// Starts a fetch (a throttled one fails at once); `done` runs on the main thread.
    /// `cacheExpirationSeconds` 0 always asks the server anew.
    void fetchAsync(double cacheExpirationSeconds, std::function<void(FetchOutcome)> done);
    /// Makes the last fetched values the active ones.
    void activateAsync(std::function<void(bool changed)> done = {});
    /// The active value for `key`, else its default, else an empty value.
    RemoteConfigValue getValue(const std::string& key) const;
    const FetchInfo& info() const { return info_; }

    /// Runs the completions that are due, on the calling (main) thread; ends a fetch that has
    /// outlived the timeout.
    void dispatch();
    bool busy() const;

private:
    struct Result {
        bool ok = false;
        bool throttled = false;
        double retryAfter = 0;
        std::string error;
        std::map<std::string, RemoteConfigValue> values;
    };
    struct Worker;

    void finish(Result result);

    std::string url_;
    double timeout_ = kDefaultTimeout;
    size_t maxBytes_ = kDefaultMaxBytes;
    std::function<double()> wallClock_;
    std::map<std::string, double> defaults_;
    std::map<std::string, RemoteConfigValue> fetched_;
    std::map<std::string, RemoteConfigValue> active_;
    FetchInfo info_;
    std::vector<std::function<void()>> due_;  // main-thread completions
    std::function<void(FetchOutcome)> fetchDone_;
    std::shared_ptr<Worker> worker_;
    double fetchLastSuccessWall_ = -1;
    bool waitForAnswers_ = false;
};

}  // namespace sl
