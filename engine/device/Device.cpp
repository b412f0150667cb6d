/*
 * Keeps the settings and last-known state of the machine the game runs on, and does the file and
 * URL work that reaches the operating system. dataPath turns a plain name into a path below
 * dataDir_; the file methods act on whatever full path they are given. A write goes to a temporary
 * file that replaces the target by rename, and then leftovers of dead processes are swept from the
 * same directory. Failures come back as return values, mostly with a log line, and refused names
 * and URLs pass through printable before they are logged.
 */
#include "engine/device/Device.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/System.h"

namespace sl {
namespace fs = std::filesystem;

namespace {

// Outside text goes into log lines; control characters would garble them.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20, so
        // without the cast UTF-8 text would turn into question marks.
        const auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    return out;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// "scheme://rest" with an allowed scheme and no spaces or control characters (a URL must be
// percent-encoded; anything else may be read as more than one argument by a handler).
bool isAllowedUrl(std::string_view url, std::string& why) {
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) {
            why = "contains spaces or control characters";
            return false;
        }
    }
    const size_t sep = url.find("://");
    if (sep == std::string_view::npos || sep == 0 || sep + 3 == url.size()) {
        why = "not of the form scheme://...";
        return false;
    }
    const std::string scheme = lowerAscii(url.substr(0, sep));
    if (scheme != "http" && scheme != "https" && scheme != "market") {
        why = "scheme '" + scheme + "' is not http, https or market";
        return false;
    }
    return true;
}

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked: if 4 of 10 are accepted, p moves on by 4 and left
        // drops to 6. EINTR means a signal came before anything was written, so the same range is
        // tried again.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

Device::Device()
#ifdef __ANDROID__
    : platform_(PlatformKind::Android)
#else
    : platform_(PlatformKind::Desktop)
#endif
      ,
      dataDir_(defaultDataDir()) {
}

