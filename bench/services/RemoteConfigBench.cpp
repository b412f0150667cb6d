// A remote-configuration fetch against the local server on 127.0.0.1: from the request to the
// completion running on the calling (main) thread.
#include <benchmark/benchmark.h>

#include <optional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/services/RemoteConfig.h"
#include "tools/configserver/ConfigServer.h"

namespace {

void BM_RemoteConfigFetchOnLoopback(benchmark::State& state) {
    sl::Log::setQuiet(true);
    tools::ConfigServer server;
    server.setDocument(R"({"fullads_enable":1,"banner_enable":1,"startapp_enable":1,"ads_interval":20,)"
                       R"("first_startapp_enable":0,"level_no_ads":3,"time_load_startapp":6})");
    // Must succeed before the URL is built, because the port is read from the running server.
    if (!server.start()) {
        state.SkipWithError("cannot listen on 127.0.0.1");
        return;
    }
    sl::RemoteConfig config("http://127.0.0.1:" + std::to_string(server.port()) + "/remote-config.json");
    for (auto _ : state) {
        // The callback writes to this local by reference, so the loop below must not end before it
        // has run. It runs inside dispatch() on this same thread, which is why a plain optional is
        // enough.
        std::optional<sl::FetchOutcome> outcome;
        config.fetchAsync(0, [&](sl::FetchOutcome o) { outcome = o; });
        while (!outcome) {
            config.dispatch();
            if (!outcome) std::this_thread::yield();
        }
        if (*outcome != sl::FetchOutcome::Completed) state.SkipWithError("fetch failed");
    }
    sl::Log::setQuiet(false);
}
// Wall time is what counts here, since a fetch is largely waiting and CPU time would not show
// that.
BENCHMARK(BM_RemoteConfigFetchOnLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
