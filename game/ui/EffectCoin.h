#pragma once
// A coin that flies across the screen to the coin counter, then hides.
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

class EffectCoin : public sl::Behaviour {
public:
    void SetUp(sl::Vec3 posEnd);
    void SetUp(sl::Vec3 posMid, sl::Vec3 posEnd);
    void SetUpInGame(sl::Vec3 posMid, sl::Vec3 posEnd);

private:
    void Fly(sl::Vec3 to, float seconds, std::function<void()> then);
};
