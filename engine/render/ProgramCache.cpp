/*
 * Keeps linked GL programs on disk so a later run can skip compiling them. An entry is named by a
 * hash of the driver strings and both shader sources, and holds a magic tag, the binary format,
 * the driver text, a length and the binary. Loading checks each of these before handing the bytes
 * to GL, and any failure counts as a miss, after which the caller compiles and may store a new
 * entry. Both directions query GL, so a context must be current.
 */
#include "engine/render/ProgramCache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/platform/GlContext.h"

namespace sl {
namespace {

constexpr char kMagic[4] = {'S', 'L', 'P', 'B'};
// A program binary of more than this is not one of ours.
constexpr uint32_t kMaxBinary = 64u << 20;

// Takes the running hash as input, so calls chain over several strings. The unsigned char matters:
// a signed byte of 0x80 or above would sign-extend and flip the upper bits of h.
uint64_t fnv(uint64_t h, std::string_view s) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

void putU32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }

// Consumes four bytes from the front of the view, or leaves both arguments untouched when fewer
// remain. Values are in host byte order, matching putU32.
bool getU32(std::string_view& in, uint32_t& v) {
    if (in.size() < 4) return false;
    std::memcpy(&v, in.data(), 4);
    in.remove_prefix(4);
    return true;
}

}  // namespace

ProgramCache::ProgramCache(std::string dir, const Device& device) : dir_(std::move(dir)), device_(&device) {}

bool ProgramCache::supported() {
    if (!GlContext::alive()) return false;
    if (GlContext::api() == GraphicsApi::DesktopGl && epoxy_gl_version() < 41 &&
        !epoxy_has_gl_extension("GL_ARB_get_program_binary"))
        return false;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

std::string ProgramCache::driver() {
    auto str = [](GLenum name) {
        const char* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    return str(GL_VENDOR) + "\n" + str(GL_RENDERER) + "\n" + str(GL_VERSION);
}

// The separator bytes mark where each part ends, so moving text from the end of the vertex source
// to the start of the fragment source changes the hashed bytes.
uint64_t ProgramCache::key(std::string_view vertex, std::string_view fragment) {
    uint64_t h = 1469598103934665603ull;
    h = fnv(h, driver());
    h = fnv(h, "\x01");
    h = fnv(h, vertex);
    h = fnv(h, "\x02");
    return fnv(h, fragment);
}

std::string ProgramCache::path(uint64_t key) const {
    char name[32];
    // Zero-padded to 16 hex digits: key 255 gives 00000000000000ff.bin, 20 characters plus the
    // terminator.
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(key));
    return (std::filesystem::path(dir_) / name).string();
}

bool ProgramCache::load(unsigned program, uint64_t key) {
    const std::string file = path(key);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ++misses_;
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string bytes = buffer.str();
    std::string_view rest(bytes);
    uint32_t format = 0, driverLength = 0, length = 0;
    const std::string expected = driver();
    bool ok = rest.size() >= 4 && std::memcmp(rest.data(), kMagic, 4) == 0;
    if (ok) rest.remove_prefix(4);
    // The bound on driverLength must hold before remove_prefix below, which is undefined past the
    // end of the view.
    ok = ok && getU32(rest, format) && getU32(rest, driverLength) && driverLength <= rest.size();
    ok = ok && rest.substr(0, driverLength) == expected;
    if (ok) rest.remove_prefix(driverLength);
    // Exact equality rejects both a cut-off file and one with trailing bytes.
    ok = ok && getU32(rest, length) && length == rest.size() && length > 0 && length <= kMaxBinary;
    GLint linked = 0;
    if (ok) {
        glProgramBinary(program, GLenum(format), rest.data(), GLsizei(length));
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
    }
    if (!linked) {
        // Another driver's, truncated or refused: compile afresh and write a new one.
        std::error_code ec;
        std::filesystem::remove(file, ec);
        ++misses_;
        return false;
    }
    ++hits_;
    return true;
}

void ProgramCache::store(unsigned program, uint64_t key) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || uint32_t(length) > kMaxBinary) return;
    std::vector<char> binary(static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    // Only the bytes GL reports as written are saved, since load compares the stored length with
    // what remains in the file.
    if (written <= 0) return;
    const std::string drv = driver();
    std::string out(kMagic, 4);
    putU32(out, uint32_t(format));
    putU32(out, uint32_t(drv.size()));
    out += drv;
    putU32(out, uint32_t(written));
    out.append(binary.data(), size_t(written));
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (!device_->writeFileAtomic(path(key), out))
        Log::warning("ProgramCache: cannot write " + path(key));
}

}  // namespace sl
