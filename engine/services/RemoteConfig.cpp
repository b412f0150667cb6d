/*
 * Fetches a JSON object on a worker thread and brings its values to the main thread in stages.
 * fetchAsync() queues a ready-made result or starts a Worker, whose thread leaves one Result under
 * its mutex; dispatch() collects that, passes it to finish() and runs the queued callbacks.
 * finish() stores good values in fetched_, while getValue() reads active_, so new values show only
 * after activateAsync(). The thread touches just the Worker and its own copies of the settings, so
 * the other members have no lock and belong to one calling thread.
 */
#include "engine/services/RemoteConfig.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace sl {

namespace {

using SteadyClock = std::chrono::steady_clock;

double systemWallClock() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Seconds of a Retry-After header; the date form and nonsense count as a minute.
double parseRetryAfter(const std::string& value) {
    // Nine digits at most reach stod, so the conversion cannot fail, and the cap is one day: "120"
    // gives 120, "999999" gives 86400.
    if (value.empty() || value.size() > 9) return 60;
    for (char c : value)
        if (c < '0' || c > '9') return 60;
    return std::min(std::stod(value), 86400.0);
}

}  // namespace

std::optional<HttpUrl> HttpUrl::parse(const std::string& url) {
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    std::string rest = url.substr(scheme.size());
    HttpUrl out;
    size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    out.path = slash == std::string::npos ? "/" : rest.substr(slash);
    if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
    size_t colon = authority.rfind(':');
    out.host = authority.substr(0, colon);
    if (colon != std::string::npos) {
        std::string port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5) return std::nullopt;
        for (char c : port)
            if (c < '0' || c > '9') return std::nullopt;
        out.port = std::stoi(port);
        if (out.port < 1 || out.port > 65535) return std::nullopt;
    }
    if (out.host.empty()) return std::nullopt;
    for (char c : out.host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return std::nullopt;
    return out;
}

struct RemoteConfig::Worker {
    std::unique_ptr<httplib::Client> client;
    std::thread thread;
    SteadyClock::time_point deadline;
    std::atomic<bool> timedOut{false};
    std::mutex mutex;
    std::optional<Result> result;  // set by the thread when it is done

    // stop() aborts a request still under way, so the join need not wait for the server. The join
    // must come before the members go, since the thread uses them through a raw pointer.
    ~Worker() {
        if (client) client->stop();
        if (thread.joinable()) thread.join();
    }
};

RemoteConfig::RemoteConfig(std::string url) : url_(std::move(url)), wallClock_(systemWallClock) {}

RemoteConfig::~RemoteConfig() = default;

void RemoteConfig::checkDependencies(std::function<void(int)> done) {
    int status = url_.empty() ? kDependencyUnavailableOther : kDependencyAvailable;
    due_.push_back([done = std::move(done), status] {
        if (done) done(status);
    });
}

void RemoteConfig::setDefaults(const std::map<std::string, double>& defaults) { defaults_ = defaults; }

bool RemoteConfig::busy() const { return worker_ != nullptr; }

