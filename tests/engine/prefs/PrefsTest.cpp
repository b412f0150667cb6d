/*
 * Tests the preference store against real SQLite files, each test in a temporary directory of its
 * own. Most tests write through one Prefs object, close it and open the same path again, since the
 * file is what has to hold the values. Damaged or foreign content is written behind the store's
 * back with raw bytes or SQL. Crashes and full disks are played out in forked children, which
 * report to the parent through pipes or exit status because their assertions wouldn't reach the
 * test run. The last test covers the parsing of key=value arguments and needs no file.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace sl {
namespace {

namespace fs = std::filesystem;
using Value = Prefs::Value;

// A file that can't be opened reads as an empty string, with no error raised.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file when the
// function returns.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file behind the store's back, to craft files the game never writes.
void rawSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper alone; the calling test carries on with the failure
    // recorded.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // The message is allocated by SQLite and must go back through sqlite3_free, which accepts null
    // when there was no error.
    sqlite3_free(err);
    sqlite3_close(db);
}

// Stricter than == in that 0.0 and -0.0 differ, and looser in that two NaNs count as equal. The
// type is compared first, so int 1 and float 1 are different values.
bool sameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        if (std::isnan(*fa)) return std::isnan(fb);
        return std::memcmp(fa, &fb, sizeof fb) == 0;  // tells -0 from +0
    }
    return a == b;
}

std::string show(const Value& v) {
    std::ostringstream out;
    std::visit([&](const auto& x) { out << x; }, v);
    return out.str();
}

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the string must be writable and
        // afterwards holds the real directory name.
        std::string pattern = (fs::temp_directory_path() / "stuntline-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "prefs.db").string();
        // Quiet mode must still record lines, as loggedError() searches them. Clearing drops what
        // an earlier test left behind.
        Log::setQuiet(true);
        Log::clearLines();
    }
    void TearDown() override {
        Log::setQuiet(false);
        std::error_code ec;
        // The error_code overload doesn't throw, so a directory that can't be removed doesn't fail
        // the test.
        fs::remove_all(dir_, ec);
    }

    // Whether an error line mentions every one of `parts`.
    static bool loggedError(std::initializer_list<std::string> parts) {
        // The parts have to occur together on one line; matches spread over several lines don't
        // count.
        for (const std::string& line : Log::lines()) {
            if (line.rfind("error: ", 0) != 0) continue;
            bool all = true;
            for (const std::string& p : parts) all = all && line.find(p) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(PrefsTest, FreshStoreReadsCallerDefaults) {
    auto prefs = Prefs::open(path_);
    EXPECT_TRUE(prefs->lastError().empty());
    // Opening alone creates the file, before anything is set or saved.
    EXPECT_TRUE(fs::exists(path_));
    EXPECT_EQ(prefs->getInt("coins"), 0);
    EXPECT_EQ(prefs->getInt("stars", 3), 3);
    EXPECT_EQ(prefs->getInt("adunpersonalised", -1), -1);
    EXPECT_EQ(prefs->getFloat("FxAudio"), 0.0f);
    EXPECT_EQ(prefs->getFloat("FxAudio", 1.0f), 1.0f);
    EXPECT_EQ(prefs->getString("name"), "");
    EXPECT_EQ(prefs->getString("secfirstlaunch", "0"), "0");
    EXPECT_FALSE(prefs->hasKey("FirstOpen"));
    EXPECT_FALSE(prefs->get("FirstOpen").has_value());
    EXPECT_TRUE(prefs->all().empty());
    // Asking with a default doesn't store that default, so the reads above leave nothing to save.
    EXPECT_FALSE(prefs->hasUnsavedChanges());
}

TEST_F(PrefsTest, TypedValuesRoundTripInMemoryAndAcrossReopen) {
    const std::string text = "quote\" apostrophe' newline\n unicode \xc3\xbc";
    // The values sit at the edges of each type: int limits, the smallest and largest floats,
    // negative zero, empty text and text with a zero byte inside. SQLite turns a bound NaN into
    // NULL, so the nan case holds only if the store deals with it specially. No key occurs twice,
    // which the size check in the lambda relies on.
    const std::vector<std::pair<std::string, Value>> cases = {
        {"coins", 1250},
        {"min", INT_MIN},
        {"max", INT_MAX},
        {"car10-tire", 5},
        {"CarUnlock - 3", 1},
        {"cp12-time", 37.125f},
        {"tenth", 0.1f},
        {"negzero", -0.0f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"huge", std::numeric_limits<float>::max()},
        {"inf", -std::numeric_limits<float>::infinity()},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
        {"secfirstlaunch", std::string("283996800.5")},
        {"empty", std::string()},
        {"text", text},
        {"nul", std::string("a\0b", 3)},
        // Keys are outside input (--pref): they must be bound, never spliced into SQL.
        {"x'); DROP TABLE prefs; --", std::string("still here")},
        {"", 7},
    };

    // Runs once before saving and once after reopening, so memory and file are held to the same
    // expectations.
    auto check = [&](const Prefs& prefs, const char* when) {
        for (const auto& [key, value] : cases) {
            SCOPED_TRACE(std::string(when) + " key '" + key + "'");
            auto stored = prefs.get(key);
            ASSERT_TRUE(stored.has_value());
            EXPECT_TRUE(sameValue(*stored, value)) << show(*stored) << " vs " << show(value);
            // Reading a key as another type gives the default, not a conversion.
            if (!std::holds_alternative<int>(value)) {
                // No case holds -9, so getting it back means the default was used and the stored
                // value wasn't converted.
                EXPECT_EQ(prefs.getInt(key, -9), -9);
            }
            if (!std::holds_alternative<float>(value)) {
                EXPECT_EQ(prefs.getFloat(key, -9.f), -9.f);
            }
            if (!std::holds_alternative<std::string>(value)) {
                EXPECT_EQ(prefs.getString(key, "d"), "d");
            }
        }
        EXPECT_EQ(prefs.getInt("coins"), 1250);
        EXPECT_EQ(prefs.getFloat("cp12-time"), 37.125f);
        EXPECT_EQ(prefs.getString("text"), text);
        // A key rewritten with another type holds only the last one.
        EXPECT_EQ(prefs.getString("retyped"), "now text");
        EXPECT_EQ(prefs.getInt("retyped", -1), -1);
        auto all = prefs.all();
        // The one extra entry is "retyped", which is set outside the table; being written twice,
        // it still counts once.
        EXPECT_EQ(all.size(), cases.size() + 1);
        EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                                   [](const auto& a, const auto& b) { return a.first < b.first; }));
    };

    {
        auto prefs = Prefs::open(path_);
        for (const auto& [key, value] : cases) prefs->set(key, value);
        prefs->setInt("retyped", 4);
        prefs->setString("retyped", "now text");
        check(*prefs, "in memory");
        EXPECT_TRUE(prefs->hasUnsavedChanges());
        EXPECT_TRUE(prefs->save());
        EXPECT_FALSE(prefs->hasUnsavedChanges());
    }
    auto reopened = Prefs::open(path_);
    EXPECT_TRUE(reopened->lastError().empty()) << reopened->lastError();
    check(*reopened, "after reopen");
}

TEST_F(PrefsTest, DeletionsAndUnsavedChangesPersist) {
    {
        auto prefs = Prefs::open(path_);
        prefs->setInt("FirstOpen", 1);
        prefs->setInt("coins", 40);
        prefs->setString("secfirstlaunch", "12.5");
        ASSERT_TRUE(prefs->save());
        // This key is already in the file, so the next save has to remove a row, not merely leave
        // one out.
        prefs->deleteKey("coins");
        // Deleting an absent key must neither fail nor upset the save that follows.
        prefs->deleteKey("never-there");
        EXPECT_FALSE(prefs->hasKey("coins"));
        ASSERT_TRUE(prefs->save());
    }
    {
        auto prefs = Prefs::open(path_);
        EXPECT_FALSE(prefs->hasKey("coins"));
        EXPECT_EQ(prefs->getInt("FirstOpen"), 1);
        // Delete everything, then write again before saving: only the later write survives.
        prefs->deleteAll();
        EXPECT_FALSE(prefs->hasKey("FirstOpen"));
        prefs->setInt("stars", 2);
        ASSERT_TRUE(prefs->save());
    }
    {
        auto prefs = Prefs::open(path_);
        EXPECT_FALSE(prefs->hasKey("FirstOpen"));
        EXPECT_FALSE(prefs->hasKey("secfirstlaunch"));
        EXPECT_EQ(prefs->getInt("stars", 3), 2);
        // Not saved explicitly: the destructor flushes.
        prefs->setInt("quality", 2);
        prefs->deleteKey("stars");
    }
    auto prefs = Prefs::open(path_);
    EXPECT_EQ(prefs->getInt("quality"), 2);
    EXPECT_FALSE(prefs->hasKey("stars"));
    // One key is left: "quality" was set, "stars" was deleted, and the earlier keys went with
    // deleteAll.
    EXPECT_EQ(prefs->all().size(), 1u);
}

// Each save writes one counter to many keys plus a multi-page blob. A child doing a burst of
// saves is killed at a spread of moments after a confirmed save, so that some kills land inside
// a transaction; whatever the moment, the store must hold one whole save, never a mix.
TEST_F(PrefsTest, KilledDuringSaveBurstLeavesOneWholeSave) {
    constexpr int kKeys = 40;
    // Every key gets the same number and the blob a letter derived from it, so any two
    // neighbouring saves differ everywhere. Save 27, for instance, writes 27 to all 40 keys and
    // fills the blob with 'b', since 27 % 26 is 1.
    auto writeSave = [&](Prefs& prefs, int n) {
        for (int k = 0; k < kKeys; ++k) prefs.setInt("k" + std::to_string(k), n);
        prefs.setString("blob", std::string(20000, static_cast<char>('a' + n % 26)));
        return prefs.save();
    };

    // Each pair gives the confirmed saves to wait for and the extra microseconds before the kill.
    // The delays differ so that the kills fall at different points of a save.
    const std::pair<int, int> rounds[] = {{1, 0},   {2, 100},  {3, 250},  {2, 500},
                                          {4, 800}, {2, 1200}, {3, 1700}, {5, 2500}};
    for (const auto& [killAfter, delayUs] : rounds) {
        SCOPED_TRACE("killed " + std::to_string(delayUs) + " us after save " +
                     std::to_string(killAfter));
        fs::remove(path_);
        {
            // This store must be closed before the fork, since an SQLite connection may not be
            // carried into a child process.
            auto prefs = Prefs::open(path_);
            ASSERT_TRUE(writeSave(*prefs, 0));
        }
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            auto prefs = Prefs::open(path_);
            for (int n = 1;; ++n) {
                // The number is sent after save() has returned true, so whatever the parent reads
                // is a save that must survive. -1 reports a failed save and ends the child.
                const int report = writeSave(*prefs, n) ? n : -1;
                if (write(pipeFds[1], &report, sizeof report) != sizeof report || report < 0)
                    _exit(1);
            }
        }
        // With the parent's write end closed, read() returns 0 once the child is dead instead of
        // blocking for good.
        close(pipeFds[1]);
        int confirmed = 0;
        // Reads 1, 2, 3 and so on until killAfter is reached. A -1 from the child or a -2 for a
        // short read ends the loop as well, and both fail the later comparison.
        while (confirmed >= 0 && confirmed < killAfter) {
            if (read(pipeFds[0], &confirmed, sizeof confirmed) != sizeof confirmed) confirmed = -2;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        kill(child, SIGKILL);
        // Waiting makes sure the child is gone, along with its file locks, before the store is
        // reopened.
        waitpid(child, nullptr, 0);
        close(pipeFds[0]);
        // Checked after the child has been killed and reaped, so a failure here leaves no process
        // behind.
        ASSERT_EQ(confirmed, killAfter) << "the child's saves failed";

        auto prefs = Prefs::open(path_);
        EXPECT_TRUE(prefs->lastError().empty()) << prefs->lastError();
        EXPECT_TRUE(prefs->corruptCopyPath().empty());
        // The first key tells which save survived, and everything else is compared with it. In the
        // round {2, 100} it may be 2 or any later save, but never 1.
        const int n = prefs->getInt("k0", -1);
        // A save that returned true is durable; later ones are wholly in or wholly out.
        EXPECT_GE(n, killAfter);
        for (int k = 1; k < kKeys; ++k) EXPECT_EQ(prefs->getInt("k" + std::to_string(k), -1), n);
        EXPECT_EQ(prefs->getString("blob"), std::string(20000, static_cast<char>('a' + n % 26)));
    }
}

TEST_F(PrefsTest, SaveOnFullDiskFailsKeepsFileAndRetries) {
    {
        auto prefs = Prefs::open(path_);
        prefs->setInt("coins", 1);
        prefs->setInt("stars", 1);
        ASSERT_TRUE(prefs->save());
    }
    // 256 KiB is far more than the small store holds, so saving it has to make the file grow.
    const std::string big(256 * 1024, 'x');
    // Two pipes put the processes in step: the child reports that its failed save is over, then
    // waits while the parent inspects the file.
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Failures are reported as bits of the exit status.
        int failures = 0;
        auto prefs = Prefs::open(path_);
        prefs->setInt("coins", 2);
        prefs->setInt("stars", 2);
        prefs->setString("big", big);
        // Going over the file size limit raises SIGXFSZ, which kills the process by default. Once
        // ignored, the write fails with an error that the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // Only the soft limit is lowered. The hard limit stays, so the old value can be put back
        // later without privileges.
        rlimit limited = old;
        limited.rlim_cur = fs::file_size(path_);  // no file may grow: the disk is "full"
        setrlimit(RLIMIT_FSIZE, &limited);
        // Old lines are dropped so that an error found below must come from this save.
        Log::clearLines();
        if (prefs->save()) failures |= 1;
        if (prefs->lastError().find(path_) == std::string::npos) failures |= 2;
        if (!loggedError({path_})) failures |= 4;
        // A failed save must leave the new values readable in memory, since the retry below
        // depends on them.
        if (prefs->getInt("coins") != 2 || prefs->getString("big") != big) failures |= 8;
        setrlimit(RLIMIT_FSIZE, &old);
        char c = 'F';
        // The child blocks here until the parent has looked at the file. Status 64 lies outside
        // the failure bits, which add up to 31 at most, so a broken handshake can be told from a
        // failed check.
        if (write(toParent[1], &c, 1) != 1 || read(toChild[0], &c, 1) != 1) _exit(64);
        // Nothing is set again before this call, so the store itself must remember what it still
        // has to write.
        if (!prefs->save() || !prefs->lastError().empty()) failures |= 16;
        _exit(failures);
    }
    char c = 0;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    {
        // The child still has its store open but is waiting. This one closes at the end of the
        // block, before the child is told to retry, so the two don't compete for the file.
        auto onDisk = Prefs::open(path_);
        EXPECT_TRUE(onDisk->lastError().empty()) << onDisk->lastError();
        EXPECT_EQ(onDisk->getInt("coins"), 1);
        EXPECT_EQ(onDisk->getInt("stars"), 1);
        EXPECT_FALSE(onDisk->hasKey("big"));
    }
    c = 'C';
    ASSERT_EQ(write(toChild[1], &c, 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal has no exit status, so this is checked before the failure bits
    // are read.
    ASSERT_TRUE(WIFEXITED(status));
    const int failures = WEXITSTATUS(status);
    EXPECT_FALSE(failures & 1) << "save on a full disk returned true";
    EXPECT_FALSE(failures & 2) << "lastError does not name the file";
    EXPECT_FALSE(failures & 4) << "no error logged naming the file";
    EXPECT_FALSE(failures & 8) << "in-memory values lost after the failed save";
    EXPECT_FALSE(failures & 16) << "the retry after space came back did not save";
    EXPECT_NE(failures, 64);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);

    // Both values were set before the failed save, so finding them here shows that the retry wrote
    // them.
    auto prefs = Prefs::open(path_);
    EXPECT_EQ(prefs->getInt("coins"), 2);
    EXPECT_EQ(prefs->getString("big"), big);
}

// Background saves: each save hands its changes to the writer, which writes them in order; a
// clear drops what came before it; what flush() waited for is on disk.
TEST_F(PrefsTest, BackgroundSavesReachTheFileInTheOrderTheyWereMade) {
    {
        auto prefs = Prefs::open(path_);
        prefs->setInt("old", 7);
        prefs->setInt("coins", 1);
        // This save runs before background mode is on, so "old" is on disk by the time it gets
        // deleted.
        ASSERT_TRUE(prefs->save());
        prefs->setBackgroundSaves(true);
        prefs->setInt("coins", 2);
        // The result isn't checked, because the write may still be pending; flush() further down
        // gives the outcome for the whole row of saves.
        prefs->save();
        prefs->setInt("coins", 3);
        prefs->setString("name", "a");
        prefs->save();
        prefs->deleteKey("old");
        prefs->setFloat("best", 41.5f);
        prefs->save();
        ASSERT_TRUE(prefs->flush()) << prefs->lastError();
        // A second store reads the file while the first is still open, so it sees what was written
        // and not the first one's memory.
        auto onDisk = Prefs::open(path_);
        EXPECT_EQ(onDisk->getInt("coins"), 3);
        EXPECT_EQ(onDisk->getString("name"), "a");
        EXPECT_FALSE(onDisk->hasKey("old"));
        EXPECT_EQ(onDisk->getFloat("best"), 41.5f);

        prefs->setInt("lost", 1);
        prefs->save();
        // The save of "lost" may be written or still waiting at this point. Either way the clear
        // comes after it, so neither "lost" nor the "coins" row already on disk may remain.
        prefs->deleteAll();
        prefs->setInt("kept", 5);
        prefs->save();
        prefs->setInt("last", 9);  // left to the destructor, which waits for the writer
    }
    auto prefs = Prefs::open(path_);
    EXPECT_FALSE(prefs->hasKey("coins"));
    EXPECT_FALSE(prefs->hasKey("lost"));
    EXPECT_EQ(prefs->getInt("kept"), 5);
    EXPECT_EQ(prefs->getInt("last"), 9);
}

TEST_F(PrefsTest, ABackgroundSaveThatFailsIsReportedAndRetried) {
    {
        auto prefs = Prefs::open(path_);
        prefs->setInt("coins", 1);
        ASSERT_TRUE(prefs->save());
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int failures = 0;
        // Opened after the fork, so the child works on its own connection; the parent's store was
        // closed at the end of the block above.
        auto prefs = Prefs::open(path_);
        prefs->setBackgroundSaves(true);
        prefs->setInt("coins", 2);
        prefs->setString("big", std::string(256 * 1024, 'x'));
        signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limited = old;
        limited.rlim_cur = fs::file_size(path_);  // the disk is "full"
        setrlimit(RLIMIT_FSIZE, &limited);
        Log::clearLines();
        prefs->save();
        // The flush has to return false, as it is what waits for the background write and learns
        // how it ended.
        if (prefs->flush()) failures |= 1;
        if (prefs->lastError().find(path_) == std::string::npos) failures |= 2;
        if (!loggedError({path_})) failures |= 4;
        // A separate store reads the file itself, since the child's own one already answers 2 from
        // memory. The size limit is still in force, but reading doesn't need the file to grow.
        if (Prefs::open(path_)->getInt("coins") != 1) failures |= 8;
        setrlimit(RLIMIT_FSIZE, &old);
        // A new change gives the next save something of its own, while "coins" and "big" from the
        // failed one must go along with it. The parent checks all three at the end.
        prefs->setInt("stars", 3);
        prefs->save();
        if (!prefs->flush() || !prefs->lastError().empty()) failures |= 16;
        _exit(failures);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    const int failures = WEXITSTATUS(status);
    EXPECT_FALSE(failures & 1) << "flush after a failed write returned true";
    EXPECT_FALSE(failures & 2) << "lastError does not name the file";
    EXPECT_FALSE(failures & 4) << "no error logged naming the file";
    EXPECT_FALSE(failures & 8) << "the file changed although the write failed";
    EXPECT_FALSE(failures & 16) << "the failed changes were not written with the next save";
    auto prefs = Prefs::open(path_);
    EXPECT_EQ(prefs->getInt("coins"), 2);
    EXPECT_EQ(prefs->getInt("stars"), 3);
    EXPECT_EQ(prefs->getString("big").size(), 256u * 1024u);
}

TEST_F(PrefsTest, UnreadableFileIsMovedAsideAndStoreStartsOnDefaults) {
    struct Case {
        const char* name;
        // Creates the bad file at the given path. The cases that start from a real store close it
        // in an inner block before they damage it.
        std::function<void(const std::string&)> make;
    };
    const std::vector<Case> cases = {
        {"garbage bytes",
         [](const std::string& p) { writeBytes(p, "this is not a database\x01\x02\xff garbage"); }},
        {"a database of another program",
         [](const std::string& p) {
             rawSql(p, "CREATE TABLE scores(x); INSERT INTO scores VALUES(1)");
         }},
        {"prefs table of another shape",
         [](const std::string& p) {
             rawSql(p, "CREATE TABLE prefs(name, val); PRAGMA user_version=1");
         }},
        {"newer schema version",
         [](const std::string& p) {
             // user_version is a number that SQLite keeps in the file header for the application's
             // own use, so this file is intact as a database and has to be refused on its version.
             rawSql(p, "CREATE TABLE prefs(key, type, value); PRAGMA user_version=7");
         }},
        {"truncated store",
         [](const std::string& p) {
             {
                 auto prefs = Prefs::open(p);
                 for (int i = 0; i < 200; ++i)
                     prefs->setString("k" + std::to_string(i), std::string(500, 'v'));
                 prefs->save();
             }
             // 200 strings of 500 bytes fill about 100 KB, so cutting the file in half removes
             // many pages while the header at the front survives.
             fs::resize_file(p, fs::file_size(p) / 2);
         }},
        {"store with a damaged page",
         [](const std::string& p) {
             {
                 auto prefs = Prefs::open(p);
                 for (int i = 0; i < 200; ++i)
                     prefs->setString("k" + std::to_string(i), std::string(500, 'v'));
                 prefs->save();
             }
             std::string bytes = readBytes(p);
             // With SQLite's default page size of 4096 bytes, offset 12288 is the start of the
             // fourth page, where its own header lies. The file header is untouched, so damage
             // like this shows up only when the pages themselves are looked at.
             for (size_t i = 4096 * 3; i < 4096 * 3 + 64; ++i) bytes[i] = '\x5a';
             writeBytes(p, bytes);
         }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts in an empty directory, so the first copy's name is free again and
        // ".corrupt-1" can be expected every time.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(path_);
        // Taken before the store opens the file, to compare the moved copy byte for byte.
        const std::string original = readBytes(path_);
        Log::clearLines();
        {
            auto prefs = Prefs::open(path_);
            const std::string aside = path_ + ".corrupt-1";
            EXPECT_EQ(prefs->corruptCopyPath(), aside);
            EXPECT_EQ(readBytes(aside), original) << "the unreadable file must be kept as it was";
            EXPECT_NE(prefs->lastError().find(path_), std::string::npos) << prefs->lastError();
            EXPECT_TRUE(loggedError({path_, aside}));
            EXPECT_TRUE(prefs->all().empty());
            EXPECT_EQ(prefs->getInt("stars", 3), 3);
            // The replacement store has to be fully usable: it takes a value, saves it, and the
            // reopen below finds it without any error.
            prefs->setInt("coins", 9);
            EXPECT_TRUE(prefs->save());
        }
        auto prefs = Prefs::open(path_);
        EXPECT_TRUE(prefs->lastError().empty()) << prefs->lastError();
        EXPECT_EQ(prefs->getInt("coins"), 9);
    }

    // A second bad file picks the next free name and leaves the first copy alone.
    const std::string first = readBytes(path_ + ".corrupt-1");
    // Overwrites the good store left by the last case, whose ".corrupt-1" copy is still in the
    // directory, so the next free number is 2.
    writeBytes(path_, "more garbage, more garbage, more garbage");
    auto prefs = Prefs::open(path_);
    EXPECT_EQ(prefs->corruptCopyPath(), path_ + ".corrupt-2");
    EXPECT_EQ(readBytes(path_ + ".corrupt-1"), first);
    EXPECT_EQ(readBytes(path_ + ".corrupt-2"), "more garbage, more garbage, more garbage");
}

// Rows the game could not have written (edited by hand, or by a newer build) read as defaults,
// are reported by key, and stay in the file until the game overwrites them.
TEST_F(PrefsTest, UnreadableRowsReadDefaultsAndStayInFile) {
    {
        auto prefs = Prefs::open(path_);
        prefs->setInt("coins", 5);
        ASSERT_TRUE(prefs->save());
    }
    // Each row breaks one rule: 5000000000 is beyond int, 'abc' is no number, 1e300 is beyond
    // float, a blob is no text, and 'bool' is no type the store reads. The last row is the
    // exception: a whole 2 in a float row is accepted as 2.0.
    rawSql(path_,
           "INSERT INTO prefs VALUES('toolarge', 'int', 5000000000);"
           "INSERT INTO prefs VALUES('textint', 'int', 'abc');"
           "INSERT INTO prefs VALUES('farfloat', 'float', 1e300);"
           "INSERT INTO prefs VALUES('blobstring', 'string', x'00ff');"
           "INSERT INTO prefs VALUES('boolean', 'bool', 1);"
           "INSERT INTO prefs VALUES('intfloat', 'float', 2);");
    {
        auto prefs = Prefs::open(path_);
        // Bad rows are logged one by one, but they don't count as a failure to open the file, nor
        // is it moved aside.
        EXPECT_TRUE(prefs->lastError().empty());
        EXPECT_TRUE(prefs->corruptCopyPath().empty());
        EXPECT_EQ(prefs->getInt("coins"), 5);
        EXPECT_EQ(prefs->getFloat("intfloat"), 2.0f);
        for (const char* key : {"toolarge", "textint", "farfloat", "blobstring", "boolean"}) {
            SCOPED_TRACE(key);
            EXPECT_FALSE(prefs->hasKey(key));
            EXPECT_EQ(prefs->getInt(key, 11), 11);
            EXPECT_TRUE(loggedError({path_, std::string("'") + key + "'"}));
        }
        // Writing a key whose row was unreadable replaces that row, while the other unreadable
        // ones must outlast this save.
        prefs->setInt("textint", 3);
        prefs->setInt("coins", 6);
        ASSERT_TRUE(prefs->save());
    }
    // Read with plain SQL because the store hides the unreadable rows, and their presence in the
    // file is the point here.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key FROM prefs ORDER BY key", -1, &s, nullptr),
              SQLITE_OK);
    std::vector<std::string> keys;
    // SQLite's text pointer is valid until the next step, so each key is copied into a string
    // straight away.
    while (sqlite3_step(s) == SQLITE_ROW)
        keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    // Seven rows: "coins" and the six inserted by hand. "textint" appears once, so its overwrite
    // didn't add a second row.
    EXPECT_EQ(keys, (std::vector<std::string>{"blobstring", "boolean", "coins", "farfloat",
                                              "intfloat", "textint", "toolarge"}));
    auto prefs = Prefs::open(path_);
    EXPECT_EQ(prefs->getInt("textint"), 3);
}

TEST_F(PrefsTest, StoreInMissingDirectoryWorksInMemoryAndSaveFails) {
    const std::string path = (dir_ / "missing" / "prefs.db").string();
    auto prefs = Prefs::open(path);
    EXPECT_NE(prefs->lastError().find(path), std::string::npos);
    // There was no file to move aside, so no copy is named, even though opening reported an error.
    EXPECT_TRUE(prefs->corruptCopyPath().empty());
    prefs->setInt("coins", 4);
    EXPECT_EQ(prefs->getInt("coins"), 4);
    EXPECT_FALSE(prefs->save());
    EXPECT_TRUE(loggedError({"cannot save", path}));
    // The failed save must not create the missing directory as a side effect.
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

// The text is split at the first '=', so "url=a=b" gives the value "a=b". Without a type prefix a
// value is tried as int, then float, then kept as text, which is where inf, nan, 0x10 and a
// leading space end up. A whole number beyond int, such as 3000000000, is refused unless "string:"
// asks for text. A prefix that isn't a type stays in the key, as in "a:b".
TEST(PrefsAssignment, ParsesTypedAndGuessedValues) {
    struct Case {
        const char* arg;
        bool ok;
        // For refused arguments key and value are placeholders; the loop doesn't look at them when
        // ok is false.
        std::string key;
        Value value;
    };
    const std::vector<Case> cases = {
        {"coins=3", true, "coins", 3},
        {"stars=-2", true, "stars", -2},
        {"n=+5", true, "n", 5},
        {"max=2147483647", true, "max", INT_MAX},
        {"BackGroudAudio=0.5", true, "BackGroudAudio", 0.5f},
        {"x=1e3", true, "x", 1000.0f},
        {"x=-.25", true, "x", -0.25f},
        {"name=abc", true, "name", std::string("abc")},
        {"name=", true, "name", std::string()},
        {"url=a=b", true, "url", std::string("a=b")},
        {"v=inf", true, "v", std::string("inf")},
        {"v=nan", true, "v", std::string("nan")},
        {"v=1.2.3", true, "v", std::string("1.2.3")},
        {"v= 3", true, "v", std::string(" 3")},
        {"v=0x10", true, "v", std::string("0x10")},
        {"CarUnlock - 3=1", true, "CarUnlock - 3", 1},
        {"a:b=1", true, "a:b", 1},
        {"int:coins=7", true, "coins", 7},
        {"float:FxAudio=1", true, "FxAudio", 1.0f},
        {"string:secfirstlaunch=0", true, "secfirstlaunch", std::string("0")},
        {"string:big=3000000000", true, "big", std::string("3000000000")},
        {"big=3000000000", false, "", 0},
        {"int:x=1.5", false, "", 0},
        {"int:x=abc", false, "", 0},
        {"int:x=", false, "", 0},
        {"int:x=2147483648", false, "", 0},
        {"float:x=abc", false, "", 0},
        {"float:x=inf", false, "", 0},
        {"float:x=1e99", false, "", 0},
        {"noequals", false, "", 0},
        {"=3", false, "", 0},
        {"int:=3", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        // Starting values that no case produces, so the refusal branch can tell whether the parser
        // wrote to them before it failed.
        std::string key = "untouched";
        Value value = -123;
        std::string error;
        const bool ok = Prefs::parseAssignment(c.arg, key, value, error);
        ASSERT_EQ(ok, c.ok) << error;
        if (ok) {
            EXPECT_EQ(key, c.key);
            EXPECT_TRUE(sameValue(value, c.value)) << show(value);
            EXPECT_TRUE(error.empty());
        } else {
            EXPECT_FALSE(error.empty());
            // A refused argument leaves the caller's variables alone.
            EXPECT_EQ(key, "untouched");
            EXPECT_TRUE(sameValue(value, -123));
        }
    }
}

}  // namespace
}  // namespace sl
