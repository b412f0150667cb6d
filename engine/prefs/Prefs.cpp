/*
 * Keeps typed settings in memory and stores them in a one-table SQLite file. Reads come from
 * values_; set, deleteKey and deleteAll change it at once and note the change in pending_ and
 * clearOnSave_. save() has writeChanges write those in one transaction, on the calling thread or,
 * with background saves on, on a writer thread that receives them under a mutex. Opening checks
 * the file, creates or verifies the table and loads the rows. An unreadable file is moved aside
 * and replaced once; other failures leave the settings in memory only.
 */
#include "engine/prefs/Prefs.h"

#include <sqlite3.h>

#include <charconv>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"

namespace sl {
namespace {

// Bumped when the table layout changes; a file with another version is not ours to read.
constexpr int kSchemaVersion = 1;

// These tags are stored in the type column of the file, so changing one makes existing rows of
// that type unreadable to decodeRow.
constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeString = "string";

// Finalizes on every path out of a function.
class Statement {
  public:
    // stmt_ is declared before rc_, so its null initializer runs before the prepare call fills it
    // in. With the order swapped, the initializer would overwrite the prepared handle.
    Statement(sqlite3* db, const char* sql)
        : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool prepared() const { return rc_ == SQLITE_OK; }
    int prepareCode() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

// Joins SQLite's generic text for the code with the connection's own message when the two differ.
// That message belongs to the latest call on db, so this must run before any other call on the
// connection.
std::string describe(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const char* msg = sqlite3_errmsg(db);
        if (msg && text != msg) text = text + " (" + msg + ")";
    }
    return text;
}

// Only these codes mean the file's content is unusable; anything else (locked, permissions,
// missing directory) is a problem of the moment, so the file is left where it is.
bool isCorruption(int rc) {
    // The low byte holds the primary code, and extended codes add detail above it:
    // SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff gives 11, which is SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

bool exec(sqlite3* db, const char* sql, std::string& problem, int& rc) {
    rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    problem = describe(db, rc);
    return false;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    // The text is fetched before its byte count because fetching may convert the value, and the
    // count must describe the converted form. A NULL column becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

void bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's string need not outlive the
    // statement.
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The two failures lead to different recoveries in open(): Corrupt lets the file be moved aside
// for a fresh one, while Failed leaves it in place and the settings in memory only.
enum class Outcome { Ok, Corrupt, Failed };
using ValueMap = std::map<std::string, Prefs::Value, std::less<>>;

Outcome failure(sqlite3* db, int rc, std::string& problem) {
    problem = describe(db, rc);
    return isCorruption(rc) ? Outcome::Corrupt : Outcome::Failed;
}

// Runs a query that yields one row and reads its first column as an int.
Outcome queryInt(sqlite3* db, const char* sql, int& out, std::string& problem) {
    Statement q(db, sql);
    if (!q.prepared()) return failure(db, q.prepareCode(), problem);
    const int rc = sqlite3_step(q.get());
    // A query without a row also lands here: SQLITE_DONE is not a corruption code, so it counts as
    // Failed.
    if (rc != SQLITE_ROW) return failure(db, rc, problem);
    out = sqlite3_column_int(q.get(), 0);
    return Outcome::Ok;
}

// Reading the header and every page catches garbage, truncation and broken b-trees before
// anything is trusted. The first read also rolls back a hot journal left by a killed save.
Outcome checkIntegrity(sqlite3* db, std::string& problem) {
    Statement check(db, "PRAGMA quick_check");
    if (!check.prepared()) return failure(db, check.prepareCode(), problem);
    const int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return failure(db, rc, problem);
    std::string verdict = columnText(check.get(), 0);
    if (verdict == "ok") return Outcome::Ok;
    // Findings can span several lines; joining them keeps the log entry on one.
    for (char& ch : verdict)
        if (ch == '\n') ch = ' ';
    problem = "integrity check failed: " + verdict;
    return Outcome::Corrupt;
}

// An empty file gets the table; anything else must be exactly our table at our version.
Outcome checkOrCreateSchema(sqlite3* db, std::string& problem) {
    int version = 0;
    int objects = 0;
    Outcome outcome = queryInt(db, "PRAGMA user_version", version, problem);
    if (outcome == Outcome::Ok)
        outcome = queryInt(db, "SELECT count(*) FROM sqlite_master", objects, problem);
    if (outcome != Outcome::Ok) return outcome;

    // Rollback journal with full sync: a save is durable once it returns, and the file at rest
    // is a single file that can be moved aside whole. Saves are rare, so the extra fsync is free.
    int rc = SQLITE_OK;
    // The synchronous setting belongs to the connection and not to the file, so it is applied at
    // each open, not just at creation.
    if (!exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", problem, rc))
        return failure(db, rc, problem);

    // Both must be zero. A file with tables but version 0 falls through to the version check and
    // is reported as Corrupt, so a foreign database never gets our table added.
    if (objects == 0 && version == 0) {
        // The table and the version number are committed together, so an interrupted creation
        // leaves neither, and the next open sees an empty file again.
        const std::string create =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
            "PRAGMA user_version=" +
            std::to_string(kSchemaVersion) + "; COMMIT;";
        if (exec(db, create.c_str(), problem, rc)) return Outcome::Ok;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return failure(db, rc, problem);
    }
    if (version != kSchemaVersion) {
        problem = "unknown schema version " + std::to_string(version);
        return Outcome::Corrupt;
    }
    // Ordering by cid gives the columns in declaration order, which the comparison below depends
    // on. A missing table yields no rows and so fails that comparison too.
    Statement info(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid");
    if (!info.prepared()) return failure(db, info.prepareCode(), problem);
    std::vector<std::string> columns;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW)
        columns.push_back(columnText(info.get(), 0));
    if (rc != SQLITE_DONE) return failure(db, rc, problem);
    if (columns != std::vector<std::string>{"key", "type", "value"}) {
        problem = "no prefs table with columns key, type, value";
        return Outcome::Corrupt;
    }
    return Outcome::Ok;
}

// The value of the current row, or nothing with `bad` saying why it cannot be used.
std::optional<Prefs::Value> decodeRow(sqlite3_stmt* s, std::string& bad) {
    const std::string type = columnText(s, 1);
    // Read before any getter touches the column, since the getters may convert the value and the
    // reported type is then undefined. The value column has no declared type, so this is the
    // storage class that was bound when saving.
    const int storage = sqlite3_column_type(s, 2);
    if (type == kTypeInt) {
        // Read as 64 bits so the range test can see an oversized number: 2147483648 is rejected
        // here, where a 32-bit read would have cut it down silently.
        const sqlite3_int64 v = sqlite3_column_int64(s, 2);
        if (storage != SQLITE_INTEGER)
            bad = "int key without an integer value";
        else if (v < INT_MIN || v > INT_MAX)
            bad = "int value " + std::to_string(v) + " out of 32-bit range";
        else
            return static_cast<int>(v);
    } else if (type == kTypeFloat) {
        const double v = sqlite3_column_double(s, 2);
        // SQLite stores NaN as NULL.
        if (storage == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
        // An integer is accepted for a float key. Infinity passes the next test because only
        // finite values are range checked; 1e39 is finite but beyond the largest float, so it is
        // refused.
        if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER)
            bad = "float key without a number value";
        else if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
            bad = "float value out of range";
        else
            return static_cast<float>(v);
    } else if (type == kTypeString) {
        if (storage != SQLITE_TEXT)
            bad = "string key without a text value";
        else
            return columnText(s, 2);
    } else {
        bad = "unknown type '" + type + "'";
    }
    return std::nullopt;
}

// A row this build cannot read stays in the file untouched (it is only rewritten when the game
// sets that key or deletes everything); reads give the caller's default.
Outcome loadRows(sqlite3* db, const std::string& filePath, ValueMap& values, std::string& problem) {
    Statement select(db, "SELECT key, type, value FROM prefs");
    if (!select.prepared()) return failure(db, select.prepareCode(), problem);
    sqlite3_stmt* s = select.get();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        // SQLite does not enforce column types, so a key declared TEXT can still hold a blob.
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
            Log::error("Prefs: " + filePath + ": skipping a row whose key is not text");
            continue;
        }
        std::string key = columnText(s, 0);
        std::string bad;
        if (auto value = decodeRow(s, bad))
            values[key] = std::move(*value);
        else
            Log::error("Prefs: " + filePath + ": key '" + key + "': " + bad +
                       "; reading the default");
    }
    return rc == SQLITE_DONE ? Outcome::Ok : failure(db, rc, problem);
}

// A stored value of another type counts as missing, with no conversion: a key holding the int 3
// gives the caller's default through getFloat, although hasKey reports it.
template <typename T>
T readAs(const ValueMap& values, const std::string& key, T def) {
    auto it = values.find(key);
    if (it == values.end()) return def;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return def;
}

// Number parsing for command-line assignments: locale-independent, whole text consumed.
std::string_view withoutPlus(std::string_view text) {
    // from_chars does not accept a leading plus, so one is dropped: "+5" becomes "5". "+-5" and
    // "++5" keep theirs and so fail to parse, instead of passing as "-5" or "+5".
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

// Checks the shape only, not the range: "-12" and "99999999999" pass, while "-", "1.5" and empty
// text do not. The range is left to parseInt.
bool looksInteger(std::string_view text) {
    text = withoutPlus(text);
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A coarse filter that keeps words such as "inf" and "nan" from being guessed as numbers. It lets
// "1.2.3" through, and parseFloat then refuses it for the unread ".3".
bool looksDecimal(std::string_view text) {
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-')
            return false;
    }
    return digit;
}

std::errc parseInt(std::string_view text, int& out) {
    text = withoutPlus(text);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars stops quietly at the first character it cannot use, so "12x" would give 12
    // without this check.
    if (ec == std::errc() && end != text.data() + text.size()) return std::errc::invalid_argument;
    return ec;
}

std::errc parseFloat(std::string_view text, float& out) {
    text = withoutPlus(text);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec == std::errc() && end != text.data() + text.size()) return std::errc::invalid_argument;
    // from_chars also reads "inf" and "nan", which are refused here even when the float: prefix
    // asks for a float.
    if (ec == std::errc() && !std::isfinite(out)) return std::errc::invalid_argument;
    return ec;
}

}  // namespace

// The writer thread of background saves: batches in the order save() gave them, merged into
// one transaction when several wait. A failed batch stays queued (newer changes merged over
// it) and is retried when the next one arrives.
struct Prefs::Writer {
    // Guards the fields below except the thread handle. The writer waits on wake for work, and
    // flush() waits on idle for a batch to end.
    std::mutex mutex;
    std::condition_variable wake, idle;
    Changes changes;
    bool clearFirst = false;
    bool queued = false;  // changes to write
    bool busy = false;    // a write under way
    bool retryWait = false;  // the last write failed: wait for new changes before retrying
    bool stop = false;
    std::string error;   // the last failure, cleared by a write that succeeds
    std::thread thread;
};

Prefs::Prefs(std::string filePath) : filePath_(std::move(filePath)) {}

Prefs::~Prefs() {
    // The writer gets one more try and is then joined, which returns whatever it could not write
    // to pending_. The save below makes a last attempt on this thread, and only then is the
    // connection closed.
    if (writer_) flush();
    stopWriter();
    if (hasUnsavedChanges()) save();
    sqlite3_close_v2(db_);
}

void Prefs::setBackgroundSaves(bool on) {
    if (!on) {
        if (writer_) flush();
        stopWriter();
        return;
    }
    // Without an open store there is nothing to write to, so saves stay on the calling thread,
    // where save() reports the reason.
    if (writer_ || !db_) return;
    writer_ = std::make_unique<Writer>();
    Writer* w = writer_.get();
    w->thread = std::thread([this, w] {
        std::unique_lock lock(w->mutex);
        for (;;) {
            // A stop request wakes the thread even while it holds back a failed batch. Work that
            // is queued and not held back is still written before the thread ends.
            w->wake.wait(lock, [w] { return w->stop || (w->queued && !w->retryWait); });
            if (!w->queued || w->retryWait) return;  // stopping with nothing to write
            Changes changes = std::move(w->changes);
            const bool clearFirst = w->clearFirst;
            // A moved-from map has no guaranteed content, so it is emptied before new changes are
            // merged in.
            w->changes.clear();
            w->clearFirst = false;
            w->queued = false;
            // Set before the lock is released, so flush() cannot take the emptied queue for
            // finished work. The write itself runs unlocked, which lets save() hand over more
            // changes without waiting for the disk.
            w->busy = true;
            lock.unlock();
            std::string problem;
            const bool ok = writeChanges(changes, clearFirst, problem);
            lock.lock();
            w->busy = false;
            if (ok) {
                w->error.clear();
            } else {
                // Keep the failed batch under anything newer, and wait for the next save.
                for (auto& [key, change] : w->changes) changes[key] = std::move(change);
                w->changes = std::move(changes);
                w->clearFirst = w->clearFirst || clearFirst;
                w->queued = true;
                // Without this flag the wait above would return at once and the thread would retry
                // a failing write in a tight loop.
                w->retryWait = true;
                w->error = "cannot save " + filePath_ + ": " + problem;
                Log::error("Prefs: " + w->error + "; the file keeps its previous values, will retry");
            }
            w->idle.notify_all();
            if (w->stop) return;
        }
    });
}

void Prefs::stopWriter() {
    if (!writer_) return;
    {
        std::lock_guard lock(writer_->mutex);
        writer_->stop = true;
    }
    writer_->wake.notify_all();
    // The thread works through a raw pointer to the Writer, so it must have ended before writer_
    // is reset. After the join its fields can be read without the lock.
    writer_->thread.join();
    // Whatever the writer could not write goes back to pending, under newer changes (unless a
    // newer clear dropped it).
    if (!clearOnSave_) {
        for (auto& [key, change] : writer_->changes)
            if (!pending_.count(key)) pending_[key] = std::move(change);
        // A clear the writer never completed must still run ahead of the changes just taken back.
        clearOnSave_ = writer_->clearFirst;
    }
    writer_.reset();
}

bool Prefs::flush() {
    if (!writer_) return save();
    // The return value is ignored because it may describe an earlier write. The call hands over
    // pending changes and releases a held-back batch for one more attempt.
    save();
    std::unique_lock lock(writer_->mutex);
    // The wait ends when everything is written or when the attempt has failed and is held back, so
    // a lasting failure cannot block the caller forever.
    writer_->idle.wait(lock, [this] {
        return !writer_->busy && (!writer_->queued || writer_->retryWait);
    });
    lastError_ = writer_->error;
    return lastError_.empty() && !writer_->queued;
}

std::unique_ptr<Prefs> Prefs::open(const std::string& filePath) {
    std::unique_ptr<Prefs> prefs(new Prefs(filePath));
    std::string problem;
    bool corrupt = false;
    if (prefs->connect(problem, corrupt)) return prefs;

    // One replacement is tried. If the fresh file cannot be used either, the code falls through to
    // memory only, with the newer problem in the message. After a successful replacement
    // lastError_ stays set, so the caller can tell that settings were lost.
    if (corrupt && prefs->moveAside()) {
        prefs->lastError_ = "unreadable store " + filePath + " (" + problem + "), moved to " +
                            prefs->corruptCopyPath_ + "; starting on defaults";
        Log::error("Prefs: " + prefs->lastError_);
        if (prefs->connect(problem, corrupt)) return prefs;
    }
    // Memory only: reads give defaults, saves fail and say why, the file stays untouched.
    prefs->lastError_ =
        "cannot use store " + filePath + " (" + problem + "); settings are kept in memory only";
    Log::error("Prefs: " + prefs->lastError_);
    return prefs;
}

bool Prefs::connect(std::string& problem, bool& corrupt) {
    corrupt = false;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(filePath_.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Outcome outcome = rc == SQLITE_OK ? Outcome::Ok : failure(db, rc, problem);
    if (outcome == Outcome::Ok) {
        // Another instance may hold the lock for the length of a save.
        sqlite3_busy_timeout(db, 2000);
        outcome = checkIntegrity(db, problem);
    }
    if (outcome == Outcome::Ok) outcome = checkOrCreateSchema(db, problem);
    if (outcome == Outcome::Ok) outcome = loadRows(db, filePath_, values_, problem);
    if (outcome != Outcome::Ok) {
        // loadRows may have filled part of the map before it failed. SQLite usually hands out a
        // connection even when opening fails, so it is closed on this path too, which also
        // releases the file before moveAside renames it.
        values_.clear();
        sqlite3_close_v2(db);
        corrupt = outcome == Outcome::Corrupt;
        return false;
    }
    db_ = db;
    return true;
}

bool Prefs::moveAside() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(filePath_, ec)) return false;
    std::string aside;
    for (int n = 1;; ++n) {
        aside = filePath_ + ".corrupt-" + std::to_string(n);
        // With copies 1 and 2 present the new one gets ".corrupt-3". A leftover journal also rules
        // a name out, since it would otherwise be paired with the wrong copy.
        if (!fs::exists(aside, ec) && !fs::exists(aside + "-journal", ec)) break;
    }
    fs::rename(filePath_, aside, ec);
    if (ec) {
        Log::error("Prefs: cannot move unreadable store " + filePath_ + " to " + aside + ": " +
                   ec.message());
        return false;
    }
    // A journal belongs to the file it was written for: keep it with the copy, never let it be
    // played back into the fresh store.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (fs::exists(filePath_ + suffix, ec)) fs::rename(filePath_ + suffix, aside + suffix, ec);
    }
    corruptCopyPath_ = aside;
    return true;
}

