/*
 * Turns a content path into a clip, or into null with the reason in `error`. Recorded files and
 * synthesised patches are handled inside the load call, on the caller's thread. A definition with
 * a tempo only yields a clip that knows its length; its samples are rendered by a worker once a
 * stream is opened. Those renders sit in a process-wide cache of weak pointers, so equal
 * definitions share one buffer while something still holds it. Definitions are resolved
 * recursively through their links before any field is interpreted.
 */
#include "engine/audio/ClipLoader.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"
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

// A loop's samples, rendered on a worker thread when a voice first plays it: a loop that is
// loaded but never heard (a headless run, a scene's default music replaced before it plays)
// costs no memory and no time. Engines in one process share the result while any of them
// holds the clip.
class MusicRender {
  public:
    explicit MusicRender(MusicLoop loop) : loop_(std::move(loop)) {}
    // The worker's lambda uses `this` and reads loop_, so the object must not go away while a
    // render runs. A render that was never begun leaves pcm_ invalid and there is nothing to wait
    // for.
    ~MusicRender() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (pcm_.valid()) pcm_.wait();
    }
    /// Starts the render if nothing has yet.
    void begin() {
        // Streams on different threads may share this object. The lock lets just one of them
        // launch the worker; after that pcm_ is not assigned again, so ready() and get() read it
        // without the lock.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!pcm_.valid())
            pcm_ = std::async(std::launch::async, [this] { return MusicGenerator::renderPcm(loop_); }).share();
    }
    bool ready() {
        begin();
        // A zero timeout polls the state without blocking.
        return pcm_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    /// The samples, waiting for the render if it is still running.
    const PcmBuffer& get() {
        begin();
        // If the render threw, get() rethrows that exception here, in the reader.
        return pcm_.get();
    }

  private:
    const MusicLoop loop_;
    std::mutex mutex_;
    std::shared_future<PcmBuffer> pcm_;
};

// Reads a loop that may still be rendering. Devices ask ready() first and queue nothing until
// it is, so the main thread never waits for the render; read() waits when called anyway.
class PendingPcmStream : public AudioStream {
  public:
    PendingPcmStream(std::shared_ptr<MusicRender> music, int64_t frames)
        : music_(std::move(music)), frames_(frames) {
        // Opening a stream is what starts the render; loading the clip does not.
        music_->begin();
    }
    bool ready() const override { return music_->ready(); }
    int read(int16_t* out, int frames) override {
        const PcmBuffer& p = music_->get();
        // Positions count frames, not samples, so offsets are multiplied by the channel count. At
        // the end n is 0 and stays 0 until a seek; this stream does not wrap by itself.
        const int n = int(std::min<int64_t>(frames, p.frames() - pos_));
        if (n <= 0) return 0;
        std::copy_n(p.samples.data() + pos_ * p.channels, size_t(n) * size_t(p.channels), out);
        pos_ += n;
        return n;
    }
    bool seek(int64_t frame) override {
        // Clamps against the length given at construction rather than the buffer's, so seeking
        // never waits for the render. Both lengths come from MusicGenerator::frameCount. Seeking
        // to frames_ itself is allowed and makes the next read return 0.
        pos_ = std::clamp<int64_t>(frame, 0, frames_);
        return true;
    }

  private:
    std::shared_ptr<MusicRender> music_;
    int64_t frames_;
    int64_t pos_ = 0;
};

std::shared_ptr<MusicRender> renderedMusic(const Json& def, const MusicLoop& loop) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<MusicRender>> cache;
    // The key is the resolved definition, not the path: two files that resolve to the same content
    // share a render. Json objects keep their keys sorted, so key order in the files makes no
    // difference.
    const std::string key = def.dump();
    std::lock_guard<std::mutex> lock(mutex);
    // On a miss, operator[] leaves an empty entry behind, which is filled just below under the
    // same lock.
    if (auto hit = cache[key].lock()) return hit;
    auto music = std::make_shared<MusicRender>(loop);
    cache[key] = music;
    // Expired entries are swept on each miss, so the map does not grow with every loop ever
    // loaded. The new entry survives because `music` still holds it.
    for (auto it = cache.begin(); it != cache.end();)
        it = it->second.expired() ? cache.erase(it) : std::next(it);
    return music;
}

std::string contentFile(const std::string& root, const std::string& relative) {
    return (fs::path(root) / relative).string();
}

