#pragma once
// The component registry: every component type that content files may name, with its fields
// (bound by name so scenes and prefabs set them and tests read them) and its handlers (methods
// that buttons and animation events call by name).
//
// Register a type in its .cpp:
//   SL_REGISTER_COMPONENT(CarPhysics) {
//       t.field("goalMaxSpeed", &CarPhysics::goalMaxSpeed)
//        .field("SteerModel", &CarPhysics::SteerModel)
//        .handler("Repair", &CarPhysics::Repair);
//   }
// A derived type names its registered base with t.base<Base>() to inherit its fields.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace sl {

using Json = nlohmann::json;
class LoadContext;
class SaveContext;

/// Argument of a handler call from content ("arg" of a button or an animation event).
using HandlerArg = std::variant<std::monostate, int, float, std::string>;

struct FieldInfo {
    std::string name;
    std::string kind;  // readable type for docs and messages: "float", "Ref<GameObject>", ...
    std::function<void(Component&, const Json&, LoadContext&)> read;
    std::function<void(const Component&, Json&, SaveContext&)> write;
};

/// A piece of a component's public state that run dumps show under "state" (see t.state).
struct StateInfo {
    std::string name;
    std::function<void(const Component&, Json&)> write;
};

struct HandlerInfo {
    std::string name;
    std::function<void(Component&, const HandlerArg&)> call;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;
    std::vector<StateInfo> state;

    /// Field by name, searching registered base types too.
    const FieldInfo* field(std::string_view name) const;
    const HandlerInfo* handler(std::string_view name) const;
    /// Fields of the base types first, then this type's own.
    std::vector<const FieldInfo*> allFields() const;
    const ComponentType* base() const;
};

class ComponentRegistry {
public:
    static ComponentRegistry& instance();
    ComponentType& add(std::string name, std::type_index type);
    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    const std::vector<std::unique_ptr<ComponentType>>& types() const { return types_; }

private:
    std::vector<std::unique_ptr<ComponentType>> types_;
};

// ---- Field codecs: how one C++ member type maps to JSON -------------------------------------

template <class M, class Enable = void>
struct FieldCodec;  // no codec: a compile error names the member type

#define SL_DECLARE_CODEC(Type, Kind)                                 \
    template <>                                                      \
    struct FieldCodec<Type> {                                        \
        static const char* kind() { return Kind; }                   \
        static void read(Type& v, const Json& j, LoadContext& ctx);  \
        static void write(const Type& v, Json& j, SaveContext& ctx); \
    };
SL_DECLARE_CODEC(bool, "bool")
SL_DECLARE_CODEC(int, "int")
SL_DECLARE_CODEC(float, "float")
SL_DECLARE_CODEC(double, "double")
SL_DECLARE_CODEC(std::string, "string")
SL_DECLARE_CODEC(Vec2, "vec2")
SL_DECLARE_CODEC(Vec3, "vec3")
SL_DECLARE_CODEC(Vec4, "vec4")
SL_DECLARE_CODEC(Quat, "euler")
SL_DECLARE_CODEC(Color, "color")
SL_DECLARE_CODEC(Curve, "curve")
SL_DECLARE_CODEC(Ref<GameObject>, "Ref<GameObject>")
SL_DECLARE_CODEC(Ref<Transform>, "Ref<Transform>")
#undef SL_DECLARE_CODEC

// Enumerations are stored as their integer value.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* kind() { return "enum"; }
    static void read(E& v, const Json& j, LoadContext& ctx) {
        int i = int(v);
        FieldCodec<int>::read(i, j, ctx);
        v = E(i);
    }
    static void write(const E& v, Json& j, SaveContext& ctx) {
        FieldCodec<int>::write(int(v), j, ctx);
    }
};

