/*
 * Keeps the list of component types, found by name or by C++ type, and converts field values to
 * and from JSON. Readers report bad input to the LoadContext and leave the field as it was.
 * References by path are queued there until the object tree exists, while those by live id are
 * looked up at once. Writers produce the form the readers accept, with shared assets put in a side
 * list and saved as indexes. The putState functions only write, and take no context.
 */
#include "engine/content/Registry.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/content/LoadContext.h"
#include "engine/content/Resources.h"
#include "engine/core/JsonText.h"
#include "engine/scene/Scene.h"

namespace sl {

// ---- Types ------------------------------------------------------------------------------------

ComponentRegistry& ComponentRegistry::instance() {
    // A function-local static is built on first use, so types registered during static
    // initialisation of other source files find the registry ready whatever the order.
    static ComponentRegistry registry;
    return registry;
}

// Returns the entry for the caller to fill in. Entries are held by unique_ptr, so the reference
// stays valid when later additions make the list grow. For a name already present, the old entry
// comes back and `type` is ignored.
ComponentType& ComponentRegistry::add(std::string name, std::type_index type) {
    for (auto& t : types_)
        if (t->name == name) return *t;  // registered twice (same TU linked twice): keep one
    auto t = std::make_unique<ComponentType>();
    t->name = std::move(name);
    t->type = type;
    types_.push_back(std::move(t));
    return *types_.back();
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const ComponentType* ComponentRegistry::find(std::type_index type) const {
    for (auto& t : types_)
        if (t->type == type) return t.get();
    return nullptr;
}

// Null both when no base was declared (void) and when the base is not registered; either way,
// walks up the chain end here.
const ComponentType* ComponentType::base() const {
    if (baseType == typeid(void)) return nullptr;
    return ComponentRegistry::instance().find(baseType);
}

// Searches this type before its bases, so a derived field hides a base field of the same name.
const FieldInfo* ComponentType::field(std::string_view n) const {
    for (const ComponentType* t = this; t; t = t->base())
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const HandlerInfo* ComponentType::handler(std::string_view n) const {
    for (const ComponentType* t = this; t; t = t->base())
        for (auto& h : t->handlers)
            if (h.name == n) return &h;
    return nullptr;
}

// Lists base fields before the type's own, from the topmost base down. A name declared at two
// levels appears twice here, whereas field() finds only the derived one.
std::vector<const FieldInfo*> ComponentType::allFields() const {
    std::vector<const FieldInfo*> out;
    if (const ComponentType* b = base()) out = b->allFields();
    for (auto& f : fields) out.push_back(&f);
    return out;
}

// ---- Codecs -----------------------------------------------------------------------------------

namespace {

const char* typeName(const Json& j) { return j.type_name(); }

void expected(LoadContext& ctx, const char* what, const Json& j) {
    ctx.error(std::string("expected ") + what + ", got " + typeName(j));
}

// Reads a fixed-size list of numbers ("[x, y, z]"); false with an error otherwise.
template <size_t N>
bool readFloats(const Json& j, LoadContext& ctx, const char* what, float (&out)[N]) {
    if (!j.is_array() || j.size() != N) {
        expected(ctx, what, j);
        return false;
    }
    // Stops at the first bad element, which can leave `out` partly filled. Callers therefore read
    // into a local array and assign the field only on true.
    for (size_t i = 0; i < N; ++i) {
        if (!jsonFloat(j[i], out[i])) {
            if (j[i].is_number())
                ctx.error(std::string(what) + ": " + j[i].dump() + " does not fit a float");
            else
                expected(ctx, what, j);
            return false;
        }
    }
    return true;
}

}  // namespace

void FieldCodec<bool>::read(bool& v, const Json& j, LoadContext& ctx) {
    if (j.is_boolean())
        v = j.get<bool>();
    else
        expected(ctx, "bool", j);
}
void FieldCodec<bool>::write(const bool& v, Json& j, SaveContext&) { j = v; }

// Separates two mistakes: a number that jsonInt refuses gets the range message, while a value that
// is no number at all gets the expected-type message.
void FieldCodec<int>::read(int& v, const Json& j, LoadContext& ctx) {
    if (jsonInt(j, v)) return;
    if (j.is_number())
        ctx.error(j.dump() + " is not a whole number within int's range");
    else
        expected(ctx, "int", j);
}
void FieldCodec<int>::write(const int& v, Json& j, SaveContext&) { j = v; }

void FieldCodec<float>::read(float& v, const Json& j, LoadContext& ctx) {
    if (jsonFloat(j, v)) return;
    if (j.is_number())
        ctx.error(j.dump() + " does not fit a float");
    else
        expected(ctx, "float", j);
}
void FieldCodec<float>::write(const float& v, Json& j, SaveContext&) { j = v; }

// NaN and infinity are refused with the same message as a value of the wrong type.
void FieldCodec<double>::read(double& v, const Json& j, LoadContext& ctx) {
    if (j.is_number() && std::isfinite(j.get<double>()))
        v = j.get<double>();
    else
        expected(ctx, "number", j);
}
void FieldCodec<double>::write(const double& v, Json& j, SaveContext&) { j = v; }

void FieldCodec<std::string>::read(std::string& v, const Json& j, LoadContext& ctx) {
    if (j.is_string())
        v = j.get<std::string>();
    else
        expected(ctx, "string", j);
}
void FieldCodec<std::string>::write(const std::string& v, Json& j, SaveContext&) { j = v; }

void FieldCodec<Vec2>::read(Vec2& v, const Json& j, LoadContext& ctx) {
    float f[2];
    if (readFloats(j, ctx, "[x, y]", f)) v = Vec2(f[0], f[1]);
}
void FieldCodec<Vec2>::write(const Vec2& v, Json& j, SaveContext&) { j = {v.x, v.y}; }

void FieldCodec<Vec3>::read(Vec3& v, const Json& j, LoadContext& ctx) {
    float f[3];
    if (readFloats(j, ctx, "[x, y, z]", f)) v = Vec3(f[0], f[1], f[2]);
}
void FieldCodec<Vec3>::write(const Vec3& v, Json& j, SaveContext&) { j = {v.x, v.y, v.z}; }

void FieldCodec<Vec4>::read(Vec4& v, const Json& j, LoadContext& ctx) {
    float f[4];
    if (readFloats(j, ctx, "[x, y, z, w]", f)) v = Vec4(f[0], f[1], f[2], f[3]);
}
void FieldCodec<Vec4>::write(const Vec4& v, Json& j, SaveContext&) { j = {v.x, v.y, v.z, v.w}; }

void FieldCodec<Quat>::read(Quat& v, const Json& j, LoadContext& ctx) {
    float f[3];
    if (readFloats(j, ctx, "euler degrees [x, y, z]", f)) v = quatFromEuler(Vec3(f[0], f[1], f[2]));
}
// Writes the same three angles in degrees that read() takes, so a copied rotation passes through
// Euler angles rather than its four components.
void FieldCodec<Quat>::write(const Quat& v, Json& j, SaveContext&) {
    Vec3 e = eulerFromQuat(v);
    j = {e.x, e.y, e.z};
}

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

void FieldCodec<Color>::read(Color& v, const Json& j, LoadContext& ctx) {
    // [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {0, 0, 0, 1};
            bool ok = true;
            // Takes two digits per channel, starting after the '#'. For "#ff8000", i = 0, 2, 4
            // read ff, 80 and 00, giving 1, 0.502 and 0; alpha keeps its preset 1. Nine characters
            // add a round at i = 6 for alpha. A bad digit makes hexDigit return -1, and the whole
            // colour is then rejected.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2 < s.size() ? i + 2 : i + 1]);
                if (hi < 0 || lo < 0) ok = false;
                c[i / 2] = float(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                v = {c[0], c[1], c[2], c[3]};
                return;
            }
        }
        ctx.error("bad colour '" + s + "' (use #rrggbb, #rrggbbaa or [r, g, b, a])");
        return;
    }
    if (j.is_array() && j.size() == 3) {
        float f[3];
        if (readFloats(j, ctx, "colour [r, g, b]", f)) v = {f[0], f[1], f[2], 1};
        return;
    }
    // Anything that is neither a string nor a three-element list ends up here, so wrong types are
    // reported as a bad four-number colour.
    float f[4];
    if (readFloats(j, ctx, "colour [r, g, b, a]", f)) v = {f[0], f[1], f[2], f[3]};
}
void FieldCodec<Color>::write(const Color& v, Json& j, SaveContext&) { j = {v.r, v.g, v.b, v.a}; }

void FieldCodec<Curve>::read(Curve& v, const Json& j, LoadContext& ctx) {
    // [[time, value], ...] gives a smooth curve; [{"t","v","in","out"}, ...] gives exact keys.
    if (!j.is_array()) return expected(ctx, "curve (list of keys)", j);
    // The first element decides the form for the whole list, so the two cannot be mixed. An empty
    // list takes the points path. Keys are gathered in a local list, so one bad key leaves the
    // curve untouched; tangents left out are 0.
    if (!j.empty() && j[0].is_object()) {
        std::vector<CurveKey> keys;
        for (const Json& k : j) {
            CurveKey key{0, 0, 0, 0};
            if (!k.is_object() || !k.contains("t") || !k.contains("v") ||
                !jsonFloat(k["t"], key.time) || !jsonFloat(k["v"], key.value) ||
                (k.contains("in") && !jsonFloat(k["in"], key.inTangent)) ||
                (k.contains("out") && !jsonFloat(k["out"], key.outTangent)))
                return ctx.error("curve key needs float numbers \"t\" and \"v\" (and \"in\", \"out\")");
            keys.push_back(key);
        }
        v = Curve(std::move(keys));
        return;
    }
    std::vector<std::pair<float, float>> points;
    for (const Json& p : j) {
        float t, value;
        if (!p.is_array() || p.size() != 2 || !jsonFloat(p[0], t) || !jsonFloat(p[1], value))
            return ctx.error("curve point must be [time, value] of float numbers");
        points.emplace_back(t, value);
    }
    v = Curve::smooth(points);
}
// Uses the exact-key form with tangents, so reading a copy back does not smooth the curve again.
void FieldCodec<Curve>::write(const Curve& v, Json& j, SaveContext&) {
    j = Json::array();
    for (const CurveKey& k : v.keys())
        j.push_back({{"t", k.time}, {"v", k.value}, {"in", k.inTangent}, {"out", k.outTangent}});
}

void FieldCodec<Ref<GameObject>>::read(Ref<GameObject>& v, const Json& j, LoadContext& ctx) {
    // The callback holds a reference to `v` and may run long after this read returns, once the
    // path is resolved, so the field must not move in between.
    detail::readObjectRef(j, ctx, "object", [&v](GameObject* go) {
        v = go;
        return true;
    });
}
void FieldCodec<Ref<GameObject>>::write(const Ref<GameObject>& v, Json& j, SaveContext& ctx) {
    detail::writeObjectRef(v.get(), j, ctx);
}

void FieldCodec<Ref<Transform>>::read(Ref<Transform>& v, const Json& j, LoadContext& ctx) {
    detail::readObjectRef(j, ctx, "transform", [&v](GameObject* go) {
        v = go ? &go->transform() : nullptr;
        return true;
    });
}
void FieldCodec<Ref<Transform>>::write(const Ref<Transform>& v, Json& j, SaveContext& ctx) {
    detail::writeObjectRef(v ? &v->gameObject() : nullptr, j, ctx);
}

namespace detail {

void readObjectRef(const Json& j, LoadContext& ctx, const char* kind,
                   std::function<bool(GameObject*)> apply) {
    if (j.is_null()) {
        apply(nullptr);
        return;
    }
    if (j.is_object() && j.contains("id") && j["id"].is_array() && j["id"].size() == 2 &&
        j["id"][0].is_number_unsigned() && j["id"][1].is_number_unsigned()) {
        // A live object outside a copied subtree (written by instantiate of a live object).
        ObjectId id{j["id"][0].get<uint32_t>(), j["id"][1].get<uint32_t>()};
        // The cast relies on the id being that of a GameObject, which is what writeObjectRef
        // stores. If the lookup gives null, the field becomes null without an error.
        apply(static_cast<GameObject*>(Object::find(id)));
        return;
    }
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
        return ctx.error(std::string("expected a reference {\"ref\": \"Object/Path\"} or null, got ") +
                         j.dump());
    if (!ctx.refs) return ctx.error("references are not allowed here");
    // Message prefix, base and field are copied now because the context will have moved on to
    // other objects by the time the path is resolved.
    ctx.refs->push_back({ctx.where(), j["ref"].get<std::string>(), ctx.base, kind, std::move(apply),
                         ctx.fieldOwner, ctx.field});
}

void writeObjectRef(const GameObject* target, Json& j, SaveContext& ctx) {
    if (!target) {
        j = nullptr;
        return;
    }
    if (ctx.root && target->transform().isChildOf(ctx.root->transform())) {
        // Child-index path from the copied root, exact even with repeated names.
        std::string path;
        // Walks from the target up to the root, putting each index in front. A target with sibling
        // index 1, under a child of the root with index 0, gives "/1", then "/0/1", and is saved
        // as "#/0/1".
        for (const Transform* t = &target->transform(); t != &ctx.root->transform(); t = t->parent())
            path = "/" + std::to_string(t->siblingIndex()) + path;
        j = {{"ref", "#" + path}};
        return;
    }
    // Targets outside the copied subtree, or any target when no root is set, keep pointing at the
    // same live object. The id has meaning only within the running process.
    j = {{"id", {target->id().index, target->id().generation}}};
}

std::shared_ptr<void> readAsset(std::type_index type, const Json& j, LoadContext& ctx) {
    if (j.is_null()) return nullptr;
    // The index form counts only while a live object is being copied; elsewhere it falls through
    // to the error for a non-string. The cast drops const but shares ownership of the same
    // instance.
    if (j.is_object() && j.contains("asset#") && j["asset#"].is_number_unsigned() && ctx.copiedAssets) {
        size_t i = j["asset#"].get<size_t>();
        if (i < ctx.copiedAssets->size())
            return std::const_pointer_cast<void>((*ctx.copiedAssets)[i]);
        return nullptr;
    }
    if (!j.is_string()) {
        expected(ctx, "resource path", j);
        return nullptr;
    }
    Resources& r = ctx.resources();
    if (!r.hasLoader(type)) return nullptr;  // module absent in this run (e.g. no audio)
    std::string error;
    auto asset = r.loadAsset(type, j.get<std::string>(), error);
    if (!asset) ctx.error(error);
    return asset;
}

void writeAsset(std::shared_ptr<const void> asset, Json& j, SaveContext& ctx) {
    // Assets are shared, not copied: the copy points at the same instance.
    if (!asset) {
        j = nullptr;
        return;
    }
    // The index is the list size before the push, so the first asset gets 0 and the next 1. An
    // asset used by two fields gets two entries that share one instance. The reader needs this
    // same list, in this order, as copiedAssets.
    j = {{"asset#", ctx.assets.size()}};
    ctx.assets.push_back(std::move(asset));
}

bool readArraySize(const Json& j, LoadContext& ctx, size_t& size) {
    if (!j.is_array()) {
        expected(ctx, "list", j);
        return false;
    }
    size = j.size();
    return true;
}

const Json& arrayElement(const Json& j, size_t i) { return j[i]; }

void writeArray(Json& j, size_t size, const std::function<void(size_t, Json&)>& writeElement) {
    // Starting from an explicit array makes an empty list come out as [], since a null would be
    // refused by readArraySize.
    j = Json::array();
    for (size_t i = 0; i < size; ++i) {
        Json e;
        writeElement(i, e);
        j.push_back(std::move(e));
    }
}

void putState(Json& j, bool v) { j = v; }
void putState(Json& j, int v) { j = v; }
void putState(Json& j, float v) { j = v; }
void putState(Json& j, double v) { j = v; }
void putState(Json& j, const std::string& v) { j = v; }
void putState(Json& j, const Vec2& v) { j = {v.x, v.y}; }
void putState(Json& j, const Vec3& v) { j = {v.x, v.y, v.z}; }
void putState(Json& j, const Color& v) { j = {v.r, v.g, v.b, v.a}; }

void putStateRef(Json& j, ObjectId id) {
    // References are reduced to the object's name, which need not be unique. A component or
    // transform gives the name of the object it sits on. dynamic_cast of a null pointer yields
    // null, so an id that finds nothing falls through to the last branch.
    Object* target = Object::find(id);
    if (auto* c = dynamic_cast<Component*>(target))
        j = c->gameObject().name();
    else if (auto* go = dynamic_cast<GameObject*>(target))
        j = go->name();
    else if (auto* t = dynamic_cast<Transform*>(target))
        j = t->gameObject().name();
    else
        j = nullptr;
}

}  // namespace detail
}  // namespace sl