// Ignores case in `s` only, so `suffix` must be given in lower case. The cast matters because
// tolower is undefined for negative char values.
bool endsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i])
            return false;
    return true;
}

// Content paths come from content files: keep them inside the content root.
bool safeRelative(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
    // Compares whole path components: "a/../b" is refused although it would stay inside the root,
    // while "a..b" passes.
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
bool loadDefinitionAt(const std::string& root, const std::string& path, Json& out,
                      std::string& error, int depth) {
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
    // Parses without exceptions, giving a discarded value on bad syntax, and accepts comments in
    // the file.
    Json j = Json::parse(in, nullptr, false, true);
    if (j.is_discarded() || !j.is_object()) {
        error = file + ": not a JSON object";
        return false;
    }
    // Links are relative to the content root, not to the referring file. Bases and includes both
    // add to the depth, and an error from a nested file is passed up unchanged.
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
        // Merge patch rules: nested objects merge key by key, arrays are replaced whole, and a
        // null in `j` deletes the base's key. "base" is erased first so that it does not reappear
        // in the result.
        base.merge_patch(j);
        j = std::move(base);
    }
    if (j.contains("include")) {
        const Json includes = j["include"];
        if (!includes.is_array()) {
            error = file + ": include: expected a list of content paths";
            return false;
        }
        // Runs after the base merge, so the file's own and inherited instruments win over included
        // ones, and an earlier include wins over a later one. Everything else in an included file
        // is ignored.
        for (const Json& ref : includes) {
            Json shared;
            if (!linked("include", ref, shared)) return false;
            if (shared.contains("instruments") && shared["instruments"].is_object())
                for (auto it = shared["instruments"].begin(); it != shared["instruments"].end();
                     ++it)
                    if (!j["instruments"].contains(it.key()))
                        j["instruments"][it.key()] = it.value();
        }
        j.erase("include");
    }
    out = std::move(j);
    return true;
}

std::shared_ptr<AudioClip> loadDecoded(const std::string& root, const std::string& path,
                                       std::string& error) {
    const std::string file = contentFile(root, path);
    // Held by shared pointer so the Ogg decoder can keep the compressed bytes beyond this call
    // when it decodes during playback.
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
    // A definition takes precedence over a recording of the same name, then .wav over .ogg.
    if (!fs::exists(contentFile(root, path + ".json"))) {
        for (const char* ext : {".wav", ".ogg"})
            if (fs::exists(contentFile(root, path + ext)))
                return loadDecoded(root, path + ext, error);
        error = contentFile(root, path) + ": no sound (looked for .json, .wav and .ogg)";
        return nullptr;
    }
    Json def;
    if (!loadDefinitionAt(root, path, def, error, 0)) return nullptr;
    const std::string file = contentFile(root, path + ".json");
    // Tested on the merged definition, so a file without its own "tempo" still counts as music
    // when its base has one.
    if (def.contains("tempo")) {
        MusicLoop loop;
        if (!MusicLoop::fromJson(def, loop, error)) {
            error = file + ": " + error;
            return nullptr;
        }
        auto pcm = renderedMusic(def, loop);
        const int64_t frames = MusicGenerator::frameCount(loop);
        // The factory makes a new stream per call, each with its own position over the shared
        // samples. Capturing `pcm` keeps the cache entry alive as long as the factory exists. The
        // 2 must match the stereo output of renderPcm.
        return std::make_shared<AudioClip>(path, 2, loop.sampleRate, frames, [pcm, frames] {
            return std::make_unique<PendingPcmStream>(pcm, frames);
        });
    }
    SoundPatch patch;
    if (!SoundPatch::fromJson(def, patch, error)) {
        error = file + ": " + error;
        return nullptr;
    }
    return std::make_shared<AudioClip>(
        path, PcmBuffer::fromFloat(Synthesizer::render(patch), 1, patch.sampleRate));
}

bool ClipLoader::loadDefinition(const std::string& root, const std::string& path, Json& out,
                                std::string& error) {
    // loadDefinitionAt checks the links it follows but not the path it is handed, so each public
    // entry point has to check that first.
    if (!safeRelative(path)) {
        error = "sound path \"" + path + "\" must be relative to the content root";
        return false;
    }
    return loadDefinitionAt(root, path, out, error, 0);
}

}  // namespace sl
