/*
 * Converts between WAVE file images and PcmBuffer. Decoding first walks the chunk list to collect
 * the format fields and the position of the sample data, then validates them together, and only
 * then converts each sample to 16 bits. Encoding builds a fixed 44-byte header followed by the
 * samples. The file functions wrap these two and add the path to error messages.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace sl {
namespace {

// Works at any alignment and on any host byte order. The top byte is widened first because
// shifting a promoted int by 24 could overflow into the sign bit.
uint32_t le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}
void put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}

int16_t fromFloat(double x) {
    return PcmBuffer::toSample(float(x));
}

// Format tags from the fmt chunk. An extensible header keeps the actual tag further in, and decode
// replaces it.
constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

}  // namespace

bool WavFile::decode(const std::vector<uint8_t>& bytes, PcmBuffer& out, std::string& error) {
    // The size test comes first so that both comparisons stay inside the image.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // Chunks with other names are skipped, so fmt and data may come in either order with extras
    // between them. If one is repeated, the last wins.
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        const size_t size = le32(chunk + 4);
        // The loop condition guarantees room for the 8-byte header, so this subtraction cannot
        // wrap.
        const size_t avail = std::min(size, bytes.size() - pos - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (avail < 16) {
                error = "fmt chunk too short";
                return false;
            }
            format = le16(chunk + 8);
            channels = le16(chunk + 10);
            rate = le32(chunk + 12);
            bits = le16(chunk + 22);
            // The extension's subformat starts 24 bytes into the chunk body and its first two
            // bytes are the tag, hence the minimum of 26.
            if (format == kExtensible && avail >= 26) format = le16(chunk + 8 + 24);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = avail;  // a truncated file keeps the frames it has
        }
        // A 5-byte chunk advances 8 + 5 + 1 = 14 bytes.
        pos += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    if (channels == 0 || rate == 0) {
        error = "missing or empty fmt chunk";
        return false;
    }
    if (!data) {
        error = "missing data chunk";
        return false;
    }
    if (channels > 2) {
        error = std::to_string(channels) + " channels (only mono and stereo are supported)";
        return false;
    }
    if (rate < 1000 || rate > 384000) {
        error = "sample rate " + std::to_string(rate) + " out of range";
        return false;
    }
    const bool isInt = format == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool isFloat = format == kFloat && (bits == 32 || bits == 64);
    if (!isInt && !isFloat) {
        error = "unsupported sample format " + std::to_string(format) + " with " +
                std::to_string(bits) + " bits";
        return false;
    }
    const size_t bytesPer = bits / 8;
    // Rounds down to whole frames: 10 data bytes of 16-bit stereo give 10 / 4 * 2 = 4 samples, and
    // the last 2 bytes are ignored.
    const size_t count = dataSize / (bytesPer * channels) * channels;
    out.channels = channels;
    out.sampleRate = int(rate);
    out.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + i * bytesPer;
        int16_t s = 0;
        if (isFloat && bits == 32) {
            float f;
            uint32_t u = le32(p);
            // Copies the bit pattern, since a cast would convert the integer's value instead.
            std::memcpy(&f, &u, 4);
            s = fromFloat(f);
        } else if (isFloat) {
            uint64_t u = uint64_t(le32(p)) | (uint64_t(le32(p + 4)) << 32);
            double d;
            std::memcpy(&d, &u, 8);
            s = fromFloat(d);
        } else if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
            // 255 becomes 32512.
            s = int16_t((int(p[0]) - 128) << 8);
        } else if (bits == 16) {
            s = int16_t(le16(p));
        } else {
            // Little-endian data has its high bytes last, so 24-bit reads from p + 1 and 32-bit
            // from p + 2.
            s = int16_t(le16(p + bytesPer - 2));  // keep the top 16 bits
        }
        out.samples[i] = s;
    }
    // By now out already has the new format and an empty sample list, even though the call fails.
    if (count == 0) {
        error = "no samples in data chunk";
        return false;
    }
    return true;
}

bool WavFile::read(const std::string& path, PcmBuffer& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open";
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (!decode(bytes, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::vector<uint8_t> WavFile::encode(const PcmBuffer& pcm) {
    const uint32_t dataBytes = uint32_t(pcm.samples.size() * 2);
    std::vector<uint8_t> v;
    v.reserve(44 + dataBytes);
    v.insert(v.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header, so it is 44 - 8 = 36 plus the data: 100
    // samples give 236.
    put32(v, 36 + dataBytes);
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(v, 16);
    put16(v, kPcm);
    put16(v, uint16_t(pcm.channels));
    put32(v, uint32_t(pcm.sampleRate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    put32(v, uint32_t(pcm.sampleRate * pcm.channels * 2));
    put16(v, uint16_t(pcm.channels * 2));
    put16(v, 16);
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    put32(v, dataBytes);
    for (int16_t s : pcm.samples) put16(v, uint16_t(s));
    return v;
}

bool WavFile::write(const std::string& path, const PcmBuffer& pcm, std::string& error) {
    // The temporary file sits beside the target, so the rename stays within one directory.
    const std::string tmp = path + ".tmp";
    {
        // This scope closes the stream, flushing its buffer, before the rename below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        const auto bytes = encode(pcm);
        if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()),
                               std::streamsize(bytes.size()))) {
            error = path + ": cannot write";
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = path + ": cannot replace";
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace sl