namespace detail {
// Reads {"ref": path} (or null) and calls `apply` with the target object once the tree is
// built; `apply` returns false when the object lacks what the field needs.
void readObjectRef(const Json& j, LoadContext& ctx, const char* kind,
                   std::function<bool(GameObject*)> apply);
void writeObjectRef(const GameObject* target, Json& j, SaveContext& ctx);
// Reads a resource path and loads it through the asset loader of `type`.
std::shared_ptr<void> readAsset(std::type_index type, const Json& j, LoadContext& ctx);
void writeAsset(std::shared_ptr<const void> asset, Json& j, SaveContext& ctx);
// Lists: the vector is sized first so element addresses stay valid for deferred references.
bool readArraySize(const Json& j, LoadContext& ctx, size_t& size);
const Json& arrayElement(const Json& j, size_t i);
void writeArray(Json& j, size_t size, const std::function<void(size_t, Json&)>& writeElement);
}  // namespace detail

// References to components: the target object's first component of type T.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static const char* kind() { return "Ref<Component>"; }
    static void read(Ref<T>& v, const Json& j, LoadContext& ctx) {
        detail::readObjectRef(j, ctx, "component", [&v](GameObject* go) {
            v = go ? go->getComponent<T>() : nullptr;
            return go == nullptr || v.get() != nullptr;
        });
    }
    static void write(const Ref<T>& v, Json& j, SaveContext& ctx) {
        detail::writeObjectRef(v ? &v->gameObject() : nullptr, j, ctx);
    }
};

// Assets (prefabs, textures, clips, ...): a resource path loaded through Resources.
template <class A>
struct FieldCodec<std::shared_ptr<A>> {
    static const char* kind() { return "asset"; }
    static void read(std::shared_ptr<A>& v, const Json& j, LoadContext& ctx) {
        v = std::static_pointer_cast<A>(detail::readAsset(typeid(std::remove_const_t<A>), j, ctx));
    }
    static void write(const std::shared_ptr<A>& v, Json& j, SaveContext& ctx) {
        detail::writeAsset(std::static_pointer_cast<const void>(v), j, ctx);
    }
};

template <class M>
struct FieldCodec<std::vector<M>> {
    static const char* kind() { return "list"; }
    static void read(std::vector<M>& v, const Json& j, LoadContext& ctx) {
        size_t n = 0;
        if (!detail::readArraySize(j, ctx, n)) return;
        v.assign(n, M{});
        for (size_t i = 0; i < n; ++i) FieldCodec<M>::read(v[i], detail::arrayElement(j, i), ctx);
    }
    static void write(const std::vector<M>& v, Json& j, SaveContext& ctx) {
        detail::writeArray(j, v.size(),
                           [&](size_t i, Json& e) { FieldCodec<M>::write(v[i], e, ctx); });
    }
};

// ---- State values: what a dump shows of a member -------------------------------------------

namespace detail {
void putState(Json& j, bool v);
void putState(Json& j, int v);
void putState(Json& j, float v);
void putState(Json& j, double v);
void putState(Json& j, const std::string& v);
void putState(Json& j, const Vec2& v);
void putState(Json& j, const Vec3& v);
void putState(Json& j, const Color& v);
/// A reference shows as its target's object name, or null once the target is gone.
void putStateRef(Json& j, ObjectId id);

template <class M>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class M>
struct IsVector : std::false_type {};
template <class M>
struct IsVector<std::vector<M>> : std::true_type {};
}  // namespace detail

template <class M>
void stateValue(const M& v, Json& j) {
    if constexpr (std::is_enum_v<M>)
        detail::putState(j, int(v));
    else if constexpr (detail::IsRef<M>::value)
        detail::putStateRef(j, v.id());
    else if constexpr (detail::IsVector<M>::value)
        detail::writeArray(j, v.size(), [&v](size_t i, Json& e) { stateValue(v[i], e); });
    else if constexpr (std::is_integral_v<M> && !std::is_same_v<M, bool>)
        detail::putState(j, int(v));
    else
        detail::putState(j, v);
}

