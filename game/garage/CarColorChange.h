#pragma once
// A car model recoloured from a fixed set of body textures and two tire looks, each a button.
// Only the look changes; nothing is stored.
#include <memory>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class MeshRenderer;
class Texture;
}  // namespace sl

class CarColorChange : public sl::Behaviour {
public:
    sl::Ref<sl::MeshRenderer> Car;
    sl::Ref<sl::MeshRenderer> TireFL, TireFR, TireRL, TireRR;
    std::shared_ptr<sl::Texture> StandardBlack, StandardBlue, StandardGray, StandardGreen,
        StandardLightBlue, StandardOrange, StandardPink, StandardPurple, StandardRed, StandardWhite,
        StandardYellow;
    std::shared_ptr<sl::Texture> TireSilver, TireBlack;

    void Black();
    void Blue();
    void Gray();
    void Green();
    void LightBlue();
    void Orange();
    void Pink();
    void Purple();
    void Red();
    void White();
    void Yellow();
    void Tire_Silver();
    void Tire_Black();
    void Main();

private:
    void SetBody(const std::shared_ptr<sl::Texture>& t);
    void SetTires(const std::shared_ptr<sl::Texture>& t);
};
