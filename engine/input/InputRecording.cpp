/*
 * Collects a run's input in memory, turns it into JSON and back, and computes a hash of the
 * content a run depends on. InputRecorder stamps each fed event with a clock that grows by the
 * frame time, so beginFrame must come before that frame's feeds; frames and events that arrive
 * while it is off are dropped. toJson packs the frame times into runs, and fromJson unpacks them
 * after checking shape and size, reporting a bad file through an error string. The events stay
 * plain JSON here and are checked by ScriptTimeline when a ReplayPlayer is created.
 */
#include "engine/input/InputRecording.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/device/Device.h"

namespace sl {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// These spellings must stay among those touchPhase in ScriptTimeline.cpp reads, or recorded
// touches no longer replay.
const char* phaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Canceled: return "cancelled";
    }
    return "cancelled";
}

}  // namespace

// The sum is a double over float steps, like the recorder's clock; a float sum would drift away
// from the event times.
double InputRecording::duration() const {
    double t = 0;
    for (float dt : frameTimes) t += dt;
    return t;
}

json InputRecording::toJson() const {
    json frames = json::array();
    for (size_t i = 0; i < frameTimes.size();) {
        // Equal neighbours become one pair: 0.5, 0.5, 0.25 is written as [2, 0.5] and [1, 0.25].
        // The comparison is exact, so packing changes no frame time.
        size_t j = i;
        while (j < frameTimes.size() && frameTimes[j] == frameTimes[i]) ++j;
        frames.push_back({j - i, frameTimes[i]});
        i = j;
    }
    return {{"format", kFormat}, {"info", info}, {"prefs", prefs}, {"frames", frames},
            {"events", events}, {"race", race}};
}

std::optional<InputRecording> InputRecording::fromJson(const json& doc, const std::string& file,
                                                       std::string& error) {
    auto bad = [&](const std::string& why) {
        error = file + ": " + why;
        return std::nullopt;
    };
    if (!doc.is_object()) return bad("not a recording (a JSON object)");
    if (!doc.contains("format") || doc["format"] != kFormat)
        return bad("recording format " + (doc.contains("format") ? doc["format"].dump() : "missing") +
                   ", this game reads format " + std::to_string(kFormat));
    InputRecording r;
    // Has to precede the reads below, since operator[] on a const json needs the key to exist.
    for (const char* key : {"info", "prefs", "race"}) {
        if (!doc.contains(key) || !doc[key].is_object()) return bad(std::string("'") + key + "' must be an object");
    }
    r.info = doc["info"];
    r.prefs = doc["prefs"];
    r.race = doc["race"];
    if (!doc.contains("frames") || !doc["frames"].is_array()) return bad("'frames' must be an array");
    // A day of frames is far more than any race; the bound keeps a damaged file from eating memory.
    constexpr uint64_t kMaxFrames = 100u * 86400u;
    for (const json& f : doc["frames"]) {
        if (!f.is_array() || f.size() != 2 || !f[0].is_number_unsigned() || !f[1].is_number())
            return bad("'frames' holds [count, seconds] pairs");
        const uint64_t count = f[0].get<uint64_t>();
        const double dt = f[1].get<double>();
        if (!std::isfinite(dt) || dt <= 0 || dt > 1) return bad("a frame time of " + f[1].dump() + " s");
        // The count is tested alone first, so a huge one cannot wrap the sum and slip under the
        // limit. The limit is 8640000: with 8639999 frames held, a count of 2 is refused.
        if (count > kMaxFrames || r.frameTimes.size() + count > kMaxFrames) return bad("too many frames");
        r.frameTimes.insert(r.frameTimes.end(), size_t(count), float(dt));
    }
    if (!doc.contains("events") || !doc["events"].is_array()) return bad("'events' must be an array");
    r.events = doc["events"];
    return r;
}

std::optional<InputRecording> InputRecording::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the recording";
        return std::nullopt;
    }
    // With exceptions off, the parser reports bad text by returning a discarded value.
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        error = path + ": not valid JSON";
        return std::nullopt;
    }
    return fromJson(doc, path, error);
}

bool InputRecording::save(const Device& device, const std::string& path) const {
    // Text that is not valid UTF-8 gets replacement characters; with the default handler dump
    // would throw and nothing would be written.
    return device.writeFileAtomic(path, toJson().dump(-1, ' ', false, json::error_handler_t::replace) + "\n");
}

void InputRecorder::start(json info, json prefs) {
    rec_ = InputRecording();
    rec_.info = std::move(info);
    rec_.prefs = std::move(prefs);
    clock_ = 0;
    on_ = true;
}

void InputRecorder::beginFrame(float unscaledDt) {
    if (!on_) return;
    rec_.frameTimes.push_back(unscaledDt);
    clock_ += unscaledDt;  // the engine's own sum, so a replay's events land on the same frames
}

void InputRecorder::add(json event) {
    if (!on_) return;
    // Frames of 0.5 and 0.25 s stamp their events 0.5 and 0.75, the same sums ReplayPlayer keeps
    // as frame ends.
    event["t"] = clock_;
    rec_.events.push_back(std::move(event));
}

void InputRecorder::click(const std::string& path) { add({{"click", path}}); }

// Each feed becomes an event in the shape ScriptTimeline parses, so a kind added here needs a
// parser and an apply branch there.
void InputRecorder::feed(const InputFeedRecord& r) {
    using K = InputFeedRecord::Kind;
    switch (r.kind) {
        case K::Key: add({{"key", r.name}, {"down", r.down}}); break;
        case K::AxisOverride: add({{"axis", r.name}, {"value", r.value}}); break;
        case K::Stick: add({{"stick", r.name}, {"value", r.value}}); break;
        case K::Accel: add({{"accel", {r.vector.x, r.vector.y, r.vector.z}}}); break;
        case K::Scroll: add({{"scroll", {r.vector.x, r.vector.y}}}); break;
        case K::ReleaseAll: add({{"release", true}}); break;
        case K::MousePosition:
            // A mouse event with neither position nor button would be refused on reading, so none
            // is written.
            if (r.position) add({{"mouse", {{"x", r.position->x}, {"y", r.position->y}}}});
            break;
        case K::MouseButton: add({{"mouse", {{"button", r.id}, {"down", r.down}}}}); break;
        case K::Touch: {
            json touch = {{"id", r.id}, {"phase", phaseName(r.phase)}};
            if (r.position) {
                touch["x"] = r.position->x;
                touch["y"] = r.position->y;
            }
            add({{"touch", touch}});
            break;
        }
    }
}

uint64_t contentHash(const std::string& contentRoot) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const char* folder : {"scenes", "resources", "meshes"}) {
        const fs::path dir = fs::path(contentRoot) / folder;
        if (!fs::is_directory(dir, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    // Directory order is unspecified; without the sort the same files could give different hashes.
    std::sort(files.begin(), files.end());
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::string_view bytes) {
        for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    };
    for (const fs::path& f : files) {
        // Relative paths with forward slashes keep the hash independent of where the root lies.
        mix(fs::relative(f, contentRoot, ec).generic_string());
        std::ifstream in(f, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        mix(s.str());
    }
    return h;
}

}  // namespace sl
