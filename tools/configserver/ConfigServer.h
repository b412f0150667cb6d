#pragma once
// A local remote-configuration server for development and tests: serves one JSON document on
// 127.0.0.1 only, and can play the faults a real service shows (down, slow, garbage,
// oversized, throttled).
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tools {

enum class ServerMode { Ok, Down, Slow, Garbage, Oversized, Throttled };

/// "ok", "down", "slow", "garbage", "oversized", "throttled"; false for another word.
bool parseServerMode(const std::string& word, ServerMode& mode);

class ConfigServer {
public:
    ConfigServer();
    ~ConfigServer();
    ConfigServer(const ConfigServer&) = delete;
    ConfigServer& operator=(const ConfigServer&) = delete;

    /// Starts listening on 127.0.0.1:`port` (0: any free port) on a thread of its own.
    /// Returns the port, or 0 when it cannot bind.
    int start(int port = 0);
    void stop();
    int port() const { return port_; }

    void setDocument(std::string json);
    void setMode(ServerMode mode) { mode_ = mode; }
    /// Slow mode: seconds before the body follows the headers.
    void setSlowSeconds(double seconds) { slowSeconds_ = seconds; }
    /// Throttled mode: the Retry-After seconds sent with 429.
    void setRetryAfter(int seconds) { retryAfter_ = seconds; }
    /// Requests answered so far.
    int requests() const { return requests_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    std::mutex mutex_;
    std::string document_ = "{}";
    std::atomic<ServerMode> mode_{ServerMode::Ok};
    std::atomic<double> slowSeconds_{5.0};
    std::atomic<int> retryAfter_{120};
    std::atomic<int> requests_{0};
    std::atomic<bool> stopping_{false};
    int port_ = 0;
};

}  // namespace tools
