/*
 * Turns a JSON clip description into an AnimationClip, or into null and an error naming the source
 * and the key path. Poses, keys and waves are first gathered per bone as authored channels, then
 * sampled at a fixed rate into tracks; explicit tracks, root keys, curves and events are
 * afterwards added to the same clip. That order matters, because the checks for bones or root
 * motion given twice look at what baking has already put in the clip. All readers share one Reader
 * and return false on a fault, which ends the read.
 */
#include "engine/anim/ClipReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

namespace sl {
namespace {

using Json = nlohmann::json;

constexpr float kTwoPi = 6.283185307179586f;
constexpr int kDefaultSampleRate = 30;

enum class Channel { Position, Rotation, Scale };
// The order must match Channel: an index into this array also selects the slot in AuthoredBone and
// is cast to Channel when baking.
constexpr std::array<const char*, 3> kChannelNames = {"position", "rotation", "scale"};
enum class Ease { Linear, Smooth };
enum class Shape { Sine, Lift };

// One channel (e.g. the rotation of "UpperLegL") as authored: keyed values, then waves on top.
struct AuthoredKey {
    float time;
    Vec3 value;
    Ease ease;  // of the segment that ends at this key
};
// Cycles are counted over the whole clip, not per second, and phase is in turns: a sine with phase
// 0.25 starts at its peak. For a rotation channel the amplitude is in the same Euler angles as the
// keys.
struct Wave {
    Vec3 amplitude;
    Shape shape;
    float cycles;
    float phase;
};
// setKey keeps the keys sorted by time with at most one per time, which keyedValue relies on.
// Waves are unordered and add up.
struct AuthoredChannel {
    std::vector<AuthoredKey> keys;
    std::vector<Wave> waves;
};
using AuthoredBone = std::array<AuthoredChannel, 3>;

// Collects the first fault with the file and the key path at fault.
class Reader {
public:
    // Keeps a reference to the caller's error string, which must outlive the reader.
    Reader(std::string source, std::string& error) : source_(std::move(source)), error_(error) {}

