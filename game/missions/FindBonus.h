#pragma once
// A bonus-found popup whose texts the scene fills; it removes itself after 8 s.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Text;
}

class FindBonus : public sl::Behaviour {
public:
    sl::Ref<sl::Text> txtText;
    sl::Ref<sl::Text> txtText2;

    void awake() override;
};
