#pragma once
// Persistent typed key-value store (the game's stored settings and progress) on one SQLite file.
// Values live in memory; save() makes every change since the last save durable in one
// transaction. Main thread only (background saves run their own writer thread).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;

namespace sl {

class Prefs {
  public:
    /// A stored value: each key holds exactly one of these types.
    using Value = std::variant<int, float, std::string>;

    /// Opens or creates the store. Never fails hard: an unusable file is moved aside to
    /// `<file>.corrupt-<N>` and the store starts empty; lastError() says what happened.
    static std::unique_ptr<Prefs> open(const std::string& filePath);
    /// Saves pending changes (best effort) and closes the file.
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    /// The int stored at `key`; `def` when absent or when the key holds another type.
    int getInt(const std::string& key, int def = 0) const;
    /// The float stored at `key`; `def` when absent or when the key holds another type.
    float getFloat(const std::string& key, float def = 0.0f) const;
    /// The string stored at `key`; `def` when absent or when the key holds another type.
    std::string getString(const std::string& key, std::string def = "") const;
    /// The value at `key` whatever its type, or nothing.
    std::optional<Value> get(const std::string& key) const;

    /// Writes `value` at `key`, replacing any value (of any type) there.
    void setInt(const std::string& key, int value) { set(key, Value(value)); }
    void setFloat(const std::string& key, float value) { set(key, Value(value)); }
    void setString(const std::string& key, std::string value) { set(key, Value(std::move(value))); }
    void set(const std::string& key, Value value);

    /// Whether `key` holds a value of any type.
    bool hasKey(const std::string& key) const;
    /// Removes `key` (no-op when absent).
    void deleteKey(const std::string& key);
    /// Removes every key, including stored rows this build could not read.
    void deleteAll();

    /// Writes all changes since the last successful save in one transaction. On failure the
    /// file keeps its previous values, memory keeps the new ones, and the next save retries.
    bool save();
    /// Whether there are changes that save() has not yet been given.
    bool hasUnsavedChanges() const { return clearOnSave_ || !pending_.empty(); }
    /// With background saves on, save() hands its changes to a writer thread and returns at
    /// once, so the frame that saves (a checkpoint, a win) does not wait for the disk: a
    /// durable commit is several fsyncs, 10-20 ms. The writer commits them in order; one that
    /// fails is reported in the log and lastError() and retried with the next save. flush()
    /// and the destructor wait for the writer. Off by default: save() is then durable when it
    /// returns.
    void setBackgroundSaves(bool on);
    /// Waits until every change given to save() so far is written (or has failed); then
    /// saves what is pending as save() does, waiting for it too. True when all is on disk.
    bool flush();

    /// Every key with its value, in key order (for the run dump).
    std::vector<std::pair<std::string, Value>> all() const;

    const std::string& filePath() const { return filePath_; }
    /// The last open or save problem; empty when the last operation went well.
    const std::string& lastError() const { return lastError_; }
    /// Where an unusable file was moved at open; empty when none was.
    const std::string& corruptCopyPath() const { return corruptCopyPath_; }

    /// Parses a command-line assignment: `int:KEY=3`, `float:KEY=0.5`, `string:KEY=abc`, or
    /// `KEY=VALUE` with the type guessed (integer text → int, decimal → float, else string).
    static bool parseAssignment(const std::string& arg, std::string& key, Value& value,
                                std::string& error);

  private:
    explicit Prefs(std::string filePath);
    // Opens, checks and loads the file; `corrupt` tells an unusable file from a passing problem.
    bool connect(std::string& problem, bool& corrupt);
    bool moveAside();
    using Changes = std::map<std::string, std::optional<Value>, std::less<>>;
    bool writeChanges(const Changes& changes, bool clearFirst, std::string& problem);
    struct Writer;
    void stopWriter();

    std::string filePath_;
    sqlite3* db_ = nullptr;  // null: memory only (the file could not be opened)
    std::map<std::string, Value, std::less<>> values_;
    // Changes since the last save: a value to write, or nothing to delete the key.
    Changes pending_;
    std::unique_ptr<Writer> writer_;  // background saves; null when off
    bool clearOnSave_ = false;
    std::string lastError_;
    std::string corruptCopyPath_;
};

}  // namespace sl
