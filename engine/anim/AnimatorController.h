#pragma once
// The definition of an animation state machine, shared by every Animator that uses it:
// parameters, states (one clip or a 1D blend of clips on a parameter) and the transitions
// between them. Runtime state lives in AnimatorStateMachine.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"

namespace sl {

enum class ParameterType { Float, Bool, Trigger };

struct ParameterDef {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultValue = 0;  // bools and triggers: 0 or 1
};

struct BlendChild {
    std::shared_ptr<const AnimationClip> clip;  // null when its file failed to load
    float threshold = 0;
};

struct StateDef {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // a clip state (may be null: holds the rest pose)
    int blendParameter = -1;                    // >= 0: a 1D blend state on this parameter
    std::vector<BlendChild> blend;              // sorted by threshold
    float speed = 1;

    bool isBlend() const { return blendParameter >= 0; }
};

enum class ConditionMode { If, IfNot, Greater, Less };

struct ConditionDef {
    int parameter = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct TransitionDef {
    int from = -1;  // -1: from any state
    int to = 0;
    std::vector<ConditionDef> conditions;  // all must hold
    float duration = 0;                    // of the source state's length, or seconds if fixed
    bool fixedDuration = false;
    float offset = 0;                      // normalised start time in the destination
    std::optional<float> exitTime;         // normalised time of the source the state must reach
    bool canTransitionToSelf = false;      // any-state transitions only
};

class AnimatorController {
public:
    using ClipLoader =
        std::function<std::shared_ptr<const AnimationClip>(const std::string& path, std::string& error)>;

    std::string name;
    std::vector<ParameterDef> parameters;
    std::vector<StateDef> states;
    std::vector<TransitionDef> transitions;  // any-state ones first, then in file order
    int defaultState = 0;

    /// Index of the state or parameter of that name, or -1.
    int findState(std::string_view stateName) const;
    int findParameter(std::string_view parameterName) const;
    /// Every clip the states use, once each.
    std::vector<const AnimationClip*> clips() const;

    /// Reads a controller; clips are loaded through `loadClip` (a clip that fails is logged and
    /// its state holds the rest pose). Null and `error` naming `source` and the key on faults.
    static std::shared_ptr<AnimatorController> read(const nlohmann::json& j, const std::string& name,
                                                    const std::string& source, const ClipLoader& loadClip,
                                                    std::string& error);
};

}  // namespace sl
