#pragma once
// RIFF/WAVE reading (8/16/24/32-bit integer and 32/64-bit float PCM, mono or stereo) and
// 16-bit writing (tools render patches and music to listenable files).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/PcmBuffer.h"

namespace sl {

class WavFile {
  public:
    /// Decodes a whole file image; false with the reason in `error` when it is not usable.
    static bool decode(const std::vector<uint8_t>& bytes, PcmBuffer& out, std::string& error);
    /// Reads and decodes the file at `path`; errors name the file.
    static bool read(const std::string& path, PcmBuffer& out, std::string& error);
    /// 16-bit PCM file image of `pcm`.
    static std::vector<uint8_t> encode(const PcmBuffer& pcm);
    /// Writes `pcm` to `path` (through a temporary file, so a failed write keeps the old one).
    static bool write(const std::string& path, const PcmBuffer& pcm, std::string& error);
};

}  // namespace sl
