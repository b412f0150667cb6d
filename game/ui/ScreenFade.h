#pragma once
// The full-screen fade spawned from the "Fade" resource when a view changes: its canvas group
// goes from opaque to clear and the object then removes itself.
#include "engine/scene/Behaviour.h"

class ScreenFade : public sl::Behaviour {
public:
    float duration = 0.5f;  // real seconds

    void start() override;
};
