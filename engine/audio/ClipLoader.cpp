#include "engine/audio/ClipLoader.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MusicGenerator.h"
#include "engine/audio/MusicLoop.h"
#include "engine/audio/SoundPatch.h"
#include "engine/audio/Synthesizer.h"
#include "engine/audio/VorbisDecoder.h"
#include "engine/audio/WavFile.h"

namespace sl {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Ogg files longer than this are decoded while they play instead of up front.
constexpr float kStreamOggAbove = 12.0f;

std::string contentFile(const std::string& root, const std::string& relative) {
    return (fs::path(root) / relative).string();
}

bool endsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

// Content paths come from content files: keep them inside the content root.
bool safeRelative(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
    for (const auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

bool readBytes(const std::string& file, std::vector<uint8_t>& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Reads content/<path>.json and applies "base" (a patch or loop it starts from, overridden key
// by key) and "include" (files whose "instruments" it shares).
bool loadDefinitionAt(const std::string& root, const std::string& path, Json& out, std::string& error,
                      int depth) {
    const std::string file = contentFile(root, path + ".json");
    if (depth > 8) {
        error = file + ": \"base\" chain deeper than 8 (a cycle?)";
        return false;
    }
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot open";
        return false;
    }
    Json j = Json::parse(in, nullptr, false, true);
    if (j.is_discarded() || !j.is_object()) {
        error = file + ": not a JSON object";
        return false;
    }
    auto linked = [&](const char* key, const Json& ref, Json& into) {
        if (!ref.is_string() || !safeRelative(ref.get<std::string>())) {
            error = file + ": " + key + ": expected a content path";
            return false;
        }
        return loadDefinitionAt(root, ref.get<std::string>(), into, error, depth + 1);
    };
    if (j.contains("base")) {
        Json base;
        if (!linked("base", j["base"], base)) return false;
        j.erase("base");
        base.merge_patch(j);
        j = std::move(base);
    }
    if (j.contains("include")) {
        const Json includes = j["include"];
        if (!includes.is_array()) {
            error = file + ": include: expected a list of content paths";
            return false;
        }
        for (const Json& ref : includes) {
            Json shared;
            if (!linked("include", ref, shared)) return false;
            if (shared.contains("instruments") && shared["instruments"].is_object())
                for (auto it = shared["instruments"].begin(); it != shared["instruments"].end(); ++it)
                    if (!j["instruments"].contains(it.key())) j["instruments"][it.key()] = it.value();
        }
        j.erase("include");
    }
    out = std::move(j);
    return true;
}

std::shared_ptr<AudioClip> loadDecoded(const std::string& root, const std::string& path, std::string& error) {
    const std::string file = contentFile(root, path);
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    if (!readBytes(file, *bytes)) {
        error = file + ": cannot open";
        return nullptr;
    }
    if (endsWith(path, ".ogg")) {
        auto clip = VorbisDecoder::load(path, bytes, kStreamOggAbove, error);
        if (!clip) error = file + ": " + error;
        return clip;
    }
    PcmBuffer pcm;
    if (!WavFile::decode(*bytes, pcm, error)) {
        error = file + ": " + error;
        return nullptr;
    }
    return std::make_shared<AudioClip>(path, std::move(pcm));
}

}  // namespace

std::shared_ptr<AudioClip> ClipLoader::load(const std::string& root, const std::string& path,
                                            std::string& error) {
    if (!safeRelative(path)) {
        error = "sound path \"" + path + "\" must be relative to the content root";
        return nullptr;
    }
    if (endsWith(path, ".wav") || endsWith(path, ".ogg")) return loadDecoded(root, path, error);
    if (!fs::exists(contentFile(root, path + ".json"))) {
        for (const char* ext : {".wav", ".ogg"})
            if (fs::exists(contentFile(root, path + ext))) return loadDecoded(root, path + ext, error);
        error = contentFile(root, path) + ": no sound (looked for .json, .wav and .ogg)";
        return nullptr;
    }
    Json def;
    if (!loadDefinitionAt(root, path, def, error, 0)) return nullptr;
    const std::string file = contentFile(root, path + ".json");
    if (def.contains("tempo")) {
        MusicLoop loop;
        if (!MusicLoop::fromJson(def, loop, error)) {
            error = file + ": " + error;
            return nullptr;
        }
        return std::make_shared<AudioClip>(path, MusicGenerator::renderPcm(loop), true);
    }
    SoundPatch patch;
    if (!SoundPatch::fromJson(def, patch, error)) {
        error = file + ": " + error;
        return nullptr;
    }
    return std::make_shared<AudioClip>(path, PcmBuffer::fromFloat(Synthesizer::render(patch), 1,
                                                                   patch.sampleRate));
}


bool ClipLoader::loadDefinition(const std::string& root, const std::string& path, Json& out,
                                std::string& error) {
    if (!safeRelative(path)) {
        error = "sound path \"" + path + "\" must be relative to the content root";
        return false;
    }
    return loadDefinitionAt(root, path, out, error, 0);
}

}  // namespace sl
