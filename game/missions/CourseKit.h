#pragma once
// The course pieces levels are built from, and the reader of a level file's fields. A piece is
// placed on the level's grid (1 m cells, 0.5 m height steps, quarter turns) and becomes scene
// objects in the content form (docs/content.md): parametric meshes and box colliders for the
// pieces whose size is a parameter (straights, ramps, loops, platforms), instances of the
// "kit/..." prefabs for the fixed ones (gates, checkpoint markers, pick-ups, signs).
// The format is described in docs/levels.md.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

/// Reads the fields of one JSON object of a level file; the first fault names the file, where
/// the object is ("pieces[3] (Kicker)") and the field. Keys that are never read are faults too.
class LevelFields {
public:
    LevelFields(const nlohmann::json& object, std::string file, std::string where, std::string& error);

    bool ok() const { return error_.empty(); }
    const std::string& where() const { return where_; }
    bool has(const char* key) const { return object_.contains(key); }

    float number(const char* key, float fallback, float min, float max);
    float requiredNumber(const char* key, float min, float max);
    int integer(const char* key, int fallback, int min, int max);
    bool flag(const char* key, bool fallback);
    std::string text(const char* key, const std::string& fallback);
    /// A colour "#rrggbb".
    std::string color(const char* key, const std::string& fallback);
    /// [x, y, z] numbers; `whole` asks for whole numbers (grid cells and height steps).
    sl::Vec3 vec3(const char* key, bool whole, bool required, sl::Vec3 fallback = {});
    const nlohmann::json& raw(const char* key);
    /// A fault of this object's field `key` ("" for the object itself).
    void fail(const std::string& key, const std::string& message);
    /// Reports the keys that were never read; returns ok().
    bool finish();
    std::string file() const { return file_; }

private:
    const nlohmann::json& object_;
    std::string file_, where_;
    std::string& error_;
    std::vector<std::string> read_;
};

class CourseKit {
public:
    static constexpr float kCell = 1.0f;     // metres per grid cell, across and along
    static constexpr float kStep = 0.5f;     // metres per height step
    static constexpr float kLane = 14.0f;    // width of a straight, barriers included
    static constexpr float kDeckThickness = 1.4f;

    /// `origin`: world position of cell (0, 0, 0); `colors`: the level's overrides of the
    /// kit's colours (keys as in docs/levels.md).
    CourseKit(sl::Vec3 origin, nlohmann::json colors);

    /// World position of a grid position [cells, steps, cells].
    sl::Vec3 World(const sl::Vec3& grid) const;
    /// Appends the objects of the piece described by `fields` (its "kit" read by the caller)
    /// to `out`; false when a field is wrong (the fault is in `fields`).
    bool Build(const std::string& kind, LevelFields& fields, nlohmann::json& out);

    /// Kinds of pieces the kit knows, for messages and docs.
    static const std::vector<std::string>& Kinds();
    std::string Color(const std::string& key) const;
    static bool IsColorKey(const std::string& key);

private:
    sl::Vec3 origin_;
    nlohmann::json colors_;
    int count_ = 0;
};
