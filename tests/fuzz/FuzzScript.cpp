// Fuzz target for the scripted input timeline: parse, then apply every event to a live input
// state the way a run does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzOutcomes.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptTimeline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::Outcomes outcomes{"fuzz_script"};
    static bool quiet = (sl::Log::setQuiet(true), true);
    (void)quiet;
    std::string error;
    auto timeline =
        sl::ScriptTimeline::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error);
    if (!timeline) {
        outcomes.add(2);
        return 0;
    }
    sl::Input input;
    input.setScreenSize(800, 480);
    for (double t = 0; !timeline->finished() && t < 1e10; t = t * 2 + 1)
        timeline->apply(t, input, [](const std::string&) {});
    timeline->apply(1e10, input, [](const std::string&) {});
    sl::Log::clearLines();
    outcomes.add(0);
    return 0;
}
