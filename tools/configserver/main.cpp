// stuntline-config-server: serves a remote-configuration document on 127.0.0.1 for
// development and tests. Usage:
//   stuntline-config-server [--port N] [--file FILE] [--mode ok|down|slow|garbage|oversized|throttled]
//                           [--slow-seconds S] [--retry-after S]
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tools/configserver/ConfigServer.h"

namespace {
// The handler only sets this flag, a type that may be written from a signal handler; the loop in
// main() does the real shutdown.
volatile std::sig_atomic_t quit = 0;
void onSignal(int) { quit = 1; }

// Returns the exit code, so that main() can report and leave in one statement.
int usage(const char* error) {
    std::fprintf(stderr,
                 "stuntline-config-server: %s\n"
                 "usage: stuntline-config-server [--port N] [--file FILE]\n"
                 "         [--mode ok|down|slow|garbage|oversized|throttled]\n"
                 "         [--slow-seconds S] [--retry-after S]\n",
                 error);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    int port = 8471;
    std::string file;
    tools::ServerMode mode = tools::ServerMode::Ok;
    double slow = 5;
    int retryAfter = 120;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Every option takes a value, and this is tested before the name: a lone unknown option at
        // the end is reported as a missing value.
        if (i + 1 >= argc) return usage(("missing value after " + a).c_str());
        std::string v = argv[++i];
        // stoi() and stod() throw on text that is no number and on values out of range; both end
        // as a usage error.
        try {
            if (a == "--port") port = std::stoi(v);
            else if (a == "--file") file = v;
            else if (a == "--mode") {
                if (!tools::parseServerMode(v, mode)) return usage(("unknown mode '" + v + "'").c_str());
            } else if (a == "--slow-seconds") slow = std::stod(v);
            else if (a == "--retry-after") retryAfter = std::stoi(v);
            else return usage(("unknown option " + a).c_str());
        } catch (const std::exception&) {
            return usage(("bad value '" + v + "' for " + a).c_str());
        }
    }
    // 0 is allowed and asks the system for a free port.
    if (port < 0 || port > 65535) return usage("the port must be 0..65535");
    std::string document = R"({"fullads_enable":1,"banner_enable":1,"startapp_enable":1,"ads_interval":20,)"
                           R"("first_startapp_enable":0,"level_no_ads":3,"time_load_startapp":6})";
    if (!file.empty()) {
        // Read once at startup, in binary mode and without parsing, so the bytes are served as
        // they are, even if they are not valid JSON.
        std::ifstream in(file, std::ios::binary);
        if (!in) return usage(("cannot read '" + file + "'").c_str());
        std::stringstream ss;
        ss << in.rdbuf();
        document = ss.str();
    }
    tools::ConfigServer server;
    // Everything is set before start(), so the first request already meets the chosen mode and
    // document.
    server.setDocument(document);
    server.setMode(mode);
    server.setSlowSeconds(slow);
    server.setRetryAfter(retryAfter);
    if (!server.start(port)) {
        std::fprintf(stderr, "stuntline-config-server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    // Prints the port actually bound, which differs from the option when that was 0. The flush
    // matters when stdout is a pipe: a script waiting for this line would otherwise not see it
    // while the server runs.
    std::printf("serving on http://127.0.0.1:%d/remote-config.json\n", server.port());
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!quit) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Reached at most about 100 ms after a signal, the length of one sleep; joins the listening
    // thread before exit.
    server.stop();
    return 0;
}
