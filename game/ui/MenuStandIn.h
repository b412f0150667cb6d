#pragma once
// Stand-in for the main menu until it is built: one click handler per game scene, bound by
// the "Menu" scene's buttons. Loads through GameManager when one is running (so its scene
// bookkeeping and events apply), else straight through the engine's scene loader.
#include <string>

#include "engine/scene/Behaviour.h"

class MenuStandIn : public sl::Behaviour {
public:
    void onClick_FreeMode();
    void onClick_Story();
    void onClick_Garage();

private:
    void open(const std::string& scene);
};
