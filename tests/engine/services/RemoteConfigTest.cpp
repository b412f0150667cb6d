/*
 * Runs the remote config client against a real HTTP server on the loopback address and checks
 * values, failures, throttling and shutdown. The server's mode selects the kind of answer, and the
 * fixture points the client at the port the server was given. Completions run only inside
 * dispatch(), so each test has to pump it, mostly through fetch(). Fetched values stay apart from
 * the ones in use until they are activated. The wall clock is a plain variable, which lets the
 * throttling test skip ahead without waiting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/services/RemoteConfig.h"
#include "tools/configserver/ConfigServer.h"

namespace sl {
namespace {

using tools::ServerMode;

class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        server.setDocument(R"({"ads_interval": 19.9, "banner_enable": -1, "name": "x"})");
        server.setSlowSeconds(2);
        server.setRetryAfter(90);
        // The port is known only once the server runs, so starting it has to come before the URL
        // is built.
        ASSERT_NE(server.start(), 0);
        config.setUrl("http://127.0.0.1:" + std::to_string(server.port()) + "/remote-config.json");
        // Shorter than the server's slow answer of 2 s, so slow mode always ends in the client's
        // own timeout.
        config.setTimeout(0.4);
        // The clock reads the member on each call, so a test moves time simply by adding to wall.
        config.setWallClock([this] { return wall; });
    }
    void TearDown() override { Log::setQuiet(false); }

    /// Fetches and pumps dispatch() (at most 3 real seconds) until the completion runs.
    FetchOutcome fetch() {
        std::optional<FetchOutcome> outcome;
        // Remembered to check that the completion runs on the thread that calls dispatch(), not on
        // one doing the network work.
        const auto caller = std::this_thread::get_id();
        config.fetchAsync(0, [&](FetchOutcome o) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            outcome = o;
        });
        // The limit turns a lost completion into a failed test instead of an endless loop.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!outcome && std::chrono::steady_clock::now() < end) {
            config.dispatch();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(outcome.has_value());
        // No test expects Canceled, so a fetch that never completed also fails the caller's
        // comparison.
        return outcome.value_or(FetchOutcome::Canceled);
    }

    // Declared before the client and so destroyed after it: the server is still there while the
    // client shuts down.
    tools::ConfigServer server;
    RemoteConfig config;
    double wall = 1'700'000'000;
};

// A missing port becomes 80 and a missing path "/". Refused are other schemes, user names, a port
// above 65535, an empty port and an empty host.
TEST(HttpUrlTest, OnlyPlainHttpWithHostPortAndPath) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"http://127.0.0.1:8471/remote-config.json", true, "127.0.0.1", 8471, "/remote-config.json"},
        {"http://localhost", true, "localhost", 80, "/"},
        {"https://127.0.0.1/x", false, "", 0, ""},
        {"ftp://127.0.0.1/x", false, "", 0, ""},
        {"http://user@127.0.0.1/x", false, "", 0, ""},
        {"http://127.0.0.1:99999/", false, "", 0, ""},
        {"http://127.0.0.1:/", false, "", 0, ""},
        {"http:///x", false, "", 0, ""},
        {"", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        auto u = HttpUrl::parse(c.url);
        // Has to be an assertion that ends the test, because the lines below dereference the
        // result wherever a row expects success.
        ASSERT_EQ(u.has_value(), c.ok) << c.url;
        if (!u) continue;
        EXPECT_EQ(u->host, c.host);
        EXPECT_EQ(u->port, c.port);
        EXPECT_EQ(u->path, c.path);
    }
}

TEST_F(RemoteConfigTest, FetchAndActivateDeliverTheServersValues) {
    // The default of 20 differs from the server's 19.9, so each later check shows which source the
    // value came from.
    config.setDefaults({{"ads_interval", 20}, {"level_no_ads", 3}});
    EXPECT_DOUBLE_EQ(config.getValue("ads_interval").number, 20);
    ASSERT_EQ(fetch(), FetchOutcome::Completed);
    EXPECT_EQ(config.info().status, FetchStatus::Success);
    EXPECT_DOUBLE_EQ(config.info().fetchTime, wall);
    // Fetched values count only once activated.
    EXPECT_DOUBLE_EQ(config.getValue("ads_interval").number, 20);
    bool activated = false;
    // Activation reports through dispatch() as well; the flag is true because the values in use
    // changed.
    config.activateAsync([&](bool changed) { activated = changed; });
    config.dispatch();
    EXPECT_TRUE(activated);
    EXPECT_DOUBLE_EQ(config.getValue("ads_interval").number, 19.9);
    EXPECT_DOUBLE_EQ(config.getValue("banner_enable").number, -1);
    EXPECT_FALSE(config.getValue("name").isNumber);
    // A value that is not a number keeps its raw JSON text, quotes included.
    EXPECT_EQ(config.getValue("name").text, "\"x\"");
    // A key the answer lacks falls back to its default.
    EXPECT_DOUBLE_EQ(config.getValue("level_no_ads").number, 3);
    EXPECT_FALSE(config.getValue("missing").isNumber);
}

TEST_F(RemoteConfigTest, FaultyAnswersFailAndNameTheFault) {
    struct Case {
        ServerMode mode;
        FetchFailureReason reason;
        const char* error;
    } cases[] = {
        {ServerMode::Down, FetchFailureReason::Error, "HTTP 500"},
        {ServerMode::Slow, FetchFailureReason::Error, "no whole answer within 0.4 s"},
        {ServerMode::Garbage, FetchFailureReason::Error, "not a JSON object"},
        {ServerMode::Oversized, FetchFailureReason::Error, "larger than 16384 bytes"},
    };
    for (const Case& c : cases) {
        server.setMode(c.mode);
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(fetch(), FetchOutcome::Faulted);
        // The bound equals the server's slow delay, so a client that sat out the answer instead of
        // timing out at 0.4 s would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        EXPECT_EQ(config.info().status, FetchStatus::Failure);
        EXPECT_EQ(config.info().reason, c.reason);
        EXPECT_NE(config.info().error.find(c.error), std::string::npos) << config.info().error;
    }
    // Nothing listening at all.
    server.stop();
    EXPECT_EQ(fetch(), FetchOutcome::Faulted);
    EXPECT_NE(config.info().error.find("request failed"), std::string::npos) << config.info().error;
}

TEST_F(RemoteConfigTest, ThrottlingRefusesFetchesUntilRetryAfterHasPassed) {
    server.setMode(ServerMode::Throttled);
    EXPECT_EQ(fetch(), FetchOutcome::Faulted);
    EXPECT_EQ(config.info().reason, FetchFailureReason::Throttled);
    EXPECT_DOUBLE_EQ(config.info().throttledEndTime, wall + 90);
    EXPECT_EQ(server.requests(), 1);

    server.setMode(ServerMode::Ok);
    // One second short of the 90 asked for. The fetch still completes through dispatch() as a
    // failure, but the request count shows that it never left the client.
    wall += 89;
    EXPECT_EQ(fetch(), FetchOutcome::Faulted);
    EXPECT_EQ(config.info().reason, FetchFailureReason::Throttled);
    EXPECT_EQ(server.requests(), 1) << "a throttled client must not ask again";

    // Now 91 s have passed, the block is over and the second request goes out.
    wall += 2;
    EXPECT_EQ(fetch(), FetchOutcome::Completed);
    EXPECT_EQ(server.requests(), 2);
}

TEST_F(RemoteConfigTest, NoUrlMeansTheServiceIsUnavailableAndOtherSchemesFail) {
    RemoteConfig none;
    // A value that stands for "not called yet", so the check before dispatch() can tell waiting
    // from any reported status.
    int status = -1;
    none.checkDependencies([&](int s) { status = s; });
    EXPECT_EQ(status, -1) << "completions wait for the main thread's dispatch";
    none.dispatch();
    EXPECT_EQ(status, RemoteConfig::kDependencyUnavailableOther);

    config.setUrl("https://127.0.0.1/remote-config.json");
    EXPECT_EQ(fetch(), FetchOutcome::Faulted);
    EXPECT_NE(config.info().error.find("unsupported URL"), std::string::npos);
    // The scheme is refused before any connection is made.
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(RemoteConfigTest, WaitingForAnswersCompletesOnTheFirstDispatch) {
    // In this mode dispatch() itself waits for the answer, which is why two calls with no pause
    // between them are enough.
    config.setWaitForAnswers(true);
    std::optional<FetchOutcome> outcome;
    config.fetchAsync(0, [&](FetchOutcome o) { outcome = o; });
    config.dispatch();
    if (!outcome) config.dispatch();  // the completion is queued by the first
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, FetchOutcome::Completed);
}

TEST_F(RemoteConfigTest, DestroyingWhileAFetchHangsStopsAtOnceWithoutCompleting) {
    server.setMode(ServerMode::Slow);
    bool ran = false;
    auto started = std::chrono::steady_clock::now();
    {
        RemoteConfig hanging(config.url());
        // Far longer than the 2 s bound below, so a quick end can only come from the destructor
        // stopping the fetch, not from the timeout.
        hanging.setTimeout(10);
        hanging.fetchAsync(0, [&](FetchOutcome) { ran = true; });
        // Gives the request time to be under way, so the destructor meets a fetch in progress.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(ran);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

}  // namespace
}  // namespace sl
