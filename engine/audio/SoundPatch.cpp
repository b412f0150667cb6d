/*
 * Reads sound patches and single layers from JSON into plain structs, checking ranges on the way,
 * and works out a patch's length from its layers. Each object gets its own JsonFields reader;
 * nested readers receive the path of their key and the same `error` string, so a message can name
 * the exact spot. On failure the output may be half filled, so use it only after a true result.
 */
#include "engine/audio/SoundPatch.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/audio/JsonFields.h"

namespace sl {
namespace {

using Json = nlohmann::json;

// `exponential` goes in as the default and comes out as the parsed choice; a wrong word leaves it
// unchanged.
bool readCurve(JsonFields& f, bool& exponential) {
    std::string curve = exponential ? "exp" : "linear";
    if (!f.string("curve", curve)) return false;
    if (curve != "exp" && curve != "linear")
        return f.fail(f.child("curve"), "expected \"exp\" or \"linear\"");
    exponential = curve == "exp";
    return true;
}

bool readSweep(const Json& j, const std::string& path, float maxValue, SweepDef& out,
               std::string& error) {
    JsonFields f(j, path, error);
    if (!f.ok()) return false;
    out.active = true;
    if (!f.has("to")) return f.fail(path, "a sweep needs \"to\"");
    // The chain stops at the first reader that returns false; its own value is dropped and
    // finish() reports the outcome.
    f.number("to", out.to, 0, maxValue) && f.number("time", out.time, 0, 600) &&
        f.number("delay", out.delay, 0, 600) && readCurve(f, out.exponential);
    return f.finish();
}

bool readLfo(const Json& j, const std::string& path, float maxDepth, LfoDef& out,
             std::string& error) {
    JsonFields f(j, path, error);
    if (!f.ok()) return false;
    std::string shape = "sine";
    f.number("rate", out.rate, 0, 200) && f.number("depth", out.depth, 0, maxDepth) &&
        f.string("shape", shape);
    // parseWave() accepts pink and brown, but lfoValue() in the synthesiser has no case for them
    // and would play a sine, so they are refused here.
    if (f.ok() &&
        (!parseWave(shape, out.shape) || out.shape == Wave::Pink || out.shape == Wave::Brown))
        return f.fail(f.child("shape"), "unknown LFO shape \"" + shape + "\"");
    return f.finish();
}

bool readEnvelope(const Json& j, const std::string& path, EnvelopeDef& out, std::string& error) {
    JsonFields f(j, path, error);
    if (!f.ok()) return false;
    f.number("attack", out.attack, 0, 60) && f.number("decay", out.decay, 0, 60) &&
        f.number("sustain", out.sustain, 0, 1) && f.number("release", out.release, 0, 60) &&
        readCurve(f, out.exponential);
    return f.finish();
}

bool readFilters(const Json& j, const std::string& path, std::vector<FilterDef>& out,
                 std::string& error) {
    if (!j.is_array()) {
        // A message set earlier is kept, so the first problem is the one reported.
        if (error.empty()) error = path + ": expected a list of filters";
        return false;
    }
    // The list replaces what `out` held; if an entry fails, those before it stay in `out`.
    out.clear();
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string p = path + "[" + std::to_string(i) + "]";
        JsonFields f(j[i], p, error);
        if (!f.ok()) return false;
        FilterDef def;
        std::string type = "lowpass";
        f.string("type", type);
        if (type == "lowpass")
            def.type = FilterType::LowPass;
        else if (type == "highpass")
            def.type = FilterType::HighPass;
        else if (type == "bandpass")
            def.type = FilterType::BandPass;
        else
            return f.fail(f.child("type"), "expected lowpass, highpass or bandpass");
        f.number("cutoff", def.cutoff, 10, 24000) && f.number("q", def.q, 0.05f, 40);
        if (f.ok() && f.has("sweep"))
            readSweep(f.raw("sweep"), f.child("sweep"), 24000, def.sweep, error);
        if (!f.finish()) return false;
        out.push_back(def);
    }
    return true;
}

bool readRepeat(const Json& j, const std::string& path, RepeatDef& out, std::string& error) {
    JsonFields f(j, path, error);
    if (!f.ok()) return false;
    // A pitchJitter of 4 octaves scales a copy by 1/16 to 16, and a gainJitter of at most 1 keeps
    // its gain from going negative.
    f.integer("count", out.count, 1, 512) && f.number("every", out.every, 0, 60) &&
        f.number("spread", out.spread, 0, 60) && f.number("pitchJitter", out.pitchJitter, 0, 4) &&
        f.number("gainJitter", out.gainJitter, 0, 1);
    return f.finish();
}

}  // namespace

