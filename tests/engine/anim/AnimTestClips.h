#pragma once
// Small hand-built clips and controllers for the animation tests.
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorController.h"

namespace sl::animtest {

/// A clip holding one bone at a fixed local position and rotation (euler degrees).
inline std::shared_ptr<AnimationClip> holdClip(const std::string& name, float length, bool loop,
                                               const Vec3& position, const Vec3& euler = Vec3(0),
                                               const std::string& bone = "Bone") {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    c->tracks.push_back({bone, {{0, position}}, {{0, quatFromEuler(euler)}}, {}});
    return c;
}

/// Clips by name, and a controller read from JSON text whose "clip" paths are those names.
struct Library {
    std::map<std::string, std::shared_ptr<AnimationClip>> clips;

    std::shared_ptr<AnimatorController> controller(const std::string& json) const {
        std::string error;
        auto c = AnimatorController::read(
            nlohmann::json::parse(json), "test", "test.json",
            [this](const std::string& path, std::string& why) -> std::shared_ptr<const AnimationClip> {
                auto it = clips.find(path);
                if (it == clips.end()) {
                    why = "no clip";
                    return nullptr;
                }
                return it->second;
            },
            error);
        if (!c) throw std::runtime_error(error);
        return c;
    }
};

}  // namespace sl::animtest
