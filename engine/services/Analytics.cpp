#include "engine/services/Analytics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace sl {

Analytics::Analytics(std::string filePath) : filePath_(std::move(filePath)) {}

void Analytics::logEvent(double time, const std::string& scene, const std::string& name) {
    events_.push_back({time, scene, name});
    if (filePath_.empty()) return;

    // Ordered so the file reads time, scene, name; invalid UTF-8 in a name is replaced rather
    // than thrown about.
    nlohmann::ordered_json event;
    event["time"] = time;
    event["scene"] = scene;
    event["name"] = name;
    const std::string line =
        event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

    // Opened per event: events are rare, and nothing is lost if the process dies between them.
    bool ok = false;
    int err = 0;
    if (std::FILE* f = std::fopen(filePath_.c_str(), "ab")) {
        ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
        if (!ok) err = errno;
        if (std::fclose(f) != 0 && ok) {
            ok = false;
            err = errno;
        }
    } else {
        err = errno;
    }

    if (ok) {
        failing_ = false;
    } else if (!failing_) {
        failing_ = true;
        Log::error("Analytics: cannot append to " + filePath_ + ": " + std::strerror(err) +
                   "; events are kept in memory");
    }
}

}  // namespace sl
