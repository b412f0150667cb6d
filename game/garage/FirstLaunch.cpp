/*
 * Keeps one time stamp in the prefs as text. Ensure asks Read for it, where 0 stands for no usable
 * value, and only in that case stores the current time.
 */
#include "game/garage/FirstLaunch.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/EngineContext.h"
#include "engine/time/Time.h"
#include "engine/time/Time.h"
#include "game/core/StoredKeys.h"

double FirstLaunch::SecondsSince2015(sl::EngineContext& engine) {
    return engine.time().utcNow() - kEpoch2015;
}

double FirstLaunch::Read(const sl::Prefs& prefs) {
    std::string text = StoredKeys::secfirstlaunch.read(prefs);
    if (text.empty()) return 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The whole text must parse: "12abc" stops at the a and is refused. strtod also accepts "inf"
    // and "nan", which isfinite turns away.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v) || v < 0) {
        sl::Log::warning("stored setting 'secfirstlaunch' = \"" + text +
                         "\" is not a time; the first launch is taken as now");
        return 0;
    }
    return v;
}

double FirstLaunch::Ensure(sl::EngineContext& engine) {
    sl::Prefs& prefs = engine.prefs();
    double first = Read(prefs);
    if (first != 0) return first;
    first = SecondsSince2015(engine);
    char text[64];
    // Three decimals keep the time to the millisecond.
    std::snprintf(text, sizeof text, "%.3f", first);
    StoredKeys::secfirstlaunch.write(prefs, std::string(text));
    prefs.save();
    return first;
}
