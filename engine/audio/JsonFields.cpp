/*
 * Checks one JSON object field by field: a reader marks its key as used and copies the value only
 * if type and range fit, otherwise the first message goes to the caller's error string. finish()
 * must come last, because it rejects whatever key has not been read by then.
 */
#include "engine/audio/JsonFields.h"

#include <sstream>

namespace sl {
namespace {
// Gives raw() an object to refer to when the key is absent.
const nlohmann::json kNull;
}

// Keeps references to `obj` and `error`, so both must outlive the reader.
JsonFields::JsonFields(const nlohmann::json& obj, std::string path, std::string& error)
    : obj_(obj), path_(std::move(path)), error_(error) {
    if (!obj_.is_object()) fail(path_.empty() ? "(root)" : path_, "expected an object");
}

std::string JsonFields::child(const char* key) const {
    return path_.empty() ? std::string(key) : path_ + "." + key;
}

std::string JsonFields::child(const char* key, size_t index) const {
    return child(key) + "[" + std::to_string(index) + "]";
}

// The constant false lets readers record a failure and return it in one statement.
bool JsonFields::fail(const std::string& keyPath, const std::string& what) {
    if (error_.empty()) error_ = keyPath + ": " + what;
    return false;
}

const nlohmann::json& JsonFields::raw(const char* key) {
    if (!has(key)) return kNull;
    used_.insert(key);
    return obj_.at(key);
}

bool JsonFields::number(const char* key, float& out, float lo, float hi) {
    if (!has(key)) return true;
    const auto& v = raw(key);
    if (!v.is_number() || double(v) < lo || double(v) > hi) {
        std::ostringstream s;
        s << "expected a number in [" << lo << ", " << hi << "]";
        return fail(child(key), s.str());
    }
    out = v.get<float>();
    return true;
}

bool JsonFields::integer(const char* key, int& out, int lo, int hi) {
    if (!has(key)) return true;
    const auto& v = raw(key);
    // 3.0 is refused because it is stored as a float. The range is tested as long long, before
    // narrowing to int could change the value.
    if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
        return fail(child(key), "expected an integer in [" + std::to_string(lo) + ", " +
                                    std::to_string(hi) + "]");
    out = v.get<int>();
    return true;
}

bool JsonFields::boolean(const char* key, bool& out) {
    if (!has(key)) return true;
    const auto& v = raw(key);
    if (!v.is_boolean()) return fail(child(key), "expected true or false");
    out = v.get<bool>();
    return true;
}

bool JsonFields::string(const char* key, std::string& out) {
    if (!has(key)) return true;
    const auto& v = raw(key);
    if (!v.is_string()) return fail(child(key), "expected a string");
    out = v.get<std::string>();
    return true;
}

bool JsonFields::finish() {
    if (!obj_.is_object()) return false;
    for (auto it = obj_.begin(); it != obj_.end(); ++it)
        if (!used_.count(it.key())) return fail(child(it.key().c_str()), "unknown key");
    // An earlier reader's failure still makes this false when every key is known.
    return ok();
}

}  // namespace sl
