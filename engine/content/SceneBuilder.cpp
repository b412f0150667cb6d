/*
 * Builds live object trees from JSON nodes, and writes live objects back to the same form so that
 * they can be copied. A build has two passes: nodes are walked depth first to create objects,
 * components and children while references are collected as pending, and once the tree stands the
 * references are resolved and applied. A Builder serves one build, and nested prefabs add to its
 * reference list and to the error list of the outer context. Faults become messages that name the
 * file, object, component and field, and the rest of the tree is still built. Spawned objects
 * enter the scene last, after linking and placement.
 */
#include "engine/content/SceneBuilder.h"

#include <nlohmann/json.hpp>

#include "engine/content/Instantiate.h"
#include "engine/content/LoadContext.h"
#include "engine/content/Prefab.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Scene.h"

namespace sl {

// ---- LoadContext ------------------------------------------------------------------------------

std::string LoadContext::where() const {
    // With every part set this reads "file: Level1/Ramp: component 'X' field 'y'". Component and
    // field must be cleared once they are done with, or later messages would carry them.
    std::string w = file + ": " + (objectPath.empty() ? "(top)" : objectPath);
    if (!component.empty()) w += ": component '" + component + "'";
    if (!field.empty()) w += " field '" + field + "'";
    return w;
}

void LoadContext::error(const std::string& message) { errors_->push_back(where() + ": " + message); }

namespace {

// Stops a prefab that contains itself from recursing without end. A scene starts at depth 0 and so
// allows 16 prefab files inside each other; a prefab or copy build starts at 1 and allows 15 more
// below its root.
constexpr int kMaxPrefabDepth = 16;
// Objects nested deeper than this are a broken or hostile file: every walk of the hierarchy
// (building, transforms, destroying, the dump) recurses.
constexpr int kMaxObjectDepth = 100;

// State of a single build. `depth` in buildNode counts prefab files entered, while objectDepth
// counts nodes, so the two limits are checked independently.
struct Builder {
    Scene& scene;
    Resources& resources;
    std::vector<LoadContext::PendingRef> refs;
    std::vector<GameObject*> builtRoots;  // scene roots being built (targets of absolute refs)
    int objectDepth = 0;                  // objects above the one being built, prefabs included

