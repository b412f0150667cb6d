#pragma once
// The stats of one car in the garage carousel: four values in 0..1, each the fill of a bar and
// the number printed beside it, and the car's rank, name and series.
#include <string>

#include "engine/scene/Behaviour.h"

class InDexCar : public sl::Behaviour {
public:
    float Speed = 0;
    float Power = 0;
    float Brake = 0;
    float Drift = 0;
    std::string RankCar;
    std::string NameCar;
    std::string Seri;
};
