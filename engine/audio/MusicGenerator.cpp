/*
 * Renders a music loop to stereo so that its end runs into its start. Sections and their token
 * patterns are first flattened into timed note events. mixLoop then renders each event, adds it to
 * the master or to its instrument's echo bus, and runs echo and reverb over the loop twice so
 * their tails cross the seam. The two public renderers share that mix and differ only in output
 * format; both must apply the returned scale.
 */
#include "engine/audio/MusicGenerator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/audio/DcTrim.h"
#include "engine/audio/MusicLoop.h"
#include "engine/audio/Reverb.h"
#include "engine/audio/SynthRandom.h"
#include "engine/audio/Synthesizer.h"

namespace sl {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kZeroSearchSeconds = 0.02f;  // how far the loop's start may move to a quiet frame

// Steps count from the start of the whole loop, not of the section. `steps` can still grow after
// the event is stored, when holds follow it.
struct NoteEvent {
    size_t instrument;
    int startStep;
    int steps;
    std::vector<int> notes;  // MIDI; empty for drum hits
    float velocity;
};

// Tells whether rendering the layer draws random numbers. Such notes must be rendered anew each
// time, others can come from the cache. A noise-shaped vibrato or tremolo counts only when its
// depth is above zero.
bool usesNoise(const SoundLayer& l) {
    const bool noiseWave = l.wave == Wave::Noise || l.wave == Wave::Pink || l.wave == Wave::Brown;
    return noiseWave || (l.vibrato.depth > 0 && l.vibrato.shape == Wave::Noise) ||
           (l.tremolo.depth > 0 && l.tremolo.shape == Wave::Noise);
}

float midiToHz(int midi) {
    // Note 69 is 440 Hz and each 12 notes double it: 81 gives 880 Hz, 57 gives 220 Hz.
    return 440.0f * std::exp2(float(midi - 69) / 12.0f);
}

// `step` counts from the section's start. The chord list repeats over the bars, and a bar's chords
// share it evenly: with 16 steps and two chords, step 7 gives 7 * 2 / 16 = 0 and step 8 gives 1.
// Neither the chord list nor a bar's entry may be empty.
const MusicChord& chordAt(const MusicSection& s, int step, int stepsPerBar) {
    const int bar = step / stepsPerBar;
    const auto& entry = s.chords[size_t(bar) % s.chords.size()];
    const int within = step % stepsPerBar;
    return entry[size_t(within * int(entry.size()) / stepsPerBar)];
}

// Close voicing of the chord in the octave above `low`: neighbouring chords share notes and
// move by small steps, the way a keyboard player would hold them.
std::vector<int> voiceChord(const MusicChord& c, int low, int transpose) {
    std::vector<int> notes;
    for (int iv : c.intervals) {
        // Adding 120 keeps the remainder non-negative for downward transposes. With low = 55, a
        // chord on root 0 with intervals 0, 4, 7 gives 60, 64 and 55, which sort to 55, 60, 64.
        const int pc = (c.root + iv + transpose + 120) % 12;
        notes.push_back(low + (pc - low % 12 + 12) % 12);
    }
    std::sort(notes.begin(), notes.end());
    // Intervals an octave apart fold onto the same key, which should sound once.
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
    return notes;
}

std::vector<NoteEvent> collectEvents(const MusicLoop& loop) {
    std::vector<NoteEvent> events;
    const int stepsPerBar = loop.beatsPerBar * loop.stepsPerBeat;
    int sectionStart = 0;
    for (const MusicSection& section : loop.sections) {
        const int sectionSteps = section.bars * stepsPerBar;
        for (const MusicPart& part : section.parts) {
            const MusicInstrument& inst = loop.instruments[part.instrument];
            // An index rather than a pointer, since push_back may move the events. It is reset per
            // part and section, so a hold cannot reach back across either.
            long open = -1;  // event a "-" extends
            int arpIndex = 0;
            const MusicChord* arpChord = nullptr;
            const int span = part.stepsPerToken;
            for (int s = 0, i = 0; s < sectionSteps; s += span, ++i) {
                // The pattern repeats until the section is full and starts from its first token
                // again in the next section.
                const MusicToken& tok = part.steps[size_t(i) % part.steps.size()];
                const MusicChord& chord = chordAt(section, s, stepsPerBar);
                const int base = 12 * (inst.octave + 1) + chord.root + loop.transpose;
                // The last token is cut at the section's end: with a span of 4 in 14 steps, the
                // one at step 12 lasts 2.
                const int steps = std::min(span, sectionSteps - s);
                NoteEvent e{part.instrument, sectionStart + s, steps, {}, tok.velocity};
                switch (tok.kind) {
                    case MusicToken::Rest:
                        open = -1;
                        // This continues the step loop, skipping the push_back below, so rests and
                        // holds create no event.
                        continue;
                    case MusicToken::Hold:
                        // Lengthens the earlier note at its original pitch, even if the chord has
                        // changed since. After a rest it does nothing.
                        if (open >= 0) events[size_t(open)].steps += steps;
                        continue;
                    case MusicToken::Hit:
                        if (!inst.drum)
                            e.notes = voiceChord(chord, inst.voicingLow, loop.transpose);
                        break;
                    case MusicToken::Note:
                        e.notes = {tok.value + loop.transpose};
                        break;
                    case MusicToken::Degree:
                        e.notes = {base + chord.degree(tok.value) + 12 * tok.octave};
                        break;
                    case MusicToken::Arp: {
                        // Chords are compared by address, so the figure restarts when another
                        // chord entry begins but runs on across bars while the same entry repeats.
                        if (arpChord != &chord) arpIndex = 0, arpChord = &chord;
                        const int n = int(chord.intervals.size());
                        const int i = arpIndex++ % (2 * n);
                        // Climbs the chord, then again an octave higher: intervals 0, 4, 7 give 0,
                        // 4, 7, 12, 16, 19 and start over.
                        e.notes = {base + chord.intervals[size_t(i % n)] + 12 * (i / n)};
                        break;
                    }
                }
                events.push_back(std::move(e));
                open = long(events.size()) - 1;
            }
        }
        sectionStart += sectionSteps;
    }
    return events;
}

// Adds mono `src` into interleaved stereo `dst` from `frame` on, wrapping at the loop end.
void mixWrapped(const std::vector<float>& src, float gainL, float gainR, size_t frame,
                std::vector<float>& dst, std::vector<float>* send, float sendGain) {
    const size_t frames = dst.size() / 2;
    // The start may lie past the end, for instance through swing, and a source longer than the
    // loop wraps as often as needed. `dst` must hold at least one frame, which frameCount
    // guarantees.
    size_t f = frame % frames;
    for (float s : src) {
        dst[2 * f] += s * gainL;
        dst[2 * f + 1] += s * gainR;
        if (send) (*send)[f] += s * sendGain;
        if (++f == frames) f = 0;
    }
}

// Ping-pong echo over a looping bus: two laps, so the echoes of the end land on the start.
// In place: each frame is read (into the ring) before the second lap overwrites it.
void echoWrapped(std::vector<float>& bus, size_t delayFrames, float feedback, float mix) {
    const size_t frames = bus.size() / 2;
    if (delayFrames == 0 || frames == 0) return;
    std::vector<float> ringL(delayFrames, 0.0f), ringR(delayFrames, 0.0f);
    float toneL = 0, toneR = 0;  // one-pole low-pass in the feedback: each echo a little darker
    size_t pos = 0;
    // The first lap only fills the rings. They and `pos` carry over into the second, so echoes
    // keep their timing across the seam.
    for (int lap = 0; lap < 2; ++lap)
        for (size_t f = 0; f < frames; ++f) {
            const float wetL = ringL[pos], wetR = ringR[pos];
            toneL += 0.35f * (wetL - toneL);
            toneR += 0.35f * (wetR - toneR);
            // Input enters on the left only and each side feeds the other. With feedback 0.5 the
            // echoes go left 1, right 0.5, left 0.25, before the low-pass.
            ringL[pos] = (bus[2 * f] + bus[2 * f + 1]) * 0.5f + toneR * feedback;
            ringR[pos] = toneL * feedback;
            if (++pos == delayFrames) pos = 0;
            if (lap == 1) {
                bus[2 * f] += wetL * mix;
                bus[2 * f + 1] += wetR * mix;
            }
        }
}

// The whole loop mixed, before normalising: `scale` brings its peak to loop.normalize. Each
// echo bus and the reverb send are freed as soon as they are mixed in, so a long loop peaks
// at about three stereo float buffers, not one per bus more.
std::vector<float> mixLoop(const MusicLoop& loop, float& scale) {
    const float rate = float(loop.sampleRate);
    const float stepSec = loop.stepSeconds();
    const size_t frames = size_t(MusicGenerator::frameCount(loop));
    std::vector<float> master(frames * 2, 0.0f), send(frames, 0.0f);

    std::vector<std::vector<float>> drumSamples(loop.instruments.size());
    std::vector<std::vector<float>> buses(loop.instruments.size());
    for (size_t i = 0; i < loop.instruments.size(); ++i) {
        const MusicInstrument& inst = loop.instruments[i];
        if (inst.drum) {
            // A copy, so the drum can be rendered at the loop's rate whatever its patch says. Each
            // drum is rendered once and reused for all its hits.
            SoundPatch p = inst.patch;
            p.sampleRate = loop.sampleRate;
            drumSamples[i] = Synthesizer::render(p);
        }
        if (inst.delayBeats > 0) buses[i].assign(frames * 2, 0.0f);
    }

    // One generator serves humanising and noise, drawn in event order. Adding or reordering events
    // therefore changes the random values of those after them.
    SynthRandom rng(loop.seed);
    std::vector<float> note;
    // Loops repeat their notes a lot; a note that draws no noise renders the same every time.
    std::map<std::tuple<size_t, int, int>, std::vector<float>> noteCache;
    for (const NoteEvent& e : collectEvents(loop)) {
        const MusicInstrument& inst = loop.instruments[e.instrument];
        // Delays odd steps by a fraction of a step: with 0.125 s steps and swing 0.2, step 1
        // starts at 0.15 s, frame 6615 at 44100 Hz.
        const float swing = (e.startStep % 2) ? loop.swing * stepSec : 0.0f;
        const size_t start = size_t(std::lround((float(e.startStep) * stepSec + swing) * rate));
        const float vel = e.velocity * (1.0f + inst.humanize * rng.bipolar());
        // Equal-power panning: -1 gives angle 0 and left only, 0 gives about 0.707 on both sides,
        // 1 gives right only.
        const float angle = (inst.pan + 1.0f) * kPi * 0.25f;
        const float gl = std::cos(angle) * inst.gain * vel, gr = std::sin(angle) * inst.gain * vel;
        std::vector<float>& target = buses[e.instrument].empty() ? master : buses[e.instrument];
        // Instruments with an echo bus feed the reverb later, from the echoed bus, so that their
        // echoes reverberate too. Sending here as well would count the dry notes twice.
        std::vector<float>* sendTo =
            buses[e.instrument].empty() && inst.reverb > 0 ? &send : nullptr;
        if (inst.drum) {
            mixWrapped(drumSamples[e.instrument], gl, gr, start, target, sendTo,
                       inst.reverb * vel * inst.gain);
            continue;
        }
        // The release is added after the held steps, so a note rings on past its written end.
        const float seconds = float(e.steps) * stepSec + inst.layer.env.release;
        for (int midi : e.notes) {
            const std::vector<float>* samples = &note;
            if (usesNoise(inst.layer)) {
                Synthesizer::renderNote(inst.layer, midiToHz(midi), seconds, loop.sampleRate, rng,
                                        note);
            } else {
                auto [it, added] = noteCache.try_emplace({e.instrument, midi, e.steps});
                if (added)
                    Synthesizer::renderNote(inst.layer, midiToHz(midi), seconds, loop.sampleRate,
                                            rng, it->second);
                // Map nodes do not move on insertion, so this pointer stays valid while the note
                // is mixed.
                samples = &it->second;
            }
            mixWrapped(*samples, gl, gr, start, target, sendTo, inst.reverb * vel * inst.gain);
        }
    }

    noteCache.clear();
    drumSamples.clear();

    for (size_t i = 0; i < loop.instruments.size(); ++i) {
        if (buses[i].empty()) continue;
        const MusicInstrument& inst = loop.instruments[i];
        // Beats to frames: half a beat at tempo 120 is 0.25 s, or 11025 frames at 44100 Hz.
        const size_t delay = size_t(std::lround(inst.delayBeats * 60.0f / loop.tempo * rate));
        echoWrapped(buses[i], delay, inst.delayFeedback, inst.delayMix);
        for (size_t f = 0; f < frames; ++f) {
            master[2 * f] += buses[i][2 * f];
            master[2 * f + 1] += buses[i][2 * f + 1];
            send[f] += (buses[i][2 * f] + buses[i][2 * f + 1]) * 0.5f * inst.reverb;
        }
        // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
        std::vector<float>().swap(buses[i]);
    }

    if (loop.reverbMix > 0) {
        Reverb room(loop.reverbSize, loop.reverbDamping, loop.sampleRate);
        const float wet = loop.reverbMix * 3.0f;
        for (int lap = 0; lap < 2; ++lap)  // the first lap fills the tail that wraps around
            for (size_t f = 0; f < frames; ++f) {
                float l = 0, r = 0;
                room.process(send[f], l, r);
                if (lap == 1) {
                    master[2 * f] += l * wet;
                    master[2 * f + 1] += r * wet;
                }
            }
    }

    std::vector<float>().swap(send);

    // The order matters: removing the offset moves both the zero crossings and the peak, so it
    // precedes the search and the measurement.
    removeDcOffset(master, 2, true, 0);
    startLoopAtZeroCrossing(master, 2, size_t(kZeroSearchSeconds * rate));
    float peak = 0;
    for (float s : master) peak = std::max(peak, std::fabs(s));
    // A peak of 2.5 with normalize 0.8 gives 0.32. A practically silent loop keeps scale 1 instead
    // of dividing by almost nothing.
    scale = peak > 1e-6f ? loop.normalize / peak : 1.0f;
    return master;
}

}  // namespace

std::vector<float> MusicGenerator::render(const MusicLoop& loop) {
    float scale = 1;
    std::vector<float> master = mixLoop(loop, scale);
    for (float& s : master) s = std::clamp(s * scale, -1.0f, 1.0f);
    return master;
}

int64_t MusicGenerator::frameCount(const MusicLoop& loop) {
    // Computed without rendering, so a clip's length is known at load. mixLoop sizes its buffers
    // from the same value, and the minimum of 1 keeps the wrap-around from dividing by zero.
    return std::max<int64_t>(1, std::llround(double(loop.seconds()) * loop.sampleRate));
}

// Straight from the mix to 16 bits (toSample clamps), without a normalised float copy.
PcmBuffer MusicGenerator::renderPcm(const MusicLoop& loop) {
    float scale = 1;
    std::vector<float> master = mixLoop(loop, scale);
    PcmBuffer pcm;
    pcm.channels = 2;
    pcm.sampleRate = loop.sampleRate;
    pcm.samples.resize(master.size());
    for (size_t i = 0; i < master.size(); ++i) pcm.samples[i] = PcmBuffer::toSample(master[i] * scale);
    return pcm;
}

}  // namespace sl
