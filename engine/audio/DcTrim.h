#pragma once
// Last touches of synthesis. Narrow pulse waves and asymmetric drive leave a constant offset
// in the samples: it wastes headroom and thumps when a sound starts or stops. Loops also get
// their first sample moved to a zero crossing, so starting one from silence does not click.
#include <cstddef>
#include <vector>

namespace sl {

/// Removes the mean of every channel of interleaved samples. A loop is shifted as a whole
/// (a constant changes nothing at its seam); a one-shot is shifted under a window that fades
/// to nothing over its first and last `edgeFrames`, so it still starts and ends where it did.
void removeDcOffset(std::vector<float>& interleaved, int channels, bool loop, size_t edgeFrames);

/// Rotates a loop so that it starts at the quietest frame (all channels summed) among its
/// first `searchFrames`: the loop sounds the same, but begins at (or next to) a zero crossing.
/// Returns the number of frames moved from the head to the tail.
size_t startLoopAtZeroCrossing(std::vector<float>& interleaved, int channels, size_t searchFrames);

}  // namespace sl
