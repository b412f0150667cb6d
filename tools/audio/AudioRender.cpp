// stuntline_audio_render: writes sound patches and music loops as WAV files, to listen to them
// outside the game (the renders are made on demand, never kept in the repository).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/MusicGenerator.h"
#include "engine/audio/MusicLoop.h"
#include "engine/audio/SoundPatch.h"
#include "engine/audio/Synthesizer.h"
#include "engine/audio/WavFile.h"

namespace fs = std::filesystem;

namespace {

const char* kUsage =
    "usage: stuntline_audio_render [--content DIR] [--repeat N] PATH OUT.wav\n"
    "       stuntline_audio_render [--content DIR] [--repeat N] --all FOLDER OUTDIR\n"
    "  PATH    a sound path such as sounds/Horn or music/menu\n"
    "  --all   renders every definition in content/FOLDER (e.g. music) to OUTDIR/<name>.wav\n"
    "  --repeat N  writes the clip N times in a row (hear a loop's seam)\n"
    "  --rate HZ   renders patches and music at this sample rate instead of their own\n";

// Copies an in-memory or streamed clip into a PCM buffer, `repeat` times over.
sl::PcmBuffer toPcm(const sl::AudioClip& clip, int repeat) {
    sl::PcmBuffer pcm;
    pcm.channels = clip.channels();
    pcm.sampleRate = clip.sampleRate();
    for (int r = 0; r < repeat; ++r) {
        // A new stream for each pass starts again at the first sample, and the passes are joined
        // without a gap, which is what makes a loop's seam audible.
        auto stream = clip.openStream();
        // read() counts frames, while the buffer counts samples: 4096 stereo frames need 8192
        // values. The last chunk is usually shorter, so only n frames of it are appended.
        std::vector<int16_t> chunk(4096 * size_t(clip.channels()));
        for (int n; (n = stream->read(chunk.data(), 4096)) > 0;)
            pcm.samples.insert(pcm.samples.end(), chunk.begin(),
                               chunk.begin() + n * clip.channels());
    }
    return pcm;
}

// Loads a clip; with a rate, re-renders a patch or music definition at that rate.
std::shared_ptr<sl::AudioClip> load(const std::string& root, const std::string& path, int rate,
                                    std::string& error) {
    nlohmann::json def;
    // A rate of 0 means no override, and the definition is then not even read. A path whose
    // definition cannot be loaded also goes to the ordinary loader, whose outcome and error are
    // the ones returned.
    if (rate <= 0 || !sl::ClipLoader::loadDefinition(root, path, def, error))
        return sl::ClipLoader::load(root, path, error);
    // The "tempo" key alone decides the kind: with it the definition is parsed as a music loop,
    // without it as a sound patch.
    if (def.contains("tempo")) {
        sl::MusicLoop loop;
        if (!sl::MusicLoop::fromJson(def, loop, error)) return nullptr;
        // Set after parsing, to replace the definition's own rate, and before rendering, so the
        // music is generated at the new rate.
        loop.sampleRate = rate;
        return std::make_shared<sl::AudioClip>(path, sl::MusicGenerator::renderPcm(loop), true);
    }
    sl::SoundPatch patch;
    if (!sl::SoundPatch::fromJson(def, patch, error)) return nullptr;
    // The synthesizer and the PCM buffer must be given the same rate; a mismatch would change the
    // pitch and the duration.
    patch.sampleRate = rate;
    return std::make_shared<sl::AudioClip>(
        path, sl::PcmBuffer::fromFloat(sl::Synthesizer::render(patch), 1, rate));
}

// Shared by the single and the --all mode. Returns 0, 3 when the clip does not load or 4 when the
// WAV cannot be written, which main() uses as exit codes.
int renderOne(const std::string& root, const std::string& path, const std::string& out, int repeat,
              int rate) {
    std::string error;
    auto clip = load(root, path, rate, error);
    if (!clip) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return 3;
    }
    if (!sl::WavFile::write(out, toPcm(*clip, repeat), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 4;
    }
    std::printf("%s -> %s (%.2f s)\n", path.c_str(), out.c_str(), clip->length());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = STUNTLINE_DEFAULT_CONTENT;
    int repeat = 1;
    int rate = 0;
    std::vector<std::string> args;
    bool all = false;
    // Options may stand before or after the two positional arguments. atoi() yields 0 for text
    // that is no number, so the limits turn it into 1 repeat or 8000 Hz; a rate of 200000 becomes
    // 96000.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--content" && i + 1 < argc)
            root = argv[++i];
        else if (a == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (a == "--rate" && i + 1 < argc)
            rate = std::clamp(std::atoi(argv[++i]), 8000, 96000);
        else if (a == "--all")
            all = true;
        else if (a == "--help")
            return std::printf("%s", kUsage), 0;
        else
            args.push_back(a);
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    if (!all) return renderOne(root, args[0], args[1], repeat, rate);

    // The error_code overloads report a failure instead of throwing, and an output folder that
    // already exists is not an error.
    std::error_code ec;
    fs::create_directories(args[1], ec);
    std::vector<std::string> names;
    // Looks at the folder itself, not at its subfolders. The stem drops ".json", since renderOne()
    // takes a content path without extension.
    for (const auto& e : fs::directory_iterator(fs::path(root) / args[0], ec))
        if (e.is_regular_file() && e.path().extension() == ".json")
            names.push_back(e.path().stem().string());
    if (ec || names.empty()) {
        std::fprintf(stderr, "%s: no definitions found\n", (fs::path(root) / args[0]).c_str());
        return 3;
    }
    // Directory order is unspecified; sorting keeps the order of the output the same from run to
    // run.
    std::sort(names.begin(), names.end());
    // One bad definition does not stop the others. The last failure becomes the exit code: results
    // 3, 0, 4 give 4.
    int status = 0;
    for (const std::string& n : names)
        if (int s = renderOne(root, args[0] + "/" + n, (fs::path(args[1]) / (n + ".wav")).string(),
                              repeat, rate))
            status = s;
    return status;
}
