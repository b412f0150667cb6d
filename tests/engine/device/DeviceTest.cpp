/*
 * Checks the Device class against the real file system and process environment: where data files
 * may live, how a file is replaced as a whole, which URLs may be opened, and how settings treat
 * bad values. File tests run in a fixture that gives each of them a fresh temporary directory; the
 * others create their own Device. Refusals are observed twice, in the return value and in the
 * captured log, so the log is cleared before a step whose message matters. Tests that change the
 * log's quiet flag or the environment put it back, because the whole process shares them. Some
 * file tests fork, to obtain the id of a finished process or to fail a write under a limit that
 * binds the child alone.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/Log.h"
#include "engine/device/Device.h"

namespace sl {
namespace {

namespace fs = std::filesystem;

// Sorted because directory iteration has no fixed order, so two listings can be compared with ==.
// Subdirectories are listed by name and not entered.
std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// rfind with position 0 can match only at the beginning, so it tests for a prefix. Both conditions
// have to hold on the same line. Lines logged earlier count too, so call Log::clearLines() before
// the step under test.
bool loggedLine(const std::string& start, const std::string& part) {
    for (const std::string& line : Log::lines())
        if (line.rfind(start, 0) == 0 && line.find(part) != std::string::npos) return true;
    return false;
}

class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place with a unique suffix, so the pattern
        // has to be a writable string and holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "stuntline-device-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        Log::setQuiet(true);
        Log::clearLines();
        // Neither data nor nested exists yet, so setDataDir has to create the parent directories
        // too.
        ASSERT_TRUE(device_.setDataDir((root_ / "data" / "nested").string()));
        device_.setOpenUrlEnabled(false);
    }
    void TearDown() override {
        Log::setQuiet(false);
        std::error_code ec;
        // The overload with an error code does not throw for file system errors, so a directory
        // that cannot be removed does not fail a test that passed.
        fs::remove_all(root_, ec);
    }

    fs::path root_;
    Device device_;
};

TEST_F(DeviceTest, DataDirIsCreatedAndPathsStayInsideIt) {
    const std::string dir = (root_ / "data" / "nested").string();
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(device_.dataDir(), dir);

    // An empty optional means the name must be refused, with an empty path and a logged error.
    // Names are judged by whole path components: "a..b" is an ordinary name, whereas "cars/.." is
    // refused although it would only lead back to the data directory. An accepted name is joined
    // unchanged, so "./" stays in the result.
    struct Case {
        const char* name;
        std::optional<std::string> joined;
    };
    const Case cases[] = {
        {"prefs.db", dir + "/prefs.db"},
        {"cars/car3.jpg", dir + "/cars/car3.jpg"},
        {"a..b", dir + "/a..b"},
        {"./analytics.jsonl", dir + "/./analytics.jsonl"},
        {"", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"//etc/passwd", std::nullopt},
        {"..", std::nullopt},
        {"../prefs.db", std::nullopt},
        {"cars/../../prefs.db", std::nullopt},
        {"cars/..", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("name '") + c.name + "'");
        Log::clearLines();
        const std::string path = device_.dataPath(c.name);
        if (c.joined) {
            EXPECT_EQ(path, *c.joined);
        } else {
            EXPECT_EQ(path, "");
            EXPECT_TRUE(loggedLine("error: ", "refusing data file name"));
        }
    }
    // The explicit length of 3 keeps the zero byte in the name. The table above cannot hold this
    // case, since its names are C strings and would end at "a".
    EXPECT_EQ(device_.dataPath(std::string_view("a\0b", 3)), "");

    // A file where the directory should be: reported, not thrown.
    std::ofstream(root_ / "blocker") << "x";
    // blocker is a regular file, so no directory can be created beneath it.
    EXPECT_FALSE(device_.setDataDir((root_ / "blocker" / "data").string()));
    EXPECT_TRUE(loggedLine("error: ", "blocker"));
}

TEST(DeviceDataDir, DefaultFollowsXdgDataHomeThenHome) {
    struct Env {
        const char* name;
        std::optional<std::string> saved;
    };
    // An empty optional records that the variable was not set, which is different from being set
    // to an empty string.
    Env env[] = {{"XDG_DATA_HOME", std::nullopt}, {"HOME", std::nullopt}};
    // The value is copied into a string because the pointer from getenv may become invalid once
    // setenv changes the variable.
    for (Env& e : env)
        if (const char* v = std::getenv(e.name)) e.saved = v;
    // A null value removes the variable, as setenv itself needs a real string.
    auto set = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };

    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/xdg/data", "/home/p", "/xdg/data/stuntline"},
        {nullptr, "/home/p", "/home/p/.local/share/stuntline"},
        {"", "/home/p", "/home/p/.local/share/stuntline"},
        // Relative XDG values are invalid by the XDG rules and ignored.
        {"relative/data", "/home/p", "/home/p/.local/share/stuntline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)"));
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(Device::defaultDataDir(), c.expected);
        // The Device is constructed here, after the variables are set, and must pick up the same
        // default directory.
        EXPECT_EQ(Device().dataDir(), c.expected);
    }
    // The environment belongs to the whole process, so later tests would otherwise see the last
    // case's HOME. The loop above uses only EXPECT and cannot skip this.
    for (const Env& e : env) set(e.name, e.saved ? e.saved->c_str() : nullptr);
}

TEST_F(DeviceTest, AtomicWriteReplacesContentAndLeavesNoTempFile) {
    const std::string path = device_.dataPath("car3.jpg");
    EXPECT_FALSE(device_.fileExists(path));
    EXPECT_FALSE(device_.readFile(path).has_value());

    // The length is given because the data contains zero bytes; without it the string would stop
    // after two bytes.
    const std::string binary("\xff\xd8\0\x01 jpeg\0bytes\n", 16);
    ASSERT_TRUE(device_.writeFileAtomic(path, "first version, longer than the next"));
    // This content is shorter than the first version, so a write that reused the old file without
    // truncating it would leave a tail behind.
    ASSERT_TRUE(device_.writeFileAtomic(path, binary));
    EXPECT_TRUE(device_.fileExists(path));
    EXPECT_EQ(device_.readFile(path), binary);
    ASSERT_TRUE(device_.writeFileAtomic(path, ""));
    // An empty file reads back as an empty string, while a missing one gives no value at all.
    EXPECT_EQ(device_.readFile(path), "");
    // After three writes the target is the only entry left, so each temporary file was renamed or
    // removed.
    EXPECT_EQ(entries(device_.dataDir()), std::vector<std::string>{"car3.jpg"});

    EXPECT_TRUE(device_.deleteFile(path));
    EXPECT_FALSE(device_.fileExists(path));
    EXPECT_TRUE(device_.deleteFile(path)) << "deleting a missing file leaves it missing: success";
    // A directory is not a file.
    EXPECT_FALSE(device_.fileExists(device_.dataDir()));
    EXPECT_FALSE(device_.readFile(device_.dataDir()).has_value());
}

TEST_F(DeviceTest, AWriteClearsTheTempFilesOfKilledWritersOnly) {
    const std::string path = device_.dataPath("car3.jpg");
    pid_t dead = fork();
    // The child exits at once through _exit, which skips the exit handlers and buffers it
    // inherited from the test program. waitpid then reaps it; until that happens the id would
    // still belong to a zombie process and not count as gone.
    ASSERT_GE(dead, 0);
    if (dead == 0) _exit(0);
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    // A temporary name is the target's name, ".tmp-", the writer's process id, a dash and a
    // number. The names below vary one part at a time: a living writer, this process, another
    // target, and a suffix without a process id.
    const std::string deadTemp = "car3.jpg.tmp-" + std::to_string(dead) + "-4";
    const std::string liveTemp = "car3.jpg.tmp-" + std::to_string(getppid()) + "-0";  // a writer still running
    const std::string ownTemp = "car3.jpg.tmp-" + std::to_string(getpid()) + "-99";   // this process's own
    const std::string other = "car4.jpg.tmp-" + std::to_string(dead) + "-0";           // another file's
    for (const std::string& name : {deadTemp, liveTemp, ownTemp, other, std::string("car3.jpg.tmp-x")})
        std::ofstream(fs::path(device_.dataDir()) / name) << "half";
    ASSERT_TRUE(device_.writeFileAtomic(path, "new"));
    // Everything but deadTemp has to survive. The list is sorted the same way as entries() sorts,
    // or the comparison would depend on the process ids.
    std::vector<std::string> want{"car3.jpg", liveTemp, ownTemp, "car3.jpg.tmp-x", other};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(entries(device_.dataDir()), want);
}

TEST_F(DeviceTest, FailedAtomicWriteKeepsOldFileAndLeavesNoTempFile) {
    const fs::path dir = device_.dataDir();
    const std::string old = "old content";
    const std::string big(64 * 1024, 'n');

    // Writes in a child whose files may not grow past 1 KiB: a full disk without a full disk.
    auto writeOnFullDisk = [&](const std::string& path) {
        const pid_t child = fork();
        if (child == 0) {
            // Exceeding the file size limit raises SIGXFSZ, which kills the process by default.
            // With the signal ignored the write returns an error instead, which is the path to be
            // tested.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            // The 64 KiB content cannot fit under 1024 bytes. The limit is set in the child only,
            // so later writes of the test process are not affected.
            limit.rlim_cur = 1024;
            setrlimit(RLIMIT_FSIZE, &limit);
            // The exit status is 0 when the write failed as it should and 1 when it succeeded.
            _exit(device_.writeFileAtomic(path, big) ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // Turned round again so that the result reads like writeFileAtomic: false means a failed
        // write. A child that crashed gives true and so fails the check below, instead of passing
        // for a refused write.
        return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    };

    struct Case {
        const char* name;
        fs::path path;
        bool fullDisk;
    };
    const Case cases[] = {
        {"missing directory", dir / "missing" / "car.jpg", false},
        {"target is a directory", dir / "taken", false},
        {"disk full", dir / "car.jpg", true},
    };
    // Both targets have to exist before the loop: the directory that a file may not replace, and
    // the old file whose content must outlive the full disk.
    fs::create_directory(dir / "taken");
    ASSERT_TRUE(device_.writeFileAtomic((dir / "car.jpg").string(), old));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = entries(dir);
        Log::clearLines();
        const bool ok = c.fullDisk ? writeOnFullDisk(c.path.string())
                                   : device_.writeFileAtomic(c.path.string(), big);
        EXPECT_FALSE(ok);
        EXPECT_EQ(entries(dir), before) << "a temp file was left behind";
        // The full-disk write logs in the child's copy of memory, so its message never reaches the
        // log lines of this process.
        if (!c.fullDisk) {
            EXPECT_TRUE(loggedLine("error: ", c.path.string()));
        }
    }
    EXPECT_EQ(device_.readFile((dir / "car.jpg").string()), old);
    EXPECT_TRUE(fs::is_directory(dir / "taken"));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST(DeviceUrl, OnlyWebAndStoreUrlsAreAcceptedAndNothingLaunchesWhenDisabled) {
    Log::setQuiet(true);
    Device device;
    device.setOpenUrlEnabled(false);
    struct Case {
        std::string url;
        bool accepted;
    };
    // The scheme is compared without regard to case, and it needs both "//" and something after
    // it. Spaces and control characters, including 0x7f, are refused even behind a good scheme.
    // Strings with no scheme, such as "--help", are refused as well.
    const Case cases[] = {
        {"https://example.com/game?id=1&x=%20", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"market://details?id=com.example.stuntline", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"ftp://example.com", false},
        {"https:example.com", false},
        {"https://", false},
        {"://example.com", false},
        {"", false},
        {"--help", false},
        {"xdg-open", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--x", false},
        {"https://example.com/\x7f", false},
    };
    // Holds the latest accepted URL. A refused one must leave lastOpenedUrl() as it was, while an
    // accepted one is recorded even though launching is disabled.
    std::string last;
    for (const Case& c : cases) {
        SCOPED_TRACE("url '" + c.url + "'");
        Log::clearLines();
        EXPECT_EQ(device.openUrl(c.url), c.accepted);
        if (c.accepted) {
            last = c.url;
        } else {
            EXPECT_TRUE(loggedLine("warning: ", "refusing to open URL"));
        }
        EXPECT_EQ(device.lastOpenedUrl(), last);
    }
    Log::setQuiet(false);
}

TEST(DeviceSettings, InvalidScreenIsRefusedAndFrameRateNormalised) {
    Log::setQuiet(true);
    Device device;
    EXPECT_EQ(device.screenWidth(), 800);
    EXPECT_EQ(device.screenHeight(), 480);
    EXPECT_EQ(device.dpi(), 160.0f);
    EXPECT_EQ(device.platform(), PlatformKind::Desktop);
    EXPECT_FALSE(device.isMobile());
    EXPECT_EQ(device.reachability(), Reachability::ViaLan);
    EXPECT_EQ(device.targetFrameRate(), -1);

    // Valid values that differ from the defaults come first, so the loop can tell a refused call
    // from one that falls back to 800 by 480. Each bad call has a single bad value, and none of
    // its three values may be taken over. NaN needs its own case because a test such as dpi <= 0
    // is false for it.
    device.setScreen(1920, 1080, 401.5f);
    for (auto [w, h, dpi] : {std::tuple{0, 480, 160.f},
                             {800, -1, 160.f},
                             {800, 480, 0.f},
                             {800, 480, std::numeric_limits<float>::quiet_NaN()}}) {
        device.setScreen(w, h, dpi);
        EXPECT_EQ(device.screenWidth(), 1920);
        EXPECT_EQ(device.screenHeight(), 1080);
        EXPECT_EQ(device.dpi(), 401.5f);
    }

    // Zero and every negative rate become -1, the same value a new Device reports, so callers have
    // just one value to test for.
    for (auto [asked, kept] : {std::pair{60, 60}, {30, 30}, {0, -1}, {-1, -1}, {-20, -1}}) {
        device.setTargetFrameRate(asked);
        EXPECT_EQ(device.targetFrameRate(), kept) << "asked " << asked;
    }

    // Without SDL video the wish is kept for when the window exists.
    device.setKeepAwake(true);
    EXPECT_TRUE(device.keepAwake());

    device.setPlatform(PlatformKind::Android);
    EXPECT_TRUE(device.isMobile());

    Log::clearLines();
    device.showToast("Saved \"car 3\"");
    EXPECT_EQ(device.lastToast(), "Saved \"car 3\"");
    EXPECT_TRUE(loggedLine("Toast: ", "Saved \"car 3\""));

    EXPECT_FALSE(device.quitRequested());
    // quit() only records the request and returns, which is why the test can go on and read the
    // flag.
    device.quit();
    EXPECT_TRUE(device.quitRequested());
    Log::setQuiet(false);
}

}  // namespace
}  // namespace sl
