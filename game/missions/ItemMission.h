#pragma once
// One entry of a mission list: stars, number, goal text, and its locked look.
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Button;
class GameObject;
class Text;
class UiImage;
}  // namespace sl

class ItemMission : public sl::Behaviour {
public:
    sl::Ref<sl::UiImage> star1, star2, star3;
    sl::Ref<sl::Text> nbMission;
    sl::Ref<sl::Text> DPGoal;
    std::string nbDPGoal;
    sl::Ref<sl::Text> DPTile;
    sl::Ref<sl::UiImage> background, box;
    sl::Ref<sl::Button> bt;
    sl::Ref<sl::GameObject> CarDamaged, Locked;
    int initMissionId = 0;
    int spotId = 0;

    void OnClickBT();
    void SetEnabled(bool yes);
    void SetCurrentMission(bool yes);
};
