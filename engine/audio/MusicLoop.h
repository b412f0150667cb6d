#pragma once
// A generated music loop (content/music/<name>.json): tempo, instruments (synth layers for
// pitched parts, patches for drums), and sections of chords with one step pattern per part,
// played in a given order. The MusicGenerator renders it to a seamless stereo loop.
//
// Pattern tokens, one per step: "." rest, "-" hold the previous note, "x"/"X"/"o" hit (drums:
// normal, accent, ghost; pitched parts: the whole chord), a note name ("C4", "F#3", "Bb5"), a
// chord degree ("R", "2".."9"; "'" raises and "," lowers an octave: "R'", "5,"), or "a" for
// the next note of an upward arpeggio over the chord. Bar lines "|" are ignored; a pattern
// without spaces reads one character per step ("x...x..."). A part is a pattern string, or
// {"pattern": "...", "steps": 2} to make each token last 2 grid steps.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/audio/SoundPatch.h"

namespace sl {

struct MusicChord {
    int root = 0;                // pitch class, C = 0
    std::vector<int> intervals;  // semitones above the root, ascending, root (0) first
    /// Parses "Am", "F#7", "Bbmaj7", "Dsus4", "E5", ...; false when unknown.
    static bool parse(const std::string& name, MusicChord& out);
    /// Semitones above the root of a degree: 3, 5 and 7 follow the chord's quality.
    int degree(int d) const;
};

struct MusicToken {
    enum Kind { Rest, Hold, Hit, Note, Degree, Arp } kind = Rest;
    int value = 0;   // MIDI note (Note) or degree number (Degree)
    int octave = 0;  // octave marks on a degree
    float velocity = 1;
    /// Parses one token; false when it is not a valid token.
    static bool parse(const std::string& text, MusicToken& out);
};

struct MusicInstrument {
    std::string name;
    bool drum = false;  // drums play a rendered patch; others play `layer` at each note
    SoundLayer layer;
    SoundPatch patch;
    int octave = 3;       // octave of degree 0 ("R") for degree and arpeggio tokens
    int voicingLow = 55;  // lowest MIDI note of chord hits (close voicing above it)
    float gain = 1;
    float pan = 0;           // -1 left .. +1 right
    float reverb = 0;        // send level to the shared reverb
    float humanize = 0.05f;  // random velocity spread
    float delayBeats = 0;    // ping-pong echo, in beats; 0 = none
    float delayFeedback = 0.3f;
    float delayMix = 0.3f;
};

struct MusicPart {
    size_t instrument = 0;  // index into MusicLoop::instruments
    int stepsPerToken = 1;  // grid steps each token lasts (2 writes a melody in eighths)
    std::vector<MusicToken> steps;
};

struct MusicSection {
    std::string name;
    int bars = 1;
    std::vector<std::vector<MusicChord>> chords;  // per chord entry; an entry may split its bar
    std::vector<MusicPart> parts;
};

struct MusicLoop {
    float tempo = 120;
    int beatsPerBar = 4;
    int stepsPerBeat = 4;
    float swing = 0;  // delay of every second step, as a fraction of a step
    int transpose = 0;
    uint64_t seed = 1;
    int sampleRate = 44100;
    float normalize = 0.89f;  // peak level of the finished loop
    float reverbMix = 0.2f;
    float reverbSize = 0.75f;
    float reverbDamping = 0.4f;
    std::vector<MusicInstrument> instruments;
    std::vector<MusicSection> sections;  // in play order

    /// Reads a loop definition; false with the offending key in `error`.
    static bool fromJson(const nlohmann::json& json, MusicLoop& out, std::string& error);
    float stepSeconds() const { return 60.0f / tempo / float(stepsPerBeat); }
    int totalSteps() const;
    /// Length of the loop in seconds.
    float seconds() const { return float(totalSteps()) * stepSeconds(); }
};

}  // namespace sl
