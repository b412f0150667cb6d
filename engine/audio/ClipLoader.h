#pragma once
// Turns a sound path into a clip: "sounds/Horn" synthesises content/sounds/Horn.json, a file
// with a "tempo" key (content/music/...) generates a music loop, and paths ending in .wav or
// .ogg decode that file (a path without extension also finds <path>.wav or <path>.ogg).
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace sl {

class AudioClip;

class ClipLoader {
  public:
    /// Loads the clip at `path` under `contentRoot`; null with an error naming the file and key.
    static std::shared_ptr<AudioClip> load(const std::string& contentRoot, const std::string& path,
                                           std::string& error);
    /// Reads content/<path>.json with its "base" and "include" links resolved.
    static bool loadDefinition(const std::string& contentRoot, const std::string& path,
                               nlohmann::json& out, std::string& error);
};

}  // namespace sl