std::optional<Prefs::Value> Prefs::get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

int Prefs::getInt(const std::string& key, int def) const {
    return readAs<int>(values_, key, def);
}

float Prefs::getFloat(const std::string& key, float def) const {
    return readAs<float>(values_, key, def);
}

std::string Prefs::getString(const std::string& key, std::string def) const {
    return readAs<std::string>(values_, key, std::move(def));
}

void Prefs::set(const std::string& key, Value value) {
    // The change is recorded even if the value is the same as before, so setting a key always
    // rewrites its row, including one that could not be read.
    values_[key] = value;
    pending_[key] = std::move(value);
}

bool Prefs::hasKey(const std::string& key) const {
    return values_.find(key) != values_.end();
}

void Prefs::deleteKey(const std::string& key) {
    values_.erase(key);
    // An empty entry means "delete this row". It is recorded even when the key is not in values_,
    // because the file may hold a row that was skipped on loading.
    pending_[key] = std::nullopt;
}

void Prefs::deleteAll() {
    values_.clear();
    // Earlier changes are pointless once the table is emptied. Keys set after this call gather in
    // pending_ again and are written after the clear.
    pending_.clear();
    clearOnSave_ = true;
}

std::vector<std::pair<std::string, Prefs::Value>> Prefs::all() const {
    return {values_.begin(), values_.end()};
}

