#pragma once
// Builds an AnimationClip from its JSON content file. A clip is either keyframed ("tracks") or
// authored procedurally from compact parameters — a held pose, keyed poses with easing and
// periodic waves added on top — which are sampled into keys here, at load. See docs/anim.md.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"

namespace sl {

class ClipReader {
public:
    /// The clip described by `j`, named `name`; null and `error` (naming `source` and the key
    /// at fault) when the description is broken.
    static std::shared_ptr<AnimationClip> read(const nlohmann::json& j, const std::string& name,
                                               const std::string& source, std::string& error);
    /// Reads and parses a clip file; null and `error` when missing or broken.
    static std::shared_ptr<AnimationClip> readFile(const std::string& file,
                                                   const std::string& name, std::string& error);
};

}  // namespace sl
