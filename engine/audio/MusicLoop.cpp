/*
 * Turns the JSON definition of a loop into a MusicLoop, stopping at the first problem with its key
 * path in `error`. MusicLoop::fromJson reads the plain settings, then the instruments, then the
 * sections, because a section's parts look up their instrument by name in the list filled just
 * before. Sections are first parsed into a local list, then copied into the loop in play order.
 * The chord and token parsers see one word of text at a time and know nothing of JSON. After a
 * false return the output may be half filled.
 */
#include "engine/audio/MusicLoop.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/audio/JsonFields.h"

namespace sl {
namespace {

using Json = nlohmann::json;

// Semitones from C up to a natural note, or -1 for any other character, lowercase included. The
// table starts at A, so 'E' is index 4 and gives 4, while 'A' gives 9.
int pitchClass(char letter) {
    static constexpr int kClasses[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    return letter >= 'A' && letter <= 'G' ? kClasses[letter - 'A'] : -1;
}

// Bar lines go first, so "x..x|x..x" still has no blanks and gives eight one-character tokens. One
// blank anywhere switches to whole words: "C4 - E4" gives three tokens.
std::vector<std::string> splitTokens(const std::string& pattern) {
    std::string clean;
    for (char c : pattern)
        if (c != '|') clean += c;
    std::vector<std::string> out;
    // Without a blank, "C4" would come out as "C" and "4", so a pattern made of a single long
    // token needs a space beside it.
    if (clean.find_first_of(" \t\n") == std::string::npos) {
        for (char c : clean) out.emplace_back(1, c);
        return out;
    }
    std::istringstream in(clean);
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

bool readInstrument(const Json& j, const std::string& path, MusicInstrument& out,
                    std::string& error) {
    JsonFields f(j, path, error);
    if (!f.ok()) return false;
    // Equal answers mean that both keys are there or neither is.
    if (f.has("patch") == f.has("layer"))
        return f.fail(path,
                      "an instrument needs exactly one of \"layer\" (pitched) or \"patch\" (drum)");
    if (f.has("patch")) {
        out.drum = true;
        if (!SoundPatch::fromJson(f.raw("patch"), out.patch, error, f.child("patch"))) return false;
    } else if (!SoundPatch::layerFromJson(f.raw("layer"), f.child("layer"), out.layer, error)) {
        return false;
    }
    // The && chain stops at the first bad field, so the error tells of that one. Its result is
    // dropped because `f` remembers the failure for the checks below.
    f.integer("octave", out.octave, 0, 8) && f.integer("voicingLow", out.voicingLow, 12, 108) &&
        f.number("gain", out.gain, 0, 16) && f.number("pan", out.pan, -1, 1) &&
        f.number("reverb", out.reverb, 0, 1) && f.number("humanize", out.humanize, 0, 1);
    if (f.ok() && f.has("delay")) {
        JsonFields d(f.raw("delay"), f.child("delay"), error);
        // Feedback stops short of 1, where an echo would no longer fade.
        d.number("beats", out.delayBeats, 0, 16) &&
            d.number("feedback", out.delayFeedback, 0, 0.95f) &&
            d.number("mix", out.delayMix, 0, 1);
        if (!d.finish()) return false;
    }
    f.raw("comment");
    return f.finish();
}

// `loop` must already hold its instruments, as parts are matched against them by name.
bool readSection(const Json& j, const std::string& path, const MusicLoop& loop, MusicSection& out,
                 std::string& error) {
    JsonFields f(j, path, error);
    if (!f.ok()) return false;
    const Json& chords = f.raw("chords");
    if (!chords.is_array() || chords.empty())
        return f.fail(f.child("chords"), "expected a non-empty list of chords");
    for (size_t i = 0; i < chords.size(); ++i) {
        if (!chords[i].is_string()) return f.fail(f.child("chords", i), "expected a chord name");
        std::vector<MusicChord> bar;
        // The added space forces splitTokens into word mode; otherwise "Am" would be read as "A"
        // and "m". An entry such as "Am F" gives two chords that share it.
        for (const std::string& name : splitTokens(chords[i].get<std::string>() + " ")) {
            MusicChord c;
            if (!MusicChord::parse(name, c))
                return f.fail(f.child("chords", i), "unknown chord \"" + name + "\"");
            bar.push_back(c);
        }
        // Reached when the entry holds nothing but blanks or bar lines.
        if (bar.empty()) return f.fail(f.child("chords", i), "empty chord entry");
        out.chords.push_back(std::move(bar));
    }
    // Set before the read, so that one bar per chord entry is the default length.
    out.bars = int(chords.size());
    if (!f.integer("bars", out.bars, 1, 256)) return false;
    const Json& parts = f.raw("parts");
    if (!parts.is_object())
        return f.fail(f.child("parts"), "expected an object of patterns by instrument");
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        const std::string p = f.child("parts") + "." + it.key();
        auto inst = std::find_if(loop.instruments.begin(), loop.instruments.end(),
                                 [&](const MusicInstrument& m) { return m.name == it.key(); });
        if (inst == loop.instruments.end())
            return f.fail(p, "no instrument named \"" + it.key() + "\"");
        MusicPart part;
        // An index stays valid when the loop is copied or moved, which a pointer into the vector
        // would not.
        part.instrument = size_t(inst - loop.instruments.begin());
        std::string pattern;
        if (it.value().is_object()) {
            JsonFields pf(it.value(), p, error);
            pf.string("pattern", pattern) && pf.integer("steps", part.stepsPerToken, 1, 64);
            if (!pf.finish()) return false;
        } else if (it.value().is_string()) {
            pattern = it.value().get<std::string>();
        } else {
            return f.fail(p, "expected a pattern string or {\"pattern\", \"steps\"}");
        }
        for (const std::string& text : splitTokens(pattern)) {
            MusicToken t;
            if (!MusicToken::parse(text, t)) return f.fail(p, "bad token \"" + text + "\"");
            // MusicToken::parse doesn't know the instrument, so pitched tokens on a drum can only
            // be refused here.
            if (inst->drum && t.kind != MusicToken::Rest && t.kind != MusicToken::Hit &&
                t.kind != MusicToken::Hold)
                return f.fail(p, "drum parts take only x, X, o, - and . (got \"" + text + "\")");
            part.steps.push_back(t);
        }
        if (part.steps.empty()) return f.fail(p, "empty pattern");
        out.parts.push_back(std::move(part));
    }
    f.raw("comment");
    return f.finish();
}

}  // namespace

// Reads a root letter, an optional accidental, then a quality that must match the table exactly.
// "F#m7" gives 5 + 1 = 6 and the intervals of "m7". `out` is left alone when the name is unknown.
bool MusicChord::parse(const std::string& name, MusicChord& out) {
    if (name.empty() || pitchClass(name[0]) < 0) return false;
    size_t i = 1;
    int root = pitchClass(name[0]);
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) root += name[i++] == '#' ? 1 : -1;
    static const std::pair<const char*, std::vector<int>> kQualities[] = {
        {"", {0, 4, 7}},          {"m", {0, 3, 7}},          {"7", {0, 4, 7, 10}},
        {"maj7", {0, 4, 7, 11}},  {"m7", {0, 3, 7, 10}},     {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},      {"dim", {0, 3, 6}},        {"5", {0, 7}},
        {"6", {0, 4, 7, 9}},      {"m6", {0, 3, 7, 9}},      {"add9", {0, 4, 7, 14}},
        {"madd9", {0, 3, 7, 14}}, {"m9", {0, 3, 7, 10, 14}}, {"9", {0, 4, 7, 10, 14}},
        {"7sus4", {0, 5, 7, 10}}, {"aug", {0, 4, 8}}};
    // The whole rest of the name is compared, so "m7" can't be taken for "m" and the table order
    // doesn't matter.
    const std::string quality = name.substr(i);
    for (auto& [q, iv] : kQualities)
        if (quality == q) {
            // Wraps roots pushed out of the octave: "Cb" is -1 and becomes 11, "B#" is 12 and
            // becomes 0.
            out.root = (root + 12) % 12;
            out.intervals = iv;
            return true;
        }
    return false;
}

// Degrees 3, 5 and 7 take the first listed interval that the chord contains, or the fallback if it
// has none. The others are fixed steps, whatever the chord.
int MusicChord::degree(int d) const {
    auto find = [&](std::initializer_list<int> options, int fallback) {
        for (int o : options)
            if (std::find(intervals.begin(), intervals.end(), o) != intervals.end()) return o;
        return fallback;
    };
    switch (d) {
        case 0:
            return 0;
        case 2:
            return 2;
        case 3:
            // "sus4" has no 3, 4 or 2, so its third is 5; the bare "5" chord has none of the four
            // and falls back to a major third.
            return find({3, 4, 2, 5}, 4);
        case 4:
            return 5;
        case 5:
            return find({7, 6, 8}, 7);
        case 6:
            return 9;
        case 7:
            // A plain triad has no seventh, so it gets the minor one, 10.
            return find({10, 11}, 10);
        case 8:
            return 12;
        case 9:
            return 14;
        default:
            return 0;
    }
}

bool MusicToken::parse(const std::string& text, MusicToken& out) {
    out = MusicToken{};
    if (text == ".") return true;
    if (text == "-") return out.kind = Hold, true;
    if (text == "x" || text == "X" || text == "o") {
        out.kind = Hit;
        out.velocity = text == "X" ? 1.0f : text == "x" ? 0.8f : 0.45f;
        return true;
    }
    if (text == "a") return out.kind = Arp, out.velocity = 0.8f, true;
    // Octave marks add up, so "5,," is degree 5 with octave -2. "1" is not a degree and fails
    // further down as a note name.
    if (text[0] == 'R' || (text[0] >= '2' && text[0] <= '9')) {
        out.kind = Degree;
        out.value = text[0] == 'R' ? 0 : text[0] - '0';
        out.velocity = 0.8f;
        for (size_t i = 1; i < text.size(); ++i) {
            if (text[i] == '\'')
                ++out.octave;
            else if (text[i] == ',')
                --out.octave;
            else
                return false;
        }
        return true;
    }
    int pc = pitchClass(text[0]);
    if (pc < 0) return false;
    size_t i = 1;
    if (i < text.size() && (text[i] == '#' || text[i] == 'b')) pc += text[i++] == '#' ? 1 : -1;
    // Exactly one digit must be left, which limits octaves to 0..9.
    if (i + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    out.kind = Note;
    // "C4" is (4 + 1) * 12 + 0 = 60. Unlike a chord root, the pitch class isn't wrapped, so "Cb4"
    // is 59, the B just below.
    out.value = (text[i] - '0' + 1) * 12 + pc;
    out.velocity = 0.8f;
    return true;
}

// A section counts once for each time it is played: 2 bars of 4 beats at 4 steps add 32.
int MusicLoop::totalSteps() const {
    int steps = 0;
    for (const MusicSection& s : sections) steps += s.bars * beatsPerBar * stepsPerBeat;
    return steps;
}

// Instruments and sections are appended, so `out` should be a fresh MusicLoop.
bool MusicLoop::fromJson(const Json& j, MusicLoop& out, std::string& error) {
    JsonFields f(j, "", error);
    if (!f.ok()) return false;
    int seed = 1;
    f.number("tempo", out.tempo, 30, 300) && f.integer("beatsPerBar", out.beatsPerBar, 1, 16) &&
        f.integer("stepsPerBeat", out.stepsPerBeat, 1, 8) &&
        f.number("swing", out.swing, 0, 0.75f) && f.integer("transpose", out.transpose, -24, 24) &&
        f.integer("seed", seed, 0, 1 << 30) &&
        f.integer("sampleRate", out.sampleRate, 8000, 96000) &&
        f.number("normalize", out.normalize, 0.05f, 1);
    out.seed = uint64_t(seed);
    if (f.ok() && f.has("reverb")) {
        JsonFields r(f.raw("reverb"), "reverb", error);
        r.number("mix", out.reverbMix, 0, 1) && r.number("size", out.reverbSize, 0, 1) &&
            r.number("damping", out.reverbDamping, 0, 1);
        if (!r.finish()) return false;
    }
    // Catches a failure in the chain of settings above, whose own result was dropped.
    if (!f.ok()) return false;
    const Json& instruments = f.raw("instruments");
    if (!instruments.is_object() || instruments.empty())
        return f.fail("instruments", "expected an object of instruments by name");
    // nlohmann::json keeps object keys sorted, so instrument indices follow the names and not the
    // order in the text.
    for (auto it = instruments.begin(); it != instruments.end(); ++it) {
        MusicInstrument inst;
        inst.name = it.key();
        if (!readInstrument(it.value(), "instruments." + it.key(), inst, error)) return false;
        out.instruments.push_back(std::move(inst));
    }
    const Json& sections = f.raw("sections");
    const Json& order = f.raw("order");
    if (!sections.is_object() || sections.empty())
        return f.fail("sections", "expected an object of sections by name");
    if (!order.is_array() || order.empty())
        return f.fail("order", "expected the list of section names to play");
    // Every section is checked, played or not, so a typo in a spare one still shows.
    std::vector<MusicSection> defined;
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        MusicSection s;
        s.name = it.key();
        if (!readSection(it.value(), "sections." + it.key(), out, s, error)) return false;
        defined.push_back(std::move(s));
    }
    for (size_t i = 0; i < order.size(); ++i) {
        auto s = std::find_if(defined.begin(), defined.end(), [&](const MusicSection& d) {
            // The type check comes first because get<std::string>() throws on other types; a
            // non-string entry thus ends in the same error as an unknown name.
            return order[i].is_string() && d.name == order[i].get<std::string>();
        });
        if (s == defined.end())
            return f.fail("order[" + std::to_string(i) + "]", "expected the name of a section");
        // Copied, not moved, since "order" may name the same section again.
        out.sections.push_back(*s);
    }
    f.raw("comment");
    f.raw("base");
    f.raw("include");
    return f.finish();
}

}  // namespace sl