// ---- Registration ---------------------------------------------------------------------------

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    template <class M>
    TypeBuilder& field(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldCodec<M>::kind();
        f.read = [member](Component& c, const Json& j, LoadContext& ctx) {
            FieldCodec<M>::read(static_cast<T&>(c).*member, j, ctx);
        };
        f.write = [member](const Component& c, Json& j, SaveContext& ctx) {
            FieldCodec<M>::write(static_cast<const T&>(c).*member, j, ctx);
        };
        type_.fields.push_back(std::move(f));
        return *this;
    }
    /// A field read and written through accessors (for engine components with setters).
    template <class M>
    TypeBuilder& property(const char* name, M (T::*get)() const, void (T::*set)(M)) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldCodec<std::decay_t<M>>::kind();
        f.read = [get, set](Component& c, const Json& j, LoadContext& ctx) {
            std::decay_t<M> v = (static_cast<T&>(c).*get)();
            FieldCodec<std::decay_t<M>>::read(v, j, ctx);
            (static_cast<T&>(c).*set)(v);
        };
        f.write = [get](const Component& c, Json& j, SaveContext& ctx) {
            FieldCodec<std::decay_t<M>>::write((static_cast<const T&>(c).*get)(), j, ctx);
        };
        type_.fields.push_back(std::move(f));
        return *this;
    }
    /// Shows a member (or what a const getter returns) in run dumps, under the object's
    /// "state", with the game's name for it: numbers, flags, text, vectors, colours,
    /// enumerations as their number, references as the target's name, and lists of these.
    template <class M>
    TypeBuilder& state(const char* name, M T::*member) {
        static_assert(!std::is_function_v<M>);
        type_.state.push_back({name, [member](const Component& c, Json& j) {
                                   stateValue(static_cast<const T&>(c).*member, j);
                               }});
        return *this;
    }
    template <class R>
    TypeBuilder& state(const char* name, R (T::*get)() const) {
        type_.state.push_back({name, [get](const Component& c, Json& j) {
                                   stateValue(std::decay_t<R>((static_cast<const T&>(c).*get)()), j);
                               }});
        return *this;
    }
    TypeBuilder& handler(const char* name, void (T::*method)()) {
        type_.handlers.push_back(
            {name, [method](Component& c, const HandlerArg&) { (static_cast<T&>(c).*method)(); }});
        return *this;
    }
    template <class A>
    TypeBuilder& handler(const char* name, void (T::*method)(A)) {
        using Arg = std::decay_t<A>;
        type_.handlers.push_back({name, [method](Component& c, const HandlerArg& a) {
                                      (static_cast<T&>(c).*method)(handlerArgAs<Arg>(a));
                                  }});
        return *this;
    }
    template <class Base>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<Base, T>);
        type_.baseType = typeid(Base);
        return *this;
    }

private:
    template <class Arg>
    static Arg handlerArgAs(const HandlerArg& a) {
        if constexpr (std::is_same_v<Arg, std::string>) {
            if (auto* s = std::get_if<std::string>(&a)) return *s;
            return {};
        } else {
            if (auto* i = std::get_if<int>(&a)) return Arg(*i);
            if (auto* f = std::get_if<float>(&a)) return Arg(*f);
            return Arg{};
        }
    }
    ComponentType& type_;
};

template <class T>
bool registerComponent(const char* name, void (*describe)(TypeBuilder<T>&)) {
    ComponentType& type = ComponentRegistry::instance().add(name, typeid(T));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        type.create = [] { return std::unique_ptr<Component>(new T()); };
    TypeBuilder<T> builder(type);
    describe(builder);
    return true;
}

}  // namespace sl

#define SL_REGISTER_COMPONENT(Type)                                                    \
    static void slDescribe_##Type(::sl::TypeBuilder<Type>& t);                         \
    [[maybe_unused]] static const bool slRegistered_##Type =                           \
        ::sl::registerComponent<Type>(#Type, &slDescribe_##Type);                      \
    static void slDescribe_##Type([[maybe_unused]] ::sl::TypeBuilder<Type>& t)
