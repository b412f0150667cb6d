/*
 * Answers every GET, whatever its path, with a response picked by the current mode, from a
 * background thread. The handler is registered once in the constructor and reads the settings anew
 * for each request, so they can be changed while the server runs: a mutex guards the document,
 * atomics hold the rest. start() binds, launches the thread and waits for its loop; stop() raises
 * a flag that cuts slow responses short, then ends the loop and joins the thread.
 */
#include "tools/configserver/ConfigServer.h"

#include <httplib.h>

#include <chrono>

namespace tools {

bool parseServerMode(const std::string& word, ServerMode& mode) {
    // The match is exact and case-sensitive; for an unknown word the caller's mode is left as it
    // was.
    static const std::pair<const char*, ServerMode> words[] = {
        {"ok", ServerMode::Ok},           {"down", ServerMode::Down},
        {"slow", ServerMode::Slow},       {"garbage", ServerMode::Garbage},
        {"oversized", ServerMode::Oversized}, {"throttled", ServerMode::Throttled}};
    for (auto& [w, m] : words)
        if (word == w) {
            mode = m;
            return true;
        }
    return false;
}

// Defined here to keep httplib out of the header. The destructor is in this file too, because
// unique_ptr needs the complete type to delete it.
struct ConfigServer::Impl {
    httplib::Server server;
};

ConfigServer::ConfigServer() : impl_(std::make_unique<Impl>()) {
    impl_->server.Get(".*", [this](const httplib::Request&, httplib::Response& res) {
        ++requests_;
        std::string document;
        {
            // Copies the text so the lock is released before the response is built, and
            // setDocument() never waits for a slow response.
            std::lock_guard lock(mutex_);
            document = document_;
        }
        switch (mode_.load()) {
        case ServerMode::Ok:
            res.set_content(document, "application/json");
            break;
        case ServerMode::Down:
            res.status = 500;
            res.set_content("service down", "text/plain");
            break;
        case ServerMode::Garbage:
            res.set_content("\x89PNG{\"fullads_enable\": 1,,, <html>", "application/json");
            break;
        case ServerMode::Oversized: {
            // Valid JSON far over any sane limit: one padding string of 256 KB.
            std::string big = "{\"padding\":\"" + std::string(256 * 1024, 'x') + "\",\"ads_interval\":1}";
            res.set_content(big, "application/json");
            break;
        }
        case ServerMode::Throttled:
            res.status = 429;
            res.set_header("Retry-After", std::to_string(retryAfter_.load()));
            break;
        case ServerMode::Slow: {
            const double wait = slowSeconds_;
            // The provider runs after this handler has returned, so the delay and the document are
            // captured by value.
            res.set_chunked_content_provider(
                "application/json", [this, wait, document](size_t, httplib::DataSink& sink) {
                    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait);
                    // Sleeps in 5 ms slices so that stop() does not have to wait out the whole
                    // delay.
                    while (std::chrono::steady_clock::now() < end && !stopping_)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    if (!stopping_) sink.write(document.data(), document.size());
                    sink.done();
                    return true;
                });
            break;
        }
        }
    });
}

ConfigServer::~ConfigServer() { stop(); }

int ConfigServer::start(int port) {
    stop();
    // Must follow stop(), which sets the flag; left set, slow mode would send empty bodies.
    stopping_ = false;
    // Loopback only: the server is never reachable from another machine.
    if (port == 0)
        port_ = impl_->server.bind_to_any_port("127.0.0.1");
    else
        port_ = impl_->server.bind_to_port("127.0.0.1", port) ? port : 0;
    if (port_ <= 0) {
        port_ = 0;
        return 0;
    }
    // The port is bound before the thread starts, so a failure can be returned to the caller.
    thread_ = std::thread([this] { impl_->server.listen_after_bind(); });
    // A stop() before the loop runs would be lost and leave the thread listening for ever.
    for (int i = 0; i < 2000 && !impl_->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
}

void ConfigServer::stop() {
    stopping_ = true;
    if (thread_.joinable()) {
        impl_->server.stop();
        thread_.join();
    }
    port_ = 0;
}

void ConfigServer::setDocument(std::string json) {
    std::lock_guard lock(mutex_);
    document_ = std::move(json);
}

}  // namespace tools