bool Prefs::save() {
    if (writer_) {
        std::lock_guard lock(writer_->mutex);
        // With a writer the result tells how the last finished write went, not this one; true
        // means no failure is on record. flush() waits for the actual outcome.
        lastError_ = writer_->error;
        // A held-back batch goes ahead even when nothing new is pending, so calling save() again
        // is enough to retry it.
        if (!hasUnsavedChanges() && !writer_->retryWait) return lastError_.empty();
        if (clearOnSave_) {
            // A clear drops everything given before it.
            writer_->changes = std::move(pending_);
            writer_->clearFirst = true;
        } else {
            // The newer value wins for a key that is already waiting. clearFirst is left alone, so
            // a clear that is still queued runs before these changes.
            for (auto& [key, change] : pending_) writer_->changes[key] = std::move(change);
        }
        pending_.clear();
        clearOnSave_ = false;
        writer_->queued = true;
        writer_->retryWait = false;
        writer_->wake.notify_all();
        return lastError_.empty();
    }
    if (!hasUnsavedChanges()) return true;
    std::string problem;
    if (!db_) {
        problem = "the store file could not be opened";
    } else if (writeChanges(pending_, clearOnSave_, problem)) {
        pending_.clear();
        clearOnSave_ = false;
        lastError_.clear();
        return true;
    }
    // pending_ and clearOnSave_ are kept on failure, so the next save tries the same changes
    // again.
    lastError_ = "cannot save " + filePath_ + ": " + problem;
    Log::error("Prefs: " + lastError_ + "; the file keeps its previous values, will retry");
    return false;
}

