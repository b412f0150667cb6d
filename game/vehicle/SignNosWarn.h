#pragma once
// The boost warning sign: white 0.4 s, then the warning colour 0.25 s, over and over.
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace sl {
class Material;
}

class SignNosWarn : public sl::Behaviour {
public:
    static constexpr float kWhiteSeconds = 0.4f, kWarnSeconds = 0.25f;
    std::shared_ptr<sl::Material> mat;  // the renderer's own material unless set
    sl::Color warnColor{1, 0.9607843f, 0, 1};
    bool warning = false;

protected:
    void start() override;

private:
    void show(bool warn);
};
