#pragma once
// The achievement popup: a sound, three fireworks going off twice each, a button back to the
// race and one to the garage; it removes itself after 12 s.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class GameObject;
}

class Achievement : public sl::Behaviour {
public:
    sl::Ref<sl::GameObject> Firework1;
    sl::Ref<sl::GameObject> Firework2;
    sl::Ref<sl::GameObject> Firework3;
    float lifetime = 12;

    void start() override;
    void onDestroy() override;

    void RetourBT();
    void GarageBT();

private:
    void Restart(const sl::Ref<sl::GameObject>& firework);
};