bool Prefs::writeChanges(const Changes& changes, bool clearFirst, std::string& problem) {
    int rc = SQLITE_OK;
    // IMMEDIATE takes the write lock up front, so a competing instance is met here, within the
    // busy timeout, and not halfway through the batch. If it fails no transaction is open, and
    // nothing needs rolling back.
    if (!exec(db_, "BEGIN IMMEDIATE", problem, rc)) return false;
    auto rollback = [&](int failed) {
        // Described before the ROLLBACK, which would replace the connection's message. The
        // ROLLBACK result is ignored because SQLite may already have ended the transaction itself
        // after some errors.
        problem = describe(db_, failed);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };

    // Clearing comes before the upserts, so keys set after deleteAll survive it. Rows that could
    // not be loaded go as well.
    if (clearFirst && !exec(db_, "DELETE FROM prefs", problem, rc)) return rollback(rc);

    Statement upsert(db_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)");
    Statement remove(db_, "DELETE FROM prefs WHERE key = ?1");
    if (!upsert.prepared()) return rollback(upsert.prepareCode());
    if (!remove.prepared()) return rollback(remove.prepareCode());

    for (const auto& [key, change] : changes) {
        sqlite3_stmt* s = change ? upsert.get() : remove.get();
        // A statement that has been stepped must be reset before it accepts new bindings, and a
        // reset alone would keep the old values.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        bindText(s, 1, key);
        if (change) {
            if (const int* i = std::get_if<int>(&*change)) {
                // The tag constants live as long as the program, so SQLite can use them without a
                // copy.
                sqlite3_bind_text(s, 2, kTypeInt, -1, SQLITE_STATIC);
                sqlite3_bind_int(s, 3, *i);
            } else if (const float* f = std::get_if<float>(&*change)) {
                // Each float is exactly representable as a double, so decodeRow gets the same
                // float back. NaN is bound as NULL, which decodeRow turns into NaN again for this
                // type.
                sqlite3_bind_text(s, 2, kTypeFloat, -1, SQLITE_STATIC);
                if (std::isnan(*f))
                    sqlite3_bind_null(s, 3);
                else
                    sqlite3_bind_double(s, 3, static_cast<double>(*f));
            } else {
                sqlite3_bind_text(s, 2, kTypeString, -1, SQLITE_STATIC);
                bindText(s, 3, std::get<std::string>(*change));
            }
        }
        rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) return rollback(rc);
    }
    sqlite3_reset(upsert.get());
    sqlite3_reset(remove.get());

    if (!exec(db_, "COMMIT", problem, rc)) return rollback(rc);
    return true;
}