bool SoundPatch::layerFromJson(const Json& j, const std::string& path, SoundLayer& out,
                               std::string& error) {
    JsonFields f(j, path, error);
    if (!f.ok()) return false;
    std::string wave = "sine";
    f.string("wave", wave);
    if (f.ok() && !parseWave(wave, out.wave))
        return f.fail(f.child("wave"), "unknown wave \"" + wave + "\"");
    // Length starts at 0 here, so the default of -1, which runs the layer to the end, cannot be
    // written out in a patch.
    f.number("freq", out.freq, 0, 24000) && f.number("pulseWidth", out.pulseWidth, 0.01f, 0.99f) &&
        f.number("phase", out.phase, 0, 1) && f.number("start", out.start, 0, 600) &&
        f.number("length", out.length, 0, 600) && f.number("gain", out.gain, 0, 16) &&
        f.number("drive", out.drive, 0, 50) && f.integer("unison", out.unison, 1, 8) &&
        f.number("detune", out.detune, 0, 1200);
    if (f.ok() && f.has("sweep"))
        readSweep(f.raw("sweep"), f.child("sweep"), 24000, out.sweep, error);
    // Vibrato depth is in semitones, hence the limit of 48, four octaves; tremolo depth is a gain
    // fraction, and above 1 the gain would turn negative.
    if (f.ok() && f.has("vibrato"))
        readLfo(f.raw("vibrato"), f.child("vibrato"), 48, out.vibrato, error);
    if (f.ok() && f.has("tremolo"))
        readLfo(f.raw("tremolo"), f.child("tremolo"), 1, out.tremolo, error);
    if (f.ok() && f.has("env")) readEnvelope(f.raw("env"), f.child("env"), out.env, error);
    if (f.ok() && f.has("filters"))
        readFilters(f.raw("filters"), f.child("filters"), out.filters, error);
    if (f.ok() && f.has("repeat"))
        readRepeat(f.raw("repeat"), f.child("repeat"), out.repeat, error);
    if (f.ok() && f.has("harmonics")) {
        const Json& h = f.raw("harmonics");
        // Oscillator::next() loops over the partials for each sample, so this limit bounds the
        // cost of a voice.
        if (!h.is_array() || h.size() > 64)
            return f.fail(f.child("harmonics"), "expected a list of up to 64 numbers");
        out.harmonics.clear();
        for (const Json& a : h) {
            if (!a.is_number()) return f.fail(f.child("harmonics"), "expected numbers");
            out.harmonics.push_back(a.get<float>());
        }
    }
    return f.finish();
}

bool SoundPatch::fromJson(const Json& j, SoundPatch& out, std::string& error,
                          const std::string& path) {
    JsonFields f(j, path, error);
    if (!f.ok()) return false;
    int seed = 1;
    f.number("duration", out.duration, 0.001f, 600) &&
        f.integer("sampleRate", out.sampleRate, 8000, 96000) && f.boolean("loop", out.loop) &&
        f.number("loopCrossfade", out.loopCrossfade, 0, 10) &&
        f.integer("seed", seed, 0, 1 << 30) && f.number("gain", out.gain, 0, 16) &&
        f.number("pitch", out.pitch, 0.05f, 20) && f.number("normalize", out.normalize, 0, 1) &&
        f.number("drive", out.drive, 0, 50);
    out.seed = uint64_t(seed);
    if (f.ok() && f.has("filters"))
        readFilters(f.raw("filters"), f.child("filters"), out.filters, error);
    if (f.ok()) {
        const Json& layers = f.raw("layers");
        if (!layers.is_array() || layers.empty())
            return f.fail(f.child("layers"), "expected a non-empty list of layers");
        // Start from default layers, so nothing from an earlier read into `out` survives.
        out.layers.assign(layers.size(), SoundLayer{});
        for (size_t i = 0; i < layers.size() && f.ok(); ++i)
            layerFromJson(layers[i], f.child("layers", i), out.layers[i], error);
    }
    f.raw("base");  // resolved by the loader before parsing
    f.raw("comment");
    return f.finish();
}

float SoundPatch::naturalDuration() const {
    float end = 0;
    for (const SoundLayer& l : layers) {
        // An open-ended layer adds no length of its own, since its end depends on the duration
        // being computed.
        const float len = l.length < 0 ? 0 : l.length;
        // Counts the full random spread as the worst case: start 0.5, length 1, count 4, every
        // 0.25 and spread 0.1 end at 0.5 + 1 + 0.75 + 0.1 = 2.35 s.
        const float copies = float(l.repeat.count - 1) * l.repeat.every + l.repeat.spread;
        end = std::max(end, l.start + len + copies);
    }
    // Nothing but open-ended layers from time 0 gives no end, so use one second.
    return end > 0 ? end : 1.0f;
}

}  // namespace sl
