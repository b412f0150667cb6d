#pragma once
// Ogg Vorbis decoding (stb_vorbis): whole short files into memory, long ones as a stream.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/PcmBuffer.h"

namespace sl {

class AudioClip;

class VorbisDecoder {
  public:
    /// Decodes a whole Ogg Vorbis file image; false with the reason in `error`.
    static bool decode(const std::vector<uint8_t>& bytes, PcmBuffer& out, std::string& error);
    /// A clip over the file image: in memory when short, decoded while playing when longer
    /// than `streamAboveSeconds`. Null with `error` when the file is not usable.
    static std::shared_ptr<AudioClip> load(const std::string& name,
                                           std::shared_ptr<const std::vector<uint8_t>> bytes,
                                           float streamAboveSeconds, std::string& error);
};

}  // namespace sl