bool Prefs::parseAssignment(const std::string& arg, std::string& key, Value& value,
                            std::string& error) {
    enum class Kind { Guess, Int, Float, String };
    // The first equals sign splits the text, so "a=b=c" sets key "a" to "b=c". The outputs key and
    // value are written only on success.
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) {
        error = "expected KEY=VALUE, got '" + arg + "'";
        return false;
    }
    std::string name = arg.substr(0, eq);
    const std::string text = arg.substr(eq + 1);

    Kind kind = Kind::Guess;
    static const std::pair<const char*, Kind> kPrefixes[] = {
        {"int:", Kind::Int}, {"float:", Kind::Float}, {"string:", Kind::String}};
    for (const auto& [prefix, k] : kPrefixes) {
        // Only one prefix is removed: "int:volume=5" gives the key "volume", while
        // "string:int:x=1" stores "1" as text under "int:x".
        if (name.rfind(prefix, 0) == 0) {
            kind = k;
            name.erase(0, std::char_traits<char>::length(prefix));
            break;
        }
    }
    if (name.empty()) {
        error = "empty key in '" + arg + "'";
        return false;
    }

    int i = 0;
    float f = 0.0f;
    switch (kind) {
        case Kind::String:
            value = text;
            break;
        case Kind::Int:
            if (parseInt(text, i) != std::errc()) {
                error = "'" + text + "' is not a 32-bit integer (key " + name + ")";
                return false;
            }
            value = i;
            break;
        case Kind::Float:
            if (parseFloat(text, f) != std::errc()) {
                error = "'" + text + "' is not a finite float (key " + name + ")";
                return false;
            }
            value = f;
            break;
        case Kind::Guess:
            // Whole numbers are tried first, so "5" becomes an int and "5.0" a float. One too
            // large for an int is an error, so it does not silently become a float.
            if (looksInteger(text)) {
                if (parseInt(text, i) != std::errc()) {
                    error = "'" + text + "' is outside the 32-bit integer range (key " + name +
                            "); use string: to store it as text";
                    return false;
                }
                value = i;
            } else if (looksDecimal(text) && parseFloat(text, f) == std::errc()) {
                // Anything left over is text, including an empty value and decimals that fail to
                // parse, such as "1.2.3" or "1e99".
                value = f;
            } else {
                value = text;
            }
            break;
    }
    key = std::move(name);
    error.clear();
    return true;
}

}  // namespace sl