    GameObject* buildNode(const Json& node, Transform* parent, LoadContext& ctx, int depth);
    void applyObjectKeys(GameObject& go, const Json& node, LoadContext& ctx, bool isInstance);
    void readTransform(GameObject& go, const Json& t, LoadContext& ctx);
    void readComponent(GameObject& go, const Json& c, LoadContext& ctx);
    void readFields(Component& comp, const ComponentType& type, const Json& c, LoadContext& ctx,
                    bool skipMeta);
    void applyOverrides(GameObject& root, const Json& overrides, LoadContext& ctx);
    GameObject* resolve(const LoadContext::PendingRef& ref) const;
    void resolveAll(std::vector<std::string>& errors);
};

std::string childPath(const LoadContext& ctx, const std::string& name) {
    return ctx.objectPath.empty() ? name : ctx.objectPath + "/" + name;
}

// Only keys present in the JSON are set, so a prefab instance that gives just "position" keeps the
// prefab's rotation and scale.
void Builder::readTransform(GameObject& go, const Json& t, LoadContext& ctx) {
    if (!t.is_object()) return ctx.error("\"transform\" must be an object");
    Transform& tr = go.transform();
    for (auto& [key, value] : t.items()) {
        ctx.field = key;
        if (key == "position") {
            Vec3 p = tr.localPosition();
            FieldCodec<Vec3>::read(p, value, ctx);
            tr.setLocalPosition(p);
        } else if (key == "euler") {
            // Starts from zero, unlike position and scale, which start from the current value.
            Vec3 e(0);
            FieldCodec<Vec3>::read(e, value, ctx);
            tr.setLocalEulerAngles(e);
        } else if (key == "scale") {
            Vec3 s = tr.localScale();
            float uniform;
            // A single number scales all axes alike: 2 becomes (2, 2, 2). One that does not fit a
            // float is reported and the current scale is set again.
            if (value.is_number()) {
                if (jsonFloat(value, uniform))
                    s = Vec3(uniform);
                else
                    ctx.error(value.dump() + " does not fit a float");
            } else
                FieldCodec<Vec3>::read(s, value, ctx);
            tr.setLocalScale(s);
        } else {
            // The message need not repeat the key, because where() adds it from ctx.field.
            ctx.error("unknown transform key (use position, euler, scale)");
        }
    }
    ctx.field.clear();
}

void Builder::readFields(Component& comp, const ComponentType& type, const Json& c,
                         LoadContext& ctx, bool skipMeta) {
    for (auto& [key, value] : c.items()) {
        // Both keys are handled by the callers and are not registered fields, so without the skip
        // they would be reported as unknown.
        if (skipMeta && (key == "type" || key == "enabled")) continue;
        ctx.field = key;
        const FieldInfo* f = type.field(key);
        if (!f) {
            // Cleared first because the message already names the key; where() would otherwise add
            // it again.
            ctx.field.clear();
            ctx.error("unknown field '" + key + "'");
            continue;
        }
        // Names the component while its field is read. applyOverrides relies on the pair of owner
        // and field name to find pending references.
        ctx.fieldOwner = &comp;
        f->read(comp, value, ctx);
        ctx.fieldOwner = nullptr;
    }
    ctx.field.clear();
}

void Builder::readComponent(GameObject& go, const Json& c, LoadContext& ctx) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        return ctx.error("a component needs a \"type\" name");
    std::string typeName = c["type"].get<std::string>();
    ctx.component = typeName;
    const ComponentType* type = ComponentRegistry::instance().find(typeName);
    // A type without a create function, being abstract or lacking a default constructor, cannot be
    // built from content and is reported like an unknown name.
    if (!type || !type->create) {
        ctx.component.clear();
        ctx.error("unknown component '" + typeName + "'");
        return;
    }
    // Each entry adds a new component, so "components" on a prefab instance extends what the
    // prefab has; existing ones are changed through "overrides".
    Component* comp = &go.addComponent(type->create(), type);
    if (c.contains("enabled")) {
        if (c["enabled"].is_boolean())
            comp->setEnabled(c["enabled"].get<bool>());
        else
            ctx.error("\"enabled\" must be true or false");
    }
    readFields(*comp, *type, c, ctx, true);
    ctx.component.clear();
}

// Json objects iterate in sorted key order, not file order, so "active" is applied first, then
// components, layer, tag and transform. The name, prefab and overrides keys are left to buildNode.
void Builder::applyObjectKeys(GameObject& go, const Json& node, LoadContext& ctx, bool isInstance) {
    for (auto& [key, value] : node.items()) {
        if (key == "name" || key == "prefab" || key == "overrides") continue;
        if (key == "tag") {
            if (value.is_string()) go.setTag(value.get<std::string>());
            else ctx.error("\"tag\" must be a string");
        } else if (key == "layer") {
            int layer = -1;
            if (jsonInt(value, layer) && layer >= 0 && layer <= 31)
                go.setLayer(layer);
            else
                ctx.error("\"layer\" must be an integer 0..31");
        } else if (key == "active") {
            if (value.is_boolean()) go.setActive(value.get<bool>());
            else ctx.error("\"active\" must be true or false");
        } else if (key == "transform") {
            readTransform(go, value, ctx);
        } else if (key == "components") {
            if (!value.is_array()) {
                ctx.error("\"components\" must be a list");
                continue;
            }
            for (const Json& c : value) readComponent(go, c, ctx);
        } else if (key == "children") {
            // Only the type is checked here. buildNode tests for a list again and passes over
            // anything else without a message, so this is where the fault is reported.
            if (!value.is_array()) {
                ctx.error("\"children\" must be a list");
                continue;
            }
            // Children are built by the caller after the components, so skip here.
        } else if (key == "comment") {
        } else {
            ctx.error("unknown key '" + key + "'" + (isInstance ? " on a prefab instance" : ""));
        }
    }
}

// Runs on a finished prefab tree, before the instance's own "children" are built, so override
// paths reach the prefab's objects but not children added by the instance.
void Builder::applyOverrides(GameObject& root, const Json& overrides, LoadContext& ctx) {
    // {"Child/Path": {"ComponentType": {"field": value}}}; "" or "." is the instance root.
    if (!overrides.is_object()) return ctx.error("\"overrides\" must be an object");
    std::string savedPath = ctx.objectPath;
    for (auto& [path, byType] : overrides.items()) {
        Transform* t = (path.empty() || path == ".") ? &root.transform() : root.transform().find(path);
        // Extends the path for messages only: target "Body/Wheel" on instance "Level1/Car" is
        // reported as "Level1/Car/Body/Wheel". It is rebuilt from savedPath each time so that
        // targets do not pile up.
        ctx.objectPath = path.empty() || path == "." ? savedPath : savedPath + "/" + path;
        if (!t) {
            ctx.error("override target not found in the prefab");
            continue;
        }
        if (!byType.is_object()) {
            ctx.error("override must map component types to fields");
            continue;
        }
        for (auto& [typeName, fields] : byType.items()) {
            ctx.component = typeName;
            const ComponentType* type = ComponentRegistry::instance().find(typeName);
            Component* comp = nullptr;
            if (type)
                for (auto& c : t->gameObject().components())
                    if (c->type() == type) {
                        comp = c.get();
                        break;
                    }
            if (!comp) {
                ctx.error("no such component on the override target");
            } else if (!fields.is_object()) {
                ctx.error("override fields must be an object");
            } else {
                if (fields.contains("enabled") && fields["enabled"].is_boolean())
                    comp->setEnabled(fields["enabled"].get<bool>());
                // References the prefab read into these fields point into values about to
                // be replaced; only the override's own references may resolve.
                if (ctx.refs) {
                    const Json& replaced = fields;
                    // Must come before readFields, which may add new entries for the same fields.
                    // If the prefab filled a list with three references and the override gives
                    // one, the three are dropped and only the new one remains. Fields the override
                    // does not name keep theirs.
                    std::erase_if(*ctx.refs, [&](const LoadContext::PendingRef& r) {
                        return r.owner == comp && replaced.contains(r.field);
                    });
                }
                readFields(*comp, *type, fields, ctx, true);
            }
            ctx.component.clear();
        }
    }
    ctx.objectPath = savedPath;
}

// Creates one object with everything below it and returns null, with a message in ctx, when the
// object itself cannot be made. Callers skip a null child and go on with its siblings. `depth`
// grows only when a prefab file is entered; children pass it on unchanged.
GameObject* Builder::buildNode(const Json& node, Transform* parent, LoadContext& ctx, int depth) {
    if (!node.is_object()) {
        ctx.error("an object must be a JSON object");
        return nullptr;
    }
    // Allows 100 nodes on one chain. While a prefab's file is being built, its instance takes two
    // levels: one for the node that names the prefab and one for the file's top object.
    if (objectDepth >= kMaxObjectDepth) {
        ctx.error("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        return nullptr;
    }
    // The destructor lowers the count on every way out of the function, including the early
    // returns below.
    struct Nest {
        int& depth;
        explicit Nest(int& d) : depth(++d) {}
        ~Nest() { --depth; }
    } nest(objectDepth);
    std::string name = "GameObject";
    if (node.contains("name")) {
        if (node["name"].is_string())
            name = node["name"].get<std::string>();
        else
            ctx.error("\"name\" must be a string");
    }
    std::string savedPath = ctx.objectPath;
    GameObject* go = nullptr;

    if (node.contains("prefab")) {
        const Json& p = node["prefab"];
        if (!p.is_string()) {
            ctx.error("\"prefab\" must be a resource path");
            return nullptr;
        }
        if (depth >= kMaxPrefabDepth) {
            ctx.error("prefab nesting deeper than " + std::to_string(kMaxPrefabDepth) +
                      " (does a prefab contain itself?)");
            return nullptr;
        }
        std::string why;
        auto prefab = resources.loadPrefab(p.get<std::string>(), why);
        if (!prefab) {
            // No object exists yet to name the place, so the path is extended with the node's own
            // name, or "GameObject" if it has none.
            ctx.objectPath = childPath(ctx, name);
            ctx.error("prefab '" + p.get<std::string>() + "': " + why);
            ctx.objectPath = savedPath;
            return nullptr;
        }
        // The prefab gets a context of its own, so messages name its file and its relative
        // references start at its own root. Errors, pending references and copied assets are
        // shared with the outer build, so everything is resolved together at the end.
        LoadContext inner(scene, resources, prefab->file());
        inner.shareErrors(ctx);
        inner.refs = ctx.refs;
        inner.copiedAssets = ctx.copiedAssets;
        go = buildNode(prefab->root(), parent, inner, depth + 1);
        if (!go) return nullptr;
        // Covers a prefab file whose top object is itself an instance of another prefab. It has to
        // be set before the keys below are read, so that references in added components start at
        // this object.
        if (!ctx.base && depth > 0 && ctx.refs) ctx.base = go;  // a prefab file's root instance
        if (node.contains("name")) go->setName(name);
        // Uses the object's real name: without a "name" key the prefab's own name stays, while the
        // local `name` would still be "GameObject".
        ctx.objectPath = childPath(ctx, go->name());
        // The prefab's values are already in place here, so the instance's keys and then its
        // overrides win over them.
        applyObjectKeys(*go, node, ctx, true);
        if (node.contains("overrides")) applyOverrides(*go, node["overrides"], ctx);
    } else {
        // The object stays detached while it is built; whoever started the build enters the
        // finished root into the scene.
        go = &scene.createDetached(name, parent);
        ctx.objectPath = childPath(ctx, name);
        // Relative references in a prefab start at its root object.
        bool isFileRoot = ctx.base == nullptr && ctx.refs && ctx.file != "" && depth > 0;
        if (isFileRoot) ctx.base = go;
        applyObjectKeys(*go, node, ctx, false);
        if (node.contains("overrides")) ctx.error("\"overrides\" needs \"prefab\"");
        // Children come after this object's own components and transform. Since references are
        // only collected, a component may point to a child that does not exist yet.
        if (node.contains("children") && node["children"].is_array())
            for (const Json& child : node["children"]) buildNode(child, &go->transform(), ctx, depth);
        ctx.objectPath = savedPath;
        return go;
    }
    // Children listed on an instance are added to those the prefab already built.
    if (node.contains("children") && node["children"].is_array())
        for (const Json& child : node["children"]) buildNode(child, &go->transform(), ctx, depth);
    ctx.objectPath = savedPath;
    return go;
}

// Finds the target of a pending reference, or null. With a base the path is looked up from that
// object, with no fallback to the rest of the scene; without one it is a path from a scene root.
GameObject* Builder::resolve(const LoadContext::PendingRef& ref) const {
    const std::string& path = ref.path;
    if (ref.base) {
        if (path.empty() || path == ".") return ref.base;
        if (path[0] == '#') {
            // "#/i/j": child indices from the base (copies of live objects).
            Transform* t = &ref.base->transform();
            size_t pos = 1;
            while (pos < path.size()) {
                if (path[pos] != '/') return nullptr;
                // For "#/1/0" the first round reads "1" and moves to the second child, the next
                // reads "0" and moves to that object's first child. On the last part `next` is
                // npos, and substr cuts the oversized length to the end of the text. A bare "#"
                // skips the loop and gives the base.
                size_t next = path.find('/', pos + 1);
                int i = std::atoi(path.substr(pos + 1, next - pos - 1).c_str());
                if (i < 0 || i >= t->childCount()) return nullptr;
                t = &t->child(i);
                pos = next == std::string::npos ? path.size() : next;
            }
            return &t->gameObject();
        }
        Transform* t = ref.base->transform().find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // The leading slash is optional: "/Level1/Ramp" and "Level1/Ramp" both look for a root
    // "Level1" and then "Ramp" below it.
    std::string_view p = path;
    if (!p.empty() && p.front() == '/') p.remove_prefix(1);
    size_t slash = p.find('/');
    std::string_view first = p.substr(0, slash);
    // Roots of this build come before objects already in the scene, so a name present in both goes
    // to the new one. Of several roots with the same name, one that lacks the rest of the path is
    // passed over.
    for (GameObject* r : builtRoots) {
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform().find(p.substr(slash + 1))) return &t->gameObject();
    }
    return scene.findByPath(p);  // objects kept from the previous scene
}

// Must run once the whole tree is built and overrides are applied, because targets may come later
// in the file than the fields that name them.
void Builder::resolveAll(std::vector<std::string>& errors) {
    for (auto& ref : refs) {
        GameObject* target = resolve(ref);
        if (!target) {
            errors.push_back(ref.where + ": reference '" + ref.path + "' resolves to nothing");
            continue;
        }
        // apply stores the target in the field and returns false when the object lacks what the
        // field needs, such as the component type.
        if (!ref.apply(target))
            errors.push_back(ref.where + ": reference '" + ref.path + "' has no matching " +
                             ref.kind);
    }
    refs.clear();
}

}  // namespace

// Returns the root detached, or null if it could not be made. Faults are appended to `errors` in
// both cases, so a returned root does not mean the build had none.
GameObject* SceneBuilder::buildPrefab(Scene& scene, Resources& resources, const Prefab& prefab,
                                      Transform* parent, std::vector<std::string>& errors) {
    Builder b{scene, resources, {}, {}};
    LoadContext ctx(scene, resources, prefab.file());
    ctx.refs = &b.refs;
    // depth 1 marks the top object of a prefab file as the base of relative references.
    GameObject* root = b.buildNode(prefab.root(), parent, ctx, 1);
    errors.insert(errors.end(), ctx.errors().begin(), ctx.errors().end());
    b.resolveAll(errors);
    return root;
}

std::vector<std::string> SceneBuilder::buildScene(Scene& scene, Resources& resources,
                                                  const Prefab& sceneFile, bool enter) {
    std::vector<std::string> errors;
    Builder b{scene, resources, {}, {}};
    LoadContext ctx(scene, resources, sceneFile.file());
    ctx.refs = &b.refs;
    const Json& top = sceneFile.root();
    // An unknown key is reported but does not stop the objects from being built.
    for (auto& [key, value] : top.items())
        if (key != "objects" && key != "comment") ctx.error("unknown top-level key '" + key + "'");
    if (!top.contains("objects") || !top["objects"].is_array()) {
        ctx.error("a scene needs an \"objects\" list");
    } else {
        // Depth 0 leaves ctx.base unset, so references written in the scene file itself are paths
        // from the scene roots, while those inside prefabs stay relative.
        for (const Json& node : top["objects"])
            if (GameObject* go = b.buildNode(node, nullptr, ctx, 0)) b.builtRoots.push_back(go);
    }
    // This assignment replaces the whole list, so it has to come before resolveAll appends the
    // reference errors.
    errors = ctx.errors();
    b.resolveAll(errors);
    // Entered only after every root is built and linked, so no object enters while a reference to
    // a later root is still open. With `enter` false this is left to the caller.
    if (enter)
        for (GameObject* go : b.builtRoots) scene.enter(*go);
    return errors;
}

// Writes the keys that buildNode reads, from local transform values, and recurses into the
// children. Objects and components waiting to be destroyed are left out.
Json SceneBuilder::save(const GameObject& object, SaveContext& ctx) {
    Json node;
    node["name"] = object.name();
    node["tag"] = object.tag();
    node["layer"] = object.layer();
    node["active"] = object.activeSelf();
    const Transform& t = object.transform();
    Vec3 p = t.localPosition(), s = t.localScale(), e = t.localEulerAngles();
    node["transform"] = {{"position", {p.x, p.y, p.z}}, {"euler", {e.x, e.y, e.z}},
                         {"scale", {s.x, s.y, s.z}}};
    Json comps = Json::array();
    for (auto& c : object.components()) {
        if (c->isDestroyPending()) continue;
        const ComponentType* type = c->type();
        // A component that carries no type is looked up by its dynamic C++ type. One that has no
        // create function could not be rebuilt, so it is left out with a warning.
        if (!type) type = ComponentRegistry::instance().find(typeid(*c));
        if (!type || !type->create) {
            Log::warning("copy of '" + object.transform().path() +
                         "': an unregistered component is left out");
            continue;
        }
        Json cj;
        cj["type"] = type->name;
        cj["enabled"] = c->enabled();
        // Includes inherited fields, so a derived component keeps what its registered bases
        // declare.
        for (const FieldInfo* f : type->allFields()) f->write(*c, cj[f->name], ctx);
        comps.push_back(std::move(cj));
    }
    node["components"] = std::move(comps);
    Json children = Json::array();
    for (const Transform* ch : t.children())
        if (!ch->gameObject().isDestroyPending()) children.push_back(save(ch->gameObject(), ctx));
    node["children"] = std::move(children);
    return node;
}

GameObject* SceneBuilder::buildCopy(Scene& scene, Resources& resources, const Json& saved,
                                    const SaveContext& savedCtx, Transform* parent,
                                    std::vector<std::string>& errors) {
    Builder b{scene, resources, {}, {}};
    LoadContext ctx(scene, resources, "(copy)");
    ctx.refs = &b.refs;
    // Points into savedCtx, which must stay alive until the build returns. Nested contexts receive
    // the same pointer.
    ctx.copiedAssets = &savedCtx.assets;
    // Depth 1 makes the copy's root the base of its references, as for a prefab file.
    GameObject* root = b.buildNode(saved, parent, ctx, 1);
    errors.insert(errors.end(), ctx.errors().begin(), ctx.errors().end());
    b.resolveAll(errors);
    return root;
}

// ---- Spawning ---------------------------------------------------------------------------------

namespace {
// The spawn functions return a reference and so need an object even on failure; this one carries
// the prefab path or the original's name.
GameObject& spawnFailed(Scene& scene, const std::string& what) {
    Log::error("instantiate: " + what + " could not be built; an empty object stands in");
    return scene.createObject(what);
}
}  // namespace

GameObject& instantiate(Scene& scene, const Prefab& prefab, Transform* parent) {
    std::vector<std::string> errors;
    GameObject* root = SceneBuilder::buildPrefab(scene, scene.engine().resources(), prefab, parent, errors);
    // Reported even when a root was built, since a missing field or reference still counts as a
    // content error.
    if (!errors.empty()) scene.engine().resources().reportContentErrors(errors);
    if (!root) return spawnFailed(scene, prefab.path());
    scene.enter(*root);
    return *root;
}

GameObject& instantiate(Scene& scene, const Prefab& prefab, const Vec3& position,
                        const Quat& rotation, Transform* parent) {
    std::vector<std::string> errors;
    GameObject* root = SceneBuilder::buildPrefab(scene, scene.engine().resources(), prefab, parent, errors);
    if (!errors.empty()) scene.engine().resources().reportContentErrors(errors);
    if (!root) return spawnFailed(scene, prefab.path());
    // Placed before entering, so the object is already at its requested position when the scene
    // takes it in. This replaces the position and rotation from the prefab's top object.
    root->transform().setPositionAndRotation(position, rotation);
    scene.enter(*root);
    return *root;
}

GameObject& instantiate(Scene& scene, const GameObject& original, const Vec3& position,
                        const Quat& rotation, Transform* parent) {
    SaveContext save;
    // Set before saving, so that writing references can tell which tree is being copied.
    save.root = &original;
    Json saved = SceneBuilder::save(original, save);
    std::vector<std::string> errors;
    GameObject* root =
        SceneBuilder::buildCopy(scene, scene.engine().resources(), saved, save, parent, errors);
    // Errors of a copy are only logged; unlike those of a prefab they are not added to the content
    // errors.
    for (const auto& e : errors) Log::error("instantiate copy: " + e);
    if (!root) return spawnFailed(scene, original.name());
    // Renamed after the build, so messages show the original name. A copy of "Car" becomes
    // "Car(Clone)", and a copy of that "Car(Clone)(Clone)".
    root->setName(original.name() + "(Clone)");
    root->transform().setPositionAndRotation(position, rotation);
    scene.enter(*root);
    return *root;
}

}  // namespace sl
