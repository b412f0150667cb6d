#pragma once
// Typed, range-checked reads of content JSON for the audio module. Every failure records the
// key path ("layers[2].env.attack") so the loader can report file and key together, and keys
// nobody asked for are reported too: a typo in a patch should not pass silently.
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace sl {

class JsonFields {
  public:
    /// Reads the object `obj` found at key path `path` ("" for the file's root).
    JsonFields(const nlohmann::json& obj, std::string path, std::string& error);

    bool ok() const { return error_.empty(); }
    bool has(const char* key) const { return obj_.is_object() && obj_.contains(key); }
    /// Each reader leaves `out` untouched when the key is absent and fails on a wrong value.
    bool number(const char* key, float& out, float lo, float hi);
    bool integer(const char* key, int& out, int lo, int hi);
    bool boolean(const char* key, bool& out);
    bool string(const char* key, std::string& out);
    /// The value at `key` (null json when absent), marked as used.
    const nlohmann::json& raw(const char* key);
    /// Full path of a child key, for nested readers and messages.
    std::string child(const char* key) const;
    std::string child(const char* key, size_t index) const;
    /// Records a failure at `key` (the first one wins).
    bool fail(const std::string& keyPath, const std::string& what);
    /// Fails for every key that no reader touched.
    bool finish();

  private:
    const nlohmann::json& obj_;
    std::string path_;
    std::string& error_;
    std::set<std::string> used_;
};

}  // namespace sl