void RemoteConfig::fetchAsync(double cacheExpirationSeconds, std::function<void(FetchOutcome)> done) {
    if (worker_) {
        // One fetch at a time: the later caller hears about the one under way.
        info_.status = FetchStatus::Pending;
        due_.push_back([done = std::move(done)] {
            if (done) done(FetchOutcome::Canceled);
        });
        return;
    }
    fetchDone_ = std::move(done);
    // Throttling is checked before the cache and the URL, so even a call with expiration 0 cannot
    // reach the server before throttledEndTime. These early answers go through due_ like a real
    // one, so done is not called from inside fetchAsync().
    const double now = wallClock_();
    if (info_.throttledEndTime > now) {
        Result r;
        r.throttled = true;
        r.retryAfter = info_.throttledEndTime - now;
        r.error = "throttled";
        due_.push_back([this, r] { finish(r); });
        return;
    }
    // A negative time means no fetch has succeeded yet. With a success at 1000 and an expiration
    // of 60, a call at 1045 is answered from fetched_, while one at 1060 asks the server.
    if (cacheExpirationSeconds > 0 && fetchLastSuccessWall_ >= 0 &&
        now - fetchLastSuccessWall_ < cacheExpirationSeconds) {
        Result r;
        r.ok = true;
        r.values = fetched_;
        due_.push_back([this, r] { finish(r); });
        return;
    }
    std::optional<HttpUrl> parsed = HttpUrl::parse(url_);
    if (!parsed) {
        Result r;
        r.error = "unsupported URL '" + url_ + "' (only http://host[:port]/path)";
        due_.push_back([this, r] { finish(r); });
        return;
    }

    info_.status = FetchStatus::Pending;
    auto worker = std::make_shared<Worker>();
    worker->client = std::make_unique<httplib::Client>(parsed->host, parsed->port);
    // A zero or negative timeout becomes one millisecond. The socket timeouts bound single
    // operations, so a deadline is kept as well to bound the whole request.
    const auto timeout = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::duration<double>(std::max(0.001, timeout_)));
    worker->client->set_connection_timeout(timeout);
    worker->client->set_read_timeout(timeout);
    worker->client->set_write_timeout(timeout);
    worker->client->set_follow_location(false);
    worker->client->set_keep_alive(false);
    worker->deadline = SteadyClock::now() + timeout;
    const size_t maxBytes = maxBytes_;
    const double timeoutSeconds = timeout_;
    // The thread gets a raw pointer, which ~Worker() keeps valid by joining, and copies of the
    // settings, so setters called during a fetch affect only a later one.
    Worker* w = worker.get();
    worker->thread = std::thread([w, path = parsed->path, maxBytes, timeoutSeconds] {
        Result r;
        int status = 0;
        std::string retryAfter;
        std::string body;
        bool oversized = false;
        bool late = false;
        auto res = w->client->Get(
            path, httplib::Headers{{"Accept", "application/json"}},
            [&](const httplib::Response& response) {
                status = response.status;
                retryAfter = response.get_header_value("Retry-After");
                if (status != 200) return false;
                const std::string length = response.get_header_value("Content-Length");
                // Fewer than 19 digits cannot overflow strtoull. A longer or missing length is not
                // refused here, as the body is counted while it arrives.
                if (!length.empty() && length.size() < 19 &&
                    std::strtoull(length.c_str(), nullptr, 10) > maxBytes) {
                    oversized = true;
                    return false;
                }
                return true;
            },
            [&](const char* data, size_t size) {
                if (SteadyClock::now() > w->deadline) {
                    late = true;
                    return false;
                }
                if (body.size() + size > maxBytes) {
                    oversized = true;
                    return false;
                }
                body.append(data, size);
                return true;
            });
        // A callback that returned false, or a stop() from dispatch(), also makes res an error.
        // The specific causes are therefore tested first, and !res is left for transport failures
        // such as a refused connection.
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", timeoutSeconds);
        // A socket timeout ends the read no sooner than the deadline.
        if (w->timedOut || late || (!res && SteadyClock::now() >= w->deadline)) {
            r.error = std::string("no whole answer within ") + seconds + " s";
        } else if (oversized) {
            r.error = "answer larger than " + std::to_string(maxBytes) + " bytes";
        } else if (status == 429 || (status == 503 && !retryAfter.empty())) {
            // A 429 without Retry-After still throttles, for the 60 s default; a 503 does so only
            // when the header is there.
            r.throttled = true;
            r.retryAfter = parseRetryAfter(retryAfter);
            r.error = "HTTP " + std::to_string(status);
        } else if (status != 0 && status != 200) {
            r.error = "HTTP " + std::to_string(status);
        } else if (!res) {
            r.error = "request failed: " + httplib::to_string(res.error());
        } else {
            // With exceptions turned off, bad JSON comes back as a discarded value; an exception
            // leaving the thread function would end the process.
            nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
            if (doc.is_discarded() || !doc.is_object()) {
                r.error = "the answer is not a JSON object";
            } else {
                for (auto& [key, value] : doc.items()) {
                    RemoteConfigValue v;
                    v.fromRemote = true;
                    v.isNumber = value.is_number();
                    v.number = v.isNumber ? value.get<double>() : 0;
                    v.text = value.dump();
                    r.values[key] = v;
                }
                r.ok = true;
            }
        }
        std::lock_guard lock(w->mutex);
        w->result = std::move(r);
    });
    worker_ = std::move(worker);
}

