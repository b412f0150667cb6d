#pragma once
// One stored setting: its key, its value type and the value a read yields when the key is
// absent. Reads never fail: an absent key gives the default, and a key holding a value of
// another type (a damaged or foreign store) gives the default with a warning naming the key.
#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

template <class T>
class StoredKey {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float> ||
                      std::is_same_v<T, std::string>,
                  "stored settings hold int, float or string values");

public:
    StoredKey(std::string name, T defaultValue)
        : name_(std::move(name)), default_(std::move(defaultValue)) {}

    const std::string& name() const { return name_; }
    const T& defaultValue() const { return default_; }

    /// The stored value, or the default when the key is absent or holds another type.
    T read(const sl::Prefs& prefs) const {
        auto stored = prefs.get(name_);
        if (!stored) return default_;
        if (const T* v = std::get_if<T>(&*stored)) return *v;
        sl::Log::warning("stored setting '" + name_ + "' holds a value of another type; using " +
                         describe(default_));
        return default_;
    }
    /// read(), limited to lo..hi; a value outside is reported with the key and clamped. A NaN
    /// (which no clamp catches) is reported and gives the default.
    T readClamped(const sl::Prefs& prefs, T lo, T hi) const
        requires(!std::is_same_v<T, std::string>)
    {
        T v = read(prefs);
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(v)) {
                sl::Log::warning("stored setting '" + name_ + "' is not a number; using " +
                                 describe(default_));
                return default_;
            }
        }
        T c = std::clamp(v, lo, hi);
        if (c != v)
            sl::Log::warning("stored setting '" + name_ + "' = " + describe(v) + " is outside " +
                             describe(lo) + ".." + describe(hi) + "; using " + describe(c));
        return c;
    }
    /// read() of a stored choice (a scheme, a quality level): a value outside lo..hi gives the
    /// default with a warning naming the key. The nearest choice would be a different one that
    /// may not work here (a pad of -1 clamped to tilt has no steering on a desktop).
    T readChoice(const sl::Prefs& prefs, T lo, T hi) const
        requires(std::is_same_v<T, int>)
    {
        T v = read(prefs);
        if (v >= lo && v <= hi) return v;
        sl::Log::warning("stored setting '" + name_ + "' = " + describe(v) + " is not a choice in " +
                         describe(lo) + ".." + describe(hi) + "; using " + describe(default_));
        return default_;
    }
    void write(sl::Prefs& prefs, const T& value) const { prefs.set(name_, sl::Prefs::Value(value)); }
    /// Whether the key holds a value (some keys mean something by their presence alone).
    bool exists(const sl::Prefs& prefs) const { return prefs.hasKey(name_); }

private:
    static std::string describe(const T& v) {
        if constexpr (std::is_same_v<T, std::string>)
            return "\"" + v + "\"";
        else
            return std::to_string(v);
    }

    std::string name_;
    T default_;
};
