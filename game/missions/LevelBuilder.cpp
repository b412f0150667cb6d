/*
 * Turns a level's JSON into a scene tree in content form and stops at the first fault. Load()
 * reads and parses the file, then Build() reads the top-level fields, lets CourseKit append the
 * pieces and hands the race block to Race. The field readers share one error string, so a fault
 * found by any of them is the one the caller receives. Race gathers its objects under its own node
 * but keeps finish gates apart, and Build() attaches both to the level's root. Load() is also
 * registered as a prefab source.
 */
#include "game/missions/LevelBuilder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/content/Resources.h"
#include "engine/core/JsonText.h"
#include "game/missions/CourseKit.h"

using nlohmann::json;

namespace {

constexpr float kTriggerH = 10.0f;  // gates tall enough for a car that flies through them
constexpr float kGateWidth = CourseKit::kLane - 1.0f;  // between the barriers

// A position within a micrometre of the origin is left out, which lets node() drop the whole
// transform when there is no yaw either.
json at(const sl::Vec3& p) {
    json t = json::object();
    if (glm::length(p) > 1e-6f) t["position"] = {p.x, p.y, p.z};
    return t;
}
json node(const std::string& name, const sl::Vec3& pos, float yaw = 0) {
    json o = {{"name", name}};
    json t = at(pos);
    if (yaw != 0) t["euler"] = {0, yaw, 0};
    if (!t.empty()) o["transform"] = t;
    return o;
}
// A collider is centred on its node by default; `raised` lifts it by half its height so that it
// stands on the node instead. A height of 10 gets its centre at 5 and spans 0 to 10.
json trigger(float x, float y, float z, bool raised) {
    json c = {{"type", "BoxCollider"}, {"size", {x, y, z}}, {"isTrigger", true}};
    if (raised) c["center"] = {0, y / 2, 0};
    return c;
}
std::string where(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// Builds the level's race node. It only refers to the kit, file name and error string of Build(),
// so it must not outlive that call; `race` and `finishes` are moved out once build() has
// succeeded.
struct Race {
    const CourseKit& kit;
    const std::string& file;
    std::string& error;
    json race = {{"name", "Race"}, {"components", json::array()}, {"children", json::array()}};
    json finishes = json::array();

    // Runs `each` over an optional list, where null counts as an empty one. Every item gets its
    // own reader, named like "race.zones[2]" in messages, and is finished here, so the callbacks
    // read their fields but need not check for unread keys themselves.
    bool list(LevelFields& f, const char* key, const std::function<bool(LevelFields&, size_t)>& each) {
        const json& items = f.raw(key);
        if (items.is_null()) return true;
        if (!items.is_array()) {
            f.fail(key, "expected a list");
            return false;
        }
        for (size_t i = 0; i < items.size(); ++i) {
            LevelFields item(items[i], file, f.where() + "." + where(key, i), error);
            if (!item.ok() || !each(item, i) || !item.finish()) return false;
        }
        return true;
    }

    // Quarter turns to degrees: rot 3 gives 270.
    float yaw(LevelFields& f) { return 90.0f * float(f.integer("rot", 0, 0, 3)); }

    // Adds one checkpoint node with its spawn point as a child. The number comes from the place in
    // the list, so reordering the list renumbers the checkpoints.
    bool checkpoint(LevelFields& f, size_t i) {
        const int cp = int(i) + 1;  // checkpoint 1 is the start: a spawn point, no gate
        const sl::Vec3 gate = kit.World(f.vec3("at", false, true));
        // Remembered because a missing spawn reads as the zero fallback, which World() turns into
        // the place of cell (0, 0, 0); without this test the spawn would land there and not at the
        // gate.
        const bool hasSpawn = f.has("spawn");
        const sl::Vec3 spawn = kit.World(f.vec3("spawn", false, false));
        const float turn = yaw(f);
        json comp = {{"type", "CheckpointSmash"}, {"CP", cp}, {"Coins", f.integer("coins", 200, 0, 100000)}};
        // Zero stands for no limit, and MaxSpeed is then left out of the component.
        if (float cap = f.number("maxSpeed", 0, 0, 1000); cap > 0) comp["MaxSpeed"] = cap;
        const bool noNos = f.flag("noNitro", false);
        if (noNos) comp["NoNos"] = true;
        if (!f.ok()) return false;
        json o = node("CP" + std::to_string(cp), gate, turn);
        o["components"] = json::array({comp});
        sl::Vec3 local = hasSpawn ? spawn - gate : sl::Vec3{};
        if (turn != 0) {  // the spawn's offset in the gate's frame
            // The spawn is a child of the turned gate, so its offset is turned back by the gate's
            // yaw first. For a turn of 90, c is 0 and s is -1, and an offset of (0, 0, -10)
            // becomes (10, 0, 0), which the gate's own turn brings back to (0, 0, -10).
            float a = -turn * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
            local = {local.x * c + local.z * s, local.y, -local.x * s + local.z * c};
        }
        o["children"] = json::array({node("Spawn", local)});
        if (cp > 1) {
            o["components"].push_back(trigger(kGateWidth, kTriggerH, 2.0f, true));
            o["components"].push_back({{"type", "AudioSource"}, {"clip", "sounds/Horn"}, {"playOnAwake", false}, {"spatialBlend", 0}});
            json marker = {{"prefab", noNos ? "kit/CheckpointNoNitro" : "kit/Checkpoint"}, {"name", "Marker"}};
            o["children"].push_back(marker);
        }
        race["children"].push_back(std::move(o));
        return true;
    }

    // Places the pick-up 1.3 m above its grid position. The kind must be checked before it is
    // used, because it becomes part of the prefab's name. The number counts the whole list, so a
    // "Nos" in second place is named BonusNos2 even if it is the first of its kind.
    bool pickup(LevelFields& f, size_t i) {
        const std::string kind = f.text("kind", "");
        const sl::Vec3 p = kit.World(f.vec3("at", false, true)) + sl::Vec3(0, 1.3f, 0);
        if (!f.ok()) return false;
        if (kind != "Time" && kind != "Nos") {
            f.fail("kind", "expected \"Time\" or \"Nos\", got \"" + kind + "\"");
            return false;
        }
        json o = node("Bonus" + kind + std::to_string(i + 1), p);
        o["prefab"] = "kit/Bonus" + kind;
        race["children"].push_back(std::move(o));
        return true;
    }

    bool zone(LevelFields& f, size_t i) {
        // A volume the car reacts to; `at` is the middle of its floor, `size` its extent.
        const std::string kind = f.text("kind", "");
        const sl::Vec3 floor = kit.World(f.vec3("at", false, true));
        // Unlike `at`, the size does not pass through World(), so its height is in metres and not
        // in half-metre steps.
        const sl::Vec3 size = f.vec3("size", false, true);
        const std::string name = f.text("name", kind + std::to_string(i + 1));
        const float turn = yaw(f);
        if (!f.ok()) return false;
        static const char* kinds[] = {"DeadZone", "Water", "Speed", "DontAllege", "DecrocheCam", "Moving"};
        // Except for Water, which gets a component of its own, the kind is written out as the
        // object's tag, so a misspelt one has to be refused here.
        if (std::find(std::begin(kinds), std::end(kinds), kind) == std::end(kinds)) {
            f.fail("kind", "unknown zone \"" + kind +
                               "\" (DeadZone, Water, Speed, DontAllege, DecrocheCam or Moving)");
            return false;
        }
        if (size.x <= 0 || size.y <= 0 || size.z <= 0) {
            f.fail("size", "expected a positive [x, y, z] in metres");
            return false;
        }
        json o = node(name, floor, turn);
        if (kind == "Water") {
            o["components"] = json::array({{{"type", "WaterTop"}}, trigger(size.x, size.y, size.z, true)});
        } else {
            o["tag"] = kind;
            o["components"] = json::array({trigger(size.x, size.y, size.z, true)});
        }
        if (kind == "Speed") {  // arrows on the deck mark a speed strip
            // Arrows start 4 m in from the zone's end and follow every 8 m. A length of 30 gives
            // int(26 / 8) = 3 arrows at z = -11, -3 and 5, and a strip shorter than 12 m gets
            // none. The 45 degree yaw shows each square as a diamond.
            for (int k = 0; k < int((size.z - 4) / 8); ++k) {
                json arrow = node("Arrow" + std::to_string(k), {0, 0.03f, -size.z / 2 + 4 + float(k) * 8}, 45);
                arrow["components"] = json::array({{{"type", "MeshRenderer"},
                                                    {"mesh", "primitive:box?size=2.2,0.04,2.2&color=#3ee07a"},
                                                    {"materials", {"materials/Lit"}},
                                                    {"castShadows", false},
                                                    {"static", true}}});
                o["children"].push_back(arrow);
            }
        }
        race["children"].push_back(std::move(o));
        return true;
    }

    // Builds the RacingLine component with one speed per point. It is added to the race only after
    // every field has passed.
    bool line(LevelFields& f) {
        json rl = {{"type", "RacingLine"}};
        const json& pts = f.raw("points");
        if (!pts.is_array() || pts.size() < 2) {
            f.fail("points", "expected a list of at least two [x, height, z] waypoints");
            return false;
        }
        rl["points"] = json::array();
        for (size_t i = 0; i < pts.size(); ++i) {
            // The bare array is wrapped in an object so that vec3() can check it and name the
            // point in a fault. The reader keeps a reference to the object, so the wrapper has to
            // be a named variable that lives as long as the reader.
            const json point = {{"at", pts[i]}};
            LevelFields p(point, file, f.where() + ".points[" + std::to_string(i) + "]", error);
            sl::Vec3 w = kit.World(p.vec3("at", false, true)) + sl::Vec3(0, 0.5f, 0);
            if (!p.ok()) return false;
            rl["points"].push_back({w.x, w.y, w.z});
        }
        const float speed = f.number("speed", 0, 0, 1000);
        const json& speeds = f.raw("speeds");
        rl["speeds"] = json::array();
        // Points beyond the end of `speeds` take the common speed: four points with speed 120 and
        // speeds [80, 100] give 80, 100, 120, 120.
        for (size_t i = 0; i < pts.size(); ++i) {
            float s = speed;
            if (speeds.is_array() && i < speeds.size() && !sl::jsonFloat(speeds[i], s)) {
                f.fail("speeds", "expected km/h numbers");
                return false;
            }
            rl["speeds"].push_back(s);
        }
        // The loop above passes over a value that is not a list and over surplus entries, so both
        // are refused here.
        if (!speeds.is_null() && (!speeds.is_array() || speeds.size() > pts.size())) {
            f.fail("speeds", "expected at most one km/h per point");
            return false;
        }
        rl["nitroFrom"] = json::array();
        rl["nitroTo"] = json::array();
        const json& nitro = f.raw("nitro");
        if (!nitro.is_null() && !nitro.is_array()) return f.fail("nitro", "expected [[from, to], ...]"), false;
        for (const json& n : nitro.is_array() ? nitro : json::array()) {
            int a = 0, b = 0;
            // The size is tested before the elements are read. With five points, numbered 0 to 4,
            // [1, 3] is accepted and [3, 5] is refused. The accepted pairs go into two parallel
            // arrays, so nitroFrom and nitroTo must grow together.
            if (!n.is_array() || n.size() != 2 || !sl::jsonInt(n[0], a) || !sl::jsonInt(n[1], b) || a < 0 ||
                b <= a || b >= int(pts.size())) {
                f.fail("nitro", "expected [from, to] point numbers with from < to < " +
                                    std::to_string(pts.size()) + ", got " + n.dump());
                return false;
            }
            rl["nitroFrom"].push_back(a);
            rl["nitroTo"].push_back(b);
        }
        rl["authorTime"] = f.number("authorTime", 0, 0, 3600);
        if (!f.finish()) return false;
        race["components"].push_back(std::move(rl));
        return true;
    }

    // Takes whole grid positions only, unlike the other race objects. Unread keys are reported
    // before a wrong tag.
    bool finish(LevelFields& f) {
        const sl::Vec3 p = kit.World(f.vec3("at", true, true));
        const std::string tag = f.text("tag", "FinishGT");
        const float turn = yaw(f);
        if (!f.finish()) return false;
        if (tag != "FinishGT" && tag != "Finish") {
            f.fail("tag", "expected \"FinishGT\" (story) or \"Finish\" (free mode), got \"" + tag + "\"");
            return false;
        }
        json gate = node("FinishLine", p, turn);
        gate["prefab"] = "kit/Gate";
        // The volume's node already sits 2.5 m up, so its 5 m high trigger is not raised and spans
        // 0 to 5 m above the gate's base.
        json volume = node(tag, {0, 2.5f, 0});
        volume["tag"] = tag;
        volume["components"] = json::array({trigger(kGateWidth, 5.0f, 3.0f, false)});
        gate["children"] = json::array({volume});
        // Kept out of the race node; Build() makes the gate a child of the level's root.
        finishes.push_back(std::move(gate));
        return true;
    }

    // The start line, pick-ups and zones are optional, while checkpoints, the finish and the
    // racing line are required.
    bool build(LevelFields& f) {
        json smash = {{"type", "MissionSmash"}};
        if (f.flag("waitForDriver", false)) smash["WaitForDriver"] = true;
        race["components"].push_back(smash);
        // One group over the pick-ups: their gems and rings draw as one mesh per material.
        race["components"].push_back({{"type", "RenderGroup"}});
        if (f.has("start")) {
            const sl::Vec3 s = kit.World(f.vec3("start", false, true));
            json o = node("StartLine", s);
            o["components"] = json::array({{{"type", "StartRaceTrigger"}}, trigger(kGateWidth, kTriggerH, 2.0f, true)});
            race["children"].push_back(std::move(o));
        }
        if (!f.ok()) return false;
        // Checked here because list() would let a missing or empty list pass.
        const json& cps = f.raw("checkpoints");
        if (!cps.is_array() || cps.empty()) {
            f.fail("checkpoints", "expected a list that starts with the start's spawn point");
            return false;
        }
        if (!list(f, "checkpoints", [this](LevelFields& c, size_t i) { return checkpoint(c, i); })) return false;
        if (!list(f, "pickups", [this](LevelFields& c, size_t i) { return pickup(c, i); })) return false;
        if (!list(f, "zones", [this](LevelFields& c, size_t i) { return zone(c, i); })) return false;
        if (!f.has("finish")) return f.fail("finish", "missing (the finish gate: {\"at\": [x, height, z]})"), false;
        {
            LevelFields fin(f.raw("finish"), file, f.where() + ".finish", error);
            if (!fin.ok() || !finish(fin)) return false;
        }
        if (!f.has("line")) return f.fail("line", "missing (the racing line: its points)"), false;
        {
            LevelFields ln(f.raw("line"), file, f.where() + ".line", error);
            if (!ln.ok() || !line(ln)) return false;
        }
        // The pick-up sound MissionSmash finds by name among its children.
        race["children"].push_back({{"name", "BonusSound"},
                                    {"components", json::array({{{"type", "AudioSource"},
                                                                 {"clip", "sounds/BonusPickup"},
                                                                 {"playOnAwake", false},
                                                                 {"spatialBlend", 0}}})}});
        return f.finish();
    }
};

}  // namespace

// When this returns false, `out` may hold part of a level, so it is only of use after a true
// result.
bool LevelBuilder::Build(const json& level, const std::string& file, json& out, std::string& error) {
    // The readers take an empty error string to mean no fault, so text left from an earlier call
    // would make the first ok() fail.
    error.clear();
    LevelFields top(level, file, "level", error);
    if (!top.ok()) return false;
    const std::string name = top.text("name", "Level");
    const sl::Vec3 origin = top.vec3("origin", false, true);
    json colors = json::object();
    if (top.has("colors")) {
        LevelFields c(top.raw("colors"), file, "colors", error);
        if (!c.ok()) return false;
        // Only keys the kit knows are passed on, so a misspelt colour stops the build instead of
        // leaving the default in place unnoticed.
        for (auto it = top.raw("colors").begin(); it != top.raw("colors").end(); ++it) {
            if (it.key() == "comment") continue;
            if (!CourseKit::IsColorKey(it.key())) return c.fail(it.key(), "unknown colour key"), false;
            colors[it.key()] = c.color(it.key().c_str(), "#ffffff");
        }
        if (!c.finish()) return false;
    }
    // Faults in the name or origin are caught before the kit is built on that origin.
    if (!top.ok()) return false;
    CourseKit kit(origin, colors);
    out = {{"name", name}, {"children", json::array()}};
    const json& pieces = top.raw("pieces");
    if (!pieces.is_array() || pieces.empty()) return top.fail("pieces", "expected a list of course pieces"), false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const json& p = pieces[i];
        // Read directly from the JSON, before the reader exists, because the kind is part of the
        // place the reader names in its messages.
        std::string kind = p.is_object() && p.contains("kit") && p["kit"].is_string() ? p["kit"].get<std::string>() : "";
        LevelFields f(p, file, where("pieces", i) + (kind.empty() ? "" : " (" + kind + ")"), error);
        if (!f.ok()) return false;
        // The result is dropped on purpose: this call marks "kit" as read, since a key that is
        // never read counts as a fault.
        f.text("kit", "");
        if (kind.empty()) return f.fail("kit", "missing (the piece's kind)"), false;
        if (!kit.Build(kind, f, out["children"])) return false;
    }
    if (!top.has("race")) return top.fail("race", "missing"), false;
    LevelFields rf(top.raw("race"), file, "race", error);
    if (!rf.ok()) return false;
    Race race{kit, file, error};
    if (!race.build(rf)) return false;
    for (auto& g : race.finishes) out["children"].push_back(std::move(g));
    out["children"].push_back(std::move(race.race));
    return top.finish();
}

// `path` comes without its ".json" ending. `file` is set before anything can fail, so the caller
// has the full name for a missing or malformed file too.
bool LevelBuilder::Load(sl::Resources& resources, const std::string& path, json& out, std::string& file,
                        std::string& error) {
    file = resources.contentPath(path + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": not found";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    json level;
    if (!sl::parseJsonText(text.str(), file, level, error)) return false;
    return Build(level, file, out, error);
}

namespace {
// Initialising this constant makes the registration run during static initialisation, with no call
// from elsewhere. Nothing reads its value, hence the attribute that silences the unused warning.
[[maybe_unused]] const bool registered = sl::Resources::registerPrefabSource(
    LevelBuilder::kPrefix, [](sl::Resources& r, const std::string& path, json& root, std::string& file,
                              std::string& error) { return LevelBuilder::Load(r, path, root, file, error); });
}
