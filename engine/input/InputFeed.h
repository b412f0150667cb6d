#pragma once
// Applies the platform's neutral events to Input: keys, the mouse (flipped to bottom-left
// pixels), fingers as small ids, gamepad buttons and sticks, the accelerometer in screen axes,
// the screen size, focus loss and quit.
#include <map>
#include <utility>

#include "engine/core/Math.h"
#include "engine/platform/PlatformEvent.h"

namespace sl {

class Input;

/// How the phone is held, for turning device-frame sensor axes into screen axes.
enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight };

class InputFeed {
public:
    void apply(Input& input, const PlatformEvent& event);

    /// How the device is held; landscape-left (home button on the right) by default.
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;

    /// Accelerometer reading in m/s² (device axes) to Input's g units in screen axes.
    static Vec3 accelerationFromSensor(Vec3 metresPerSecond2, ScreenOrientation o);

private:
    int fingerIdFor(Input& input, long long touchId, long long fingerId, bool create);

    // Platform finger ids are large and per device; behaviours get small ids, lowest free first.
    std::map<std::pair<long long, long long>, int> fingers_;
};

}  // namespace sl