void Device::setScreen(int width, int height, float dpi) {
    // Written as !(dpi > 0) so that NaN is refused too; dpi <= 0 would let it through.
    if (width <= 0 || height <= 0 || !(dpi > 0.0f)) {
        std::ostringstream msg;
        msg << "Device: ignoring screen " << width << "x" << height << " at " << dpi
            << " dpi; keeping " << screenWidth_ << "x" << screenHeight_ << " at " << dpi_;
        Log::warning(msg.str());
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
    dpi_ = dpi;
}

void Device::setKeepAwake(bool keepAwake) {
    keepAwake_ = keepAwake;
    platform::setKeepAwake(keepAwake);
}

std::string Device::defaultDataDir() {
    // XDG_DATA_HOME counts only when it is an absolute path; a relative one is ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "stuntline").string();
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset, since joining onto it would give a path relative to the
    // working directory.
    if (home && home[0] != '\0') return (fs::path(home) / ".local/share/stuntline").string();
    Log::warning("Device: neither XDG_DATA_HOME nor HOME is set; keeping data in ./stuntline-data");
    return "stuntline-data";
}

bool Device::setDataDir(std::string dir) {
    if (dir.empty()) {
        Log::error("Device: empty data directory; keeping " + dataDir_);
        return false;
    }
    dataDir_ = std::move(dir);
    std::error_code ec;
    // An existing directory is no error here, so the outcome is judged by ec and is_directory, not
    // by the return value.
    fs::create_directories(dataDir_, ec);
    if (ec || !fs::is_directory(dataDir_, ec)) {
        Log::error("Device: cannot create data directory " + dataDir_ + ": " +
                   (ec ? ec.message() : std::string("not a directory")));
        return false;
    }
    return true;
}

std::string Device::dataPath(std::string_view name) const {
    std::string why;
    fs::path relative;
    if (name.empty()) {
        why = "empty name";
    } else if (name.find('\0') != std::string_view::npos) {
        why = "NUL character";
    } else {
        relative = fs::path(std::string(name));
        // Joining an absolute path with operator/ would discard dataDir_ altogether, so a rooted
        // name has to be refused before the join.
        if (relative.has_root_path()) why = "absolute path";
        // Whole components are compared, so "a..b" is accepted while "a/../b" is refused, even
        // though it would end up inside the directory.
        for (const fs::path& part : relative)
            if (part == "..") why = "'..' leaves the data directory";
    }
    if (!why.empty()) {
        Log::error("Device: refusing data file name '" + printable(name) + "': " + why);
        return {};
    }
    return (fs::path(dataDir_) / relative).string();
}

bool Device::fileExists(const std::string& path) const {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<std::string> Device::readFile(const std::string& path) const {
    if (!fileExists(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // For an empty file this sets the fail bit on bytes, not on in, so the check below passes and
    // the caller gets an empty string rather than nothing.
    if (in) bytes << in.rdbuf();
    if (!in || in.bad()) {
        Log::error("Device: cannot read " + path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    return bytes.str();
}

bool Device::writeFileAtomic(const std::string& path, std::string_view bytes) const {
    // Same directory as the target so the rename stays on one file system and is atomic.
    static std::atomic<unsigned> counter{0};
    // The pid separates processes and the counter separates writes within this one, so two writes
    // of the same path do not share a temporary file.
    const std::string temp =
        path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);

    auto fail = [&](const char* step, int fd) {
        // Saved first because close and unlink may overwrite errno before it is logged.
        const int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        Log::error("Device: cannot write " + path + " (" + step + "): " + std::strerror(err) +
                   "; the previous file is kept");
        return false;
    };

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail("create temporary file", -1);
    if (!writeAll(fd, bytes)) return fail("write", fd);
    // The data must reach the disk before the rename; otherwise a power loss could leave the final
    // name pointing at incomplete content.
    if (::fsync(fd) != 0) return fail("fsync", fd);
    // After close has been called the descriptor must not be closed again, as its number may
    // already belong to another file; hence the -1.
    if (::close(fd) != 0) return fail("close", -1);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename", -1);

    // Make the rename itself durable; the new content is already complete either way.
    fs::path dir = fs::path(path).parent_path();
    const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    removeStaleTemporaries(path);
    return true;
}

void Device::removeStaleTemporaries(const std::string& path) {
    // "<name>.tmp-<pid>-<n>" of a process that no longer runs: a write it never finished.
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".tmp-";
    std::error_code ec;
    fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        // For "save.tmp-1234-0" strtol reads 1234 and stops at the second dash; names without that
        // shape are left alone. Files with our own pid are kept because another write may be in
        // progress.
        if (pid <= 0 || *end != '-' || pid == long(getpid())) continue;
        // Signal 0 delivers nothing and only tests whether the process exists. A permission error
        // means it does, so only ESRCH lets the file be removed.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;  // still running, or not ours
        // A separate error code, so one file that cannot be removed does not end the loop, which
        // stops on ec.
        std::error_code removeError;
        fs::remove(it->path(), removeError);
    }
}

bool Device::deleteFile(const std::string& path) const {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) {
        Log::error("Device: cannot delete " + path + ": " + ec.message());
        return false;
    }
    return true;
}

bool Device::openUrl(const std::string& url) {
    std::string why;
    if (!isAllowedUrl(url, why)) {
        Log::warning("Device: refusing to open URL '" + printable(url) + "': " + why);
        return false;
    }
    // Recorded before the launch, so it also holds a URL that was only logged or that the handler
    // failed to open.
    lastOpenedUrl_ = url;
    if (!openUrlEnabled_) {
        Log::info("Device: open URL (disabled here): " + url);
        return true;
    }
    if (platform::openUrl(url)) return true;
    Log::error("Device: cannot open URL " + url);
    return false;
}

void Device::showToast(std::string text) {
    // Logged before the move, which leaves text unspecified.
    Log::info("Toast: " + text);
    lastToast_ = std::move(text);
    ++toastCount_;
}

}  // namespace sl
