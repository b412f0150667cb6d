/*
 * Converts float samples to 16-bit one for one, keeping their interleaved order; the channel count
 * and rate are stored as given.
 */
#include "engine/audio/PcmBuffer.h"

namespace sl {

PcmBuffer PcmBuffer::fromFloat(const std::vector<float>& interleaved, int channels,
                               int sampleRate) {
    PcmBuffer pcm;
    pcm.channels = channels;
    pcm.sampleRate = sampleRate;
    pcm.samples.resize(interleaved.size());
    for (size_t i = 0; i < interleaved.size(); ++i) pcm.samples[i] = toSample(interleaved[i]);
    return pcm;
}

}  // namespace sl