    // Returns false so that callers can report and leave in one statement. Only the first message
    // is kept, so the string must be empty when reading starts.
    bool fail(const std::string& where, const std::string& what) {
        if (error_.empty()) error_ = source_ + ": \"" + where + "\": " + what;
        return false;
    }
    bool number(const Json& j, const std::string& where, float& out) {
        if (!j.is_number()) return fail(where, "expected a number");
        double d = j.get<double>();
        if (!std::isfinite(d)) return fail(where, "expected a finite number");
        out = float(d);
        return true;
    }
    bool vec3(const Json& j, const std::string& where, Vec3& out) {
        if (!j.is_array() || j.size() != 3) return fail(where, "expected [x, y, z]");
        for (int i = 0; i < 3; ++i)
            if (!number(j[size_t(i)], where, out[i])) return false;
        return true;
    }
    // A key row [t, x, y, z] with t in [0, length].
    bool keyRow(const Json& j, const std::string& where, float length, float& t, Vec3& v) {
        if (!j.is_array() || j.size() != 4) return fail(where, "expected [time, x, y, z]");
        if (!number(j[0], where, t)) return false;
        if (t < 0 || t > length) return fail(where, "key time outside 0..length");
        for (int i = 0; i < 3; ++i)
            if (!number(j[size_t(i) + 1], where, v[i])) return false;
        return true;
    }

private:
    std::string source_;
    std::string& error_;
};

// x is in turns. At 0.25 both shapes give 1; at 0.75 the sine gives -1 while the lift gives 0, so
// a lift moves only during the first half of each cycle.
float shapeValue(Shape s, float x) {
    float v = std::sin(kTwoPi * x);
    return s == Shape::Lift ? std::max(0.0f, v) : v;
}

// The smooth form has zero slope at both ends, so motion eases out of one key and into the next.
// For s = 0.25 it gives 0.0625 * 2.5 = 0.15625.
float ease(Ease e, float s) { return e == Ease::Smooth ? s * s * (3 - 2 * s) : s; }

// Needs at least one key, sorted by time. Before the first key and after the last the nearest
// value is held. With smooth keys of 0 at 0 s and 10 at 1 s, t = 0.25 gives 1.5625.
Vec3 keyedValue(const std::vector<AuthoredKey>& keys, float t) {
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        // The first key at or after t ends the segment, and that key's ease shapes it.
        if (t > keys[i].time) continue;
        const AuthoredKey& a = keys[i - 1];
        const AuthoredKey& b = keys[i];
        float span = b.time - a.time;
        float s = span > 0 ? (t - a.time) / span : 1.0f;
        return a.value + (b.value - a.value) * ease(b.ease, s);
    }
    return keys.back().value;
}

// Waves are added to the keyed value, or to zero when there are no keys. With 2 cycles, length 1
// and phase 0, t = 0.125 evaluates the shape at 0.25 turns and adds the full amplitude. The length
// must not be zero.
Vec3 channelValue(const AuthoredChannel& c, float t, float length) {
    Vec3 v = c.keys.empty() ? Vec3(0) : keyedValue(c.keys, t);
    for (const Wave& w : c.waves) v += w.amplitude * shapeValue(w.shape, w.cycles * t / length + w.phase);
    return v;
}

// Sets a key at `time` in a channel, replacing one already there (the held pose at 0).
void setKey(AuthoredChannel& c, float time, const Vec3& value, Ease e) {
    // Exact comparison is enough here: equal times in the file convert to equal floats, and the
    // held pose uses exactly 0.
    auto it = std::find_if(c.keys.begin(), c.keys.end(), [&](const AuthoredKey& k) { return k.time == time; });
    if (it != c.keys.end()) {
        *it = {time, value, e};
        return;
    }
    c.keys.push_back({time, value, e});
    // Keys may arrive in any order, so the list is sorted again after each insertion.
    std::stable_sort(c.keys.begin(), c.keys.end(),
                     [](const AuthoredKey& a, const AuthoredKey& b) { return a.time < b.time; });
}

bool readEase(Reader& r, const Json& key, const std::string& where, Ease& out) {
    out = Ease::Smooth;
    if (!key.contains("ease")) return true;
    const Json& e = key["ease"];
    // Comparing JSON with a string is simply false for other types, so a number or null here ends
    // in the error below.
    if (e == "smooth") return true;
    if (e == "linear") {
        out = Ease::Linear;
        return true;
    }
    return r.fail(where + ".ease", "expected \"smooth\" or \"linear\"");
}

// {"Bone": {"position": [..], "rotation": [..], "scale": [..]}, ...} at `time`.
bool readPose(Reader& r, const Json& pose, const std::string& where, float time, Ease e,
              std::map<std::string, AuthoredBone>& bones) {
    if (!pose.is_object()) return r.fail(where, "expected an object of bones");
    for (auto& [bone, channels] : pose.items()) {
        std::string at = where + "." + bone;
        if (!channels.is_object()) return r.fail(at, "expected {\"position\"|\"rotation\"|\"scale\": [x, y, z]}");
        for (auto& [channel, value] : channels.items()) {
            auto it = std::find(kChannelNames.begin(), kChannelNames.end(), channel);
            if (it == kChannelNames.end()) return r.fail(at + "." + channel, "unknown channel");
            Vec3 v;
            if (!r.vec3(value, at + "." + channel, v)) return false;
            // Indexing creates the bone on first mention. A later value for the same channel and
            // time replaces the earlier one together with its ease.
            setKey(bones[bone][size_t(it - kChannelNames.begin())], time, v, e);
        }
    }
    return true;
}

bool readWave(Reader& r, const Json& w, const std::string& where, float& cycles, float& phase,
              Shape& shape) {
    // Defaults are written first, so the outputs are set even when the object names none of these
    // keys. Amplitude is left to the callers, since bone waves take a vector and curves a single
    // number.
    cycles = 1;
    phase = 0;
    shape = Shape::Sine;
    if (w.contains("cycles") && !r.number(w["cycles"], where + ".cycles", cycles)) return false;
    if (w.contains("phase") && !r.number(w["phase"], where + ".phase", phase)) return false;
    if (w.contains("shape")) {
        if (w["shape"] == "lift") shape = Shape::Lift;
        else if (w["shape"] != "sine") return r.fail(where + ".shape", "expected \"sine\" or \"lift\"");
    }
    return true;
}

bool readWaves(Reader& r, const Json& waves, std::map<std::string, AuthoredBone>& bones) {
    if (!waves.is_array()) return r.fail("waves", "expected a list");
    for (size_t i = 0; i < waves.size(); ++i) {
        const Json& w = waves[i];
        std::string at = "waves[" + std::to_string(i) + "]";
        if (!w.is_object() || !w.contains("bone") || !w["bone"].is_string())
            return r.fail(at, "expected {\"bone\": name, \"rotation\"|\"position\"|\"scale\": [x, y, z], ...}");
        Wave wave{};
        if (!readWave(r, w, at, wave.cycles, wave.phase, wave.shape)) return false;
        bool any = false;
        for (size_t c = 0; c < kChannelNames.size(); ++c) {
            if (!w.contains(kChannelNames[c])) continue;
            // One entry may drive several channels with the same timing: wave is copied into each
            // channel, and only its amplitude is overwritten between them.
            if (!r.vec3(w[kChannelNames[c]], at + "." + kChannelNames[c], wave.amplitude)) return false;
            bones[w["bone"].get<std::string>()][c].waves.push_back(wave);
            any = true;
        }
        // Catches an entry whose channel name is missing or misspelled, which would otherwise have
        // no effect.
        if (!any) return r.fail(at, "a wave needs a \"rotation\", \"position\" or \"scale\" amplitude");
    }
    return true;
}

bool readKeys(Reader& r, const Json& keys, float length, std::map<std::string, AuthoredBone>& bones,
              AuthoredChannel& rootPos, AuthoredChannel& rootRot) {
    if (!keys.is_array()) return r.fail("keys", "expected a list");
    for (size_t i = 0; i < keys.size(); ++i) {
        const Json& k = keys[i];
        std::string at = "keys[" + std::to_string(i) + "]";
        float t = 0;
        if (!k.is_object() || !k.contains("time")) return r.fail(at, "expected {\"time\": s, \"pose\": {...}}");
        if (!r.number(k["time"], at + ".time", t)) return false;
        // Time 0 is allowed and overrides the values that "pose" set for the same channels,
        // because the pose is stored as keys at 0.
        if (t < 0 || t > length) return r.fail(at + ".time", "outside 0..length");
        Ease e;
        if (!readEase(r, k, at, e)) return false;
        // One ease covers the whole entry, bones and root alike, and shapes the segments that end
        // at this time.
        if (k.contains("pose") && !readPose(r, k["pose"], at + ".pose", t, e, bones)) return false;
        if (k.contains("root")) {
            const Json& root = k["root"];
            Vec3 v;
            if (!root.is_object()) return r.fail(at + ".root", "expected {\"position\": [..], \"rotation\": [..]}");
            // Root motion goes to channels of its own, apart from the bones, and is baked into the
            // clip's root keys.
            if (root.contains("position")) {
                if (!r.vec3(root["position"], at + ".root.position", v)) return false;
                setKey(rootPos, t, v, e);
            }
            if (root.contains("rotation")) {
                if (!r.vec3(root["rotation"], at + ".root.rotation", v)) return false;
                setKey(rootRot, t, v, e);
            }
        }
    }
    return true;
}

std::vector<float> sampleTimes(float length, int rate) {
    // Rounds up to whole intervals so that samples are no further apart than the rate asks and run
    // from 0 to the clip's end: 1.01 s at 30 gives 31 intervals and 32 times. The small
    // subtraction keeps a product just above a whole number from adding an interval; the minimum
    // of 1 gives even a tiny clip both ends.
    int n = std::max(1, int(std::ceil(length * float(rate) - 1e-4f)));
    std::vector<float> times;
    for (int i = 0; i <= n; ++i) times.push_back(length * float(i) / float(n));
    return times;
}

// Samples authored channels into clip keys: constant channels get one key.
void bake(const AuthoredChannel& c, Channel kind, const std::vector<float>& times, float length,
          std::vector<Vec3Key>* vecOut, std::vector<QuatKey>* quatOut) {
    // With no waves and at most one key the value is the same at every time, so the first sample,
    // at 0, is enough.
    bool constant = c.waves.empty() && c.keys.size() <= 1;
    for (float t : times) {
        Vec3 v = channelValue(c, t, length);
        // Easing and waves work on Euler angles, and only the result becomes a quaternion. The
        // output for the given kind must not be null; the other one is not touched.
        if (kind == Channel::Rotation) quatOut->push_back({t, quatFromEuler(v)});
        else vecOut->push_back({t, v});
        if (constant) break;
    }
}

bool bakeProcedural(Reader& r, const std::map<std::string, AuthoredBone>& bones,
                    const AuthoredChannel& rootPos, const AuthoredChannel& rootRot, int rate,
                    AnimationClip& clip) {
    std::vector<float> times = sampleTimes(clip.length, rate);
    for (auto& [bone, channels] : bones) {
        BoneTrack track;
        track.path = bone;
        for (size_t c = 0; c < channels.size(); ++c) {
            const AuthoredChannel& ch = channels[c];
            // A channel nobody authored leaves its key list in the track empty.
            if (ch.keys.empty() && ch.waves.empty()) continue;
            Channel kind = Channel(c);
            // Rotations start from the rig's frame (zero angles); a moved position or scale
            // needs its own base, or the wave would be added to the origin.
            if (ch.keys.empty() && kind != Channel::Rotation)
                return r.fail("pose." + bone + "." + kChannelNames[c],
                              "a wave on this channel needs a value in \"pose\" or \"keys\"");
            // For a rotation this points at the scale list, but bake then writes only to the
            // quaternion output.
            auto* vec = kind == Channel::Position ? &track.position : &track.scale;
            bake(ch, kind, times, clip.length, vec, &track.rotation);
        }
        clip.tracks.push_back(std::move(track));
    }
    // Copied because the inputs are const and implicit keys may be added below.
    AuthoredChannel pos = rootPos, rot = rootRot;
    // If either root channel has keys, both are written; the one without becomes a single zero
    // key. A first position key of 2 on z at 1 s therefore ramps up from 0 over that second.
    if (!pos.keys.empty() || !rot.keys.empty()) {
        // The root starts where the clip starts: an implicit zero key at time 0.
        if (pos.keys.empty() || pos.keys.front().time > 0) setKey(pos, 0, Vec3(0), Ease::Smooth);
        // The ease given here has no effect, since no segment ends at the first key.
        if (rot.keys.empty() || rot.keys.front().time > 0) setKey(rot, 0, Vec3(0), Ease::Smooth);
        bake(pos, Channel::Position, times, clip.length, &clip.rootPosition, nullptr);
        bake(rot, Channel::Rotation, times, clip.length, nullptr, &clip.rootRotation);
    }
    return true;
}

// Rows are stored as written, without resampling. They may be in any order, and rows with the same
// time are all kept in file order, whereas setKey replaces.
bool readVecKeys(Reader& r, const Json& rows, const std::string& where, float length,
                 std::vector<Vec3Key>& out) {
    if (!rows.is_array() || rows.empty()) return r.fail(where, "expected a list of [time, x, y, z]");
    for (size_t i = 0; i < rows.size(); ++i) {
        Vec3Key k;
        if (!r.keyRow(rows[i], where + "[" + std::to_string(i) + "]", length, k.time, k.value)) return false;
        out.push_back(k);
    }
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return true;
}

bool readQuatKeys(Reader& r, const Json& rows, const std::string& where, float length,
                  std::vector<QuatKey>& out) {
    // Reads the angles through readVecKeys to share its checks and sorting, then converts each
    // key. Unlike a baked rotation, no samples are added between the keys.
    std::vector<Vec3Key> euler;
    if (!readVecKeys(r, rows, where, length, euler)) return false;
    for (auto& k : euler) out.push_back({k.time, quatFromEuler(k.value)});
    return true;
}

bool readTracks(Reader& r, const Json& tracks, AnimationClip& clip) {
    if (!tracks.is_object()) return r.fail("tracks", "expected an object of bone paths");
    for (auto& [path, channels] : tracks.items()) {
        std::string at = "tracks." + path;
        const std::string& bone = path;  // clang before 16 cannot capture a structured binding
        // The clip already holds the baked bones at this point, so a match means the bone was also
        // named in "pose", "keys" or "waves".
        if (std::any_of(clip.tracks.begin(), clip.tracks.end(), [&](auto& t) { return t.path == bone; }))
            return r.fail(at, "bone is animated both by keyframes and by the authored pose");
        if (!channels.is_object()) return r.fail(at, "expected {\"position\"|\"rotation\"|\"scale\": keys}");
        BoneTrack track;
        track.path = path;
        for (auto& [channel, rows] : channels.items()) {
            std::string where = at + "." + channel;
            // The final branch reports the fault and yields false, so an unknown channel leaves
            // through the same check as a bad row.
            bool ok = channel == "position" ? readVecKeys(r, rows, where, clip.length, track.position)
                    : channel == "rotation" ? readQuatKeys(r, rows, where, clip.length, track.rotation)
                    : channel == "scale"    ? readVecKeys(r, rows, where, clip.length, track.scale)
                                            : r.fail(where, "unknown channel");
            if (!ok) return false;
        }
        clip.tracks.push_back(std::move(track));
    }
    return true;
}

bool readRootTrack(Reader& r, const Json& root, AnimationClip& clip) {
    if (!root.is_object()) return r.fail("root", "expected {\"position\": keys, \"rotation\": keys}");
    if (root.contains("position") && !readVecKeys(r, root["position"], "root.position", clip.length, clip.rootPosition))
        return false;
    if (root.contains("rotation") && !readQuatKeys(r, root["rotation"], "root.rotation", clip.length, clip.rootRotation))
        return false;
    return true;
}

// Accepts either a wave, sampled like the baked channels, or a list of keys with or without
// tangents.
bool readCurve(Reader& r, const Json& c, const std::string& where, float length, int rate,
               Curve& out) {
    if (c.is_object() && c.contains("wave")) {
        const Json& w = c["wave"];
        float amplitude = 1, offset = 0, cycles, phase;
        Shape shape;
        if (!w.is_object()) return r.fail(where + ".wave", "expected {\"amplitude\", \"cycles\", \"phase\"}");
        if (!readWave(r, w, where + ".wave", cycles, phase, shape)) return false;
        if (w.contains("amplitude") && !r.number(w["amplitude"], where + ".wave.amplitude", amplitude)) return false;
        if (w.contains("offset") && !r.number(w["offset"], where + ".wave.offset", offset)) return false;
        // The offset is the centre of a sine: amplitude 0.5 with offset 0.5 swings between 0 and
        // 1. A lift with the same numbers stays between 0.5 and 1.
        std::vector<std::pair<float, float>> points;
        for (float t : sampleTimes(length, rate))
            points.push_back({t, offset + amplitude * shapeValue(shape, cycles * t / length + phase)});
        out = Curve::smooth(points);
        return true;
    }
    if (!c.is_array() || c.empty()) return r.fail(where, "expected [[time, value], ...] or {\"wave\": {...}}");
    std::vector<CurveKey> keys;
    for (size_t i = 0; i < c.size(); ++i) {
        const Json& row = c[i];
        std::string at = where + "[" + std::to_string(i) + "]";
        if (!row.is_array() || (row.size() != 2 && row.size() != 4))
            return r.fail(at, "expected [time, value] or [time, value, inTangent, outTangent]");
        CurveKey k;
        if (!r.number(row[0], at, k.time) || !r.number(row[1], at, k.value)) return false;
        if (row.size() == 4 && (!r.number(row[2], at, k.inTangent) || !r.number(row[3], at, k.outTangent)))
            return false;
        keys.push_back(k);
    }
    // The first row decides how the whole list is used: two numbers mean the tangents are left to
    // Curve::smooth, four mean the keys go to the curve with the tangents they hold.
    if (c[0].size() == 2) {
        std::vector<std::pair<float, float>> points;
        for (auto& k : keys) points.push_back({k.time, k.value});
        // Pairs sort by time first, and by value where times are equal.
        std::stable_sort(points.begin(), points.end());
        out = Curve::smooth(points);
    } else {
        out = Curve(std::move(keys));
    }
    return true;
}

// Event times are fractions of the clip, unlike key times, which are seconds: 0.25 in a 2 s clip
// is at 0.5 s.
bool readEvents(Reader& r, const Json& events, AnimationClip& clip) {
    if (!events.is_array()) return r.fail("events", "expected a list");
    for (size_t i = 0; i < events.size(); ++i) {
        const Json& e = events[i];
        std::string at = "events[" + std::to_string(i) + "]";
        ClipEvent ev;
        if (!e.is_object() || !e.contains("time") || !e.contains("handler") || !e["handler"].is_string() ||
            e["handler"].get<std::string>().empty())
            return r.fail(at, "expected {\"time\": normalised, \"handler\": name, \"arg\": optional}");
        if (!r.number(e["time"], at + ".time", ev.normalizedTime)) return false;
        if (ev.normalizedTime < 0 || ev.normalizedTime > 1) return r.fail(at + ".time", "normalised time outside 0..1");
        ev.handler = e["handler"].get<std::string>();
        if (e.contains("arg")) {
            const Json& a = e["arg"];
            // The integer test comes first because is_number() is also true for integers, and 3
            // would otherwise be stored as a float. A null argument counts as none given;
            // booleans, lists and objects are refused.
            if (a.is_number_integer()) ev.arg = a.get<int>();
            else if (a.is_number()) ev.arg = a.get<float>();
            else if (a.is_string()) ev.arg = a.get<std::string>();
            else if (!a.is_null()) return r.fail(at + ".arg", "expected a number or a string");
        }
        clip.events.push_back(std::move(ev));
    }
    // The stable sort keeps events with the same time in file order.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.normalizedTime < b.normalizedTime; });
    return true;
}

bool readClip(Reader& r, const Json& j, AnimationClip& clip) {
    static const char* kKnown[] = {"length", "loop", "sampleRate", "pose", "keys", "waves",
                                   "tracks", "root", "curves", "events", "description"};
    if (!j.is_object()) return r.fail("", "a clip file holds one object");
    // Unknown keys are errors, so a misspelled section fails loudly instead of being skipped.
    // "description" is accepted but not read.
    for (auto& [key, value] : j.items())
        if (std::find(std::begin(kKnown), std::end(kKnown), key) == std::end(kKnown))
            return r.fail(key, "unknown key");
    if (!j.contains("length")) return r.fail("length", "missing");
    if (!r.number(j["length"], "length", clip.length)) return false;
    // Channel and wave sampling divide by the length, so zero must be refused before anything is
    // baked.
    if (clip.length <= 0) return r.fail("length", "must be > 0");
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) return r.fail("loop", "expected true or false");
        clip.loop = j["loop"].get<bool>();
    }
    // The rate applies to baked channels and to wave curves; explicit tracks and keyed curves
    // ignore it.
    int rate = kDefaultSampleRate;
    if (j.contains("sampleRate")) {
        if (!j["sampleRate"].is_number_integer() || j["sampleRate"].get<int>() < 1 || j["sampleRate"].get<int>() > 240)
            return r.fail("sampleRate", "expected an integer in 1..240");
        rate = j["sampleRate"].get<int>();
    }

    // Being a sorted map, it makes the baked tracks come out in order of bone name, whatever the
    // order in the file.
    std::map<std::string, AuthoredBone> bones;
    AuthoredChannel rootPos, rootRot;
    // The pose is read first so that entries in "keys" at time 0 can replace it. Baking has to
    // wait for the waves, which need the keyed values as their base.
    if (j.contains("pose") && !readPose(r, j["pose"], "pose", 0, Ease::Smooth, bones)) return false;
    if (j.contains("keys") && !readKeys(r, j["keys"], clip.length, bones, rootPos, rootRot)) return false;
    if (j.contains("waves") && !readWaves(r, j["waves"], bones)) return false;
    if (!bakeProcedural(r, bones, rootPos, rootRot, rate, clip)) return false;

    if (j.contains("tracks") && !readTracks(r, j["tracks"], clip)) return false;
    if (j.contains("root")) {
        // Only "keys" can have produced root motion so far, because baking is the one step before
        // this that fills the root keys.
        if (clip.hasRootMotion()) return r.fail("root", "root motion is given both by \"keys\" and by \"root\"");
        if (!readRootTrack(r, j["root"], clip)) return false;
    }
    if (j.contains("curves")) {
        if (!j["curves"].is_object()) return r.fail("curves", "expected an object of named curves");
        for (auto& [name, c] : j["curves"].items()) {
            ClipCurve cc{name, {}};
            if (!readCurve(r, c, "curves." + name, clip.length, rate, cc.curve)) return false;
            clip.curves.push_back(std::move(cc));
        }
    }
    if (j.contains("events") && !readEvents(r, j["events"], clip)) return false;
    return true;
}

}  // namespace

std::shared_ptr<AnimationClip> ClipReader::read(const Json& j, const std::string& name,
                                                const std::string& source, std::string& error) {
    // Text left from an earlier call would make Reader::fail drop the new message.
    error.clear();
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    Reader r(source, error);
    // A failed read may leave the clip half filled, so it is discarded here and the caller gets
    // only null and the error.
    if (!readClip(r, j, *clip)) return nullptr;
    return clip;
}

std::shared_ptr<AnimationClip> ClipReader::readFile(const std::string& file, const std::string& name,
                                                    std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot be read";
        return nullptr;
    }
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value
    // that is tested below.
    Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        error = file + ": not valid JSON";
        return nullptr;
    }
    // Passes the file path as the source, so that faults in the content also name the file.
    return read(j, name, file, error);
}

}  // namespace sl