void RemoteConfig::finish(Result result) {
    const double now = wallClock_();
    if (result.ok) {
        fetched_ = std::move(result.values);
        info_.status = FetchStatus::Success;
        info_.reason = FetchFailureReason::None;
        info_.fetchTime = now;
        info_.error.clear();
        fetchLastSuccessWall_ = now;
    } else {
        // A failure leaves fetched_ and fetchLastSuccessWall_ alone, so earlier values stay
        // usable.
        info_.status = FetchStatus::Failure;
        info_.reason = result.throttled ? FetchFailureReason::Throttled : FetchFailureReason::Error;
        if (result.throttled) info_.throttledEndTime = std::max(info_.throttledEndTime, now + result.retryAfter);
        info_.error = result.error;
    }
    // The callback is taken out and the member cleared before the call, so it may start a new
    // fetch without that fetch's callback being wiped afterwards.
    if (auto done = std::move(fetchDone_)) {
        fetchDone_ = nullptr;
        done(result.ok ? FetchOutcome::Completed : FetchOutcome::Faulted);
    }
}

void RemoteConfig::activateAsync(std::function<void(bool)> done) {
    // Comparing sizes catches keys that disappeared: going from {a, b} to {a} with the same value,
    // the loop alone finds no difference.
    bool changed = fetched_.size() != active_.size();
    for (auto& [key, value] : fetched_) {
        auto it = active_.find(key);
        if (it == active_.end() || it->second.text != value.text) changed = true;
    }
    // The new values apply at once; only the callback waits for dispatch().
    active_ = fetched_;
    due_.push_back([done = std::move(done), changed] {
        if (done) done(changed);
    });
}

RemoteConfigValue RemoteConfig::getValue(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    RemoteConfigValue v;
    if (auto it = defaults_.find(key); it != defaults_.end()) {
        v.isNumber = true;
        v.number = it->second;
        char text[32];
        // 17 significant digits let the text be read back as the same double.
        std::snprintf(text, sizeof text, "%.17g", it->second);
        v.text = text;
    }
    return v;
}

void RemoteConfig::dispatch() {
    if (worker_ && waitForAnswers_) {
        for (;;) {
            {
                std::lock_guard lock(worker_->mutex);
                if (worker_->result) break;
            }
            if (SteadyClock::now() > worker_->deadline && !worker_->timedOut) {
                // The flag is set before stop(), so the thread, once its request fails, reports a
                // timeout; it also keeps stop() from being repeated on each turn. The loop goes on
                // until that result arrives.
                worker_->timedOut = true;
                worker_->client->stop();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (worker_) {
        std::optional<Result> result;
        {
            std::lock_guard lock(worker_->mutex);
            result = std::move(worker_->result);
            worker_->result.reset();
        }
        if (result) {
            // worker_ is cleared before finish() runs, so the fetch callback can start another
            // fetch instead of being answered Canceled.
            worker_.reset();  // joins the finished thread
            due_.push_back([this, r = std::move(*result)] { finish(r); });
        } else if (SteadyClock::now() > worker_->deadline && !worker_->timedOut) {
            // A server that trickles its headers would outlive the socket timeouts.
            worker_->timedOut = true;
            worker_->client->stop();
        }
    }
    // Completions may queue further completions; those wait for the next dispatch.
    std::vector<std::function<void()>> due;
    due.swap(due_);
    for (auto& fn : due) fn();
}

}  // namespace sl
