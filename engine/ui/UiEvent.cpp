/*
 * Runs the calls bound in content and the listeners added from code when a widget fires, and reads
 * and writes the bound calls as JSON. A bound call names a target object, a component type and a
 * handler; read checks the names against the registry, and invoke looks up the live component each
 * time. The argument travels as a HandlerArg, an int, float or string.
 */
#include "engine/ui/UiEvent.h"

#include <nlohmann/json.hpp>

#include "engine/content/LoadContext.h"
#include "engine/core/Log.h"

namespace sl {

namespace {

// Falls back to a registry lookup by the object's dynamic C++ type when the component carries no
// type of its own.
const ComponentType* typeOf(const Component& c) {
    return c.type() ? c.type() : ComponentRegistry::instance().find(typeid(c));
}

// Walks up the base chain, so a call that names a base type also reaches components derived from
// it. A null type matches nothing.
bool isOrDerives(const ComponentType* t, const std::string& name) {
    for (; t; t = t->base())
        if (t->name == name) return true;
    return false;
}

float asFloat(const HandlerArg& a) {
    if (auto* i = std::get_if<int>(&a)) return float(*i);
    if (auto* f = std::get_if<float>(&a)) return *f;
    // A string argument reaches a float listener as 0.
    return 0;
}

}  // namespace

void UiEvent::addListener(std::function<void()> fn) {
    listeners_.push_back([fn = std::move(fn)](const HandlerArg&) { fn(); });
}

void UiEvent::addListener(std::function<void(float)> fn) {
    listeners_.push_back([fn = std::move(fn)](const HandlerArg& a) { fn(asFloat(a)); });
}

void UiEvent::invoke(const HandlerArg& value) const {
    // Copies: a handler may change this widget (or destroy it) while we run.
    std::vector<UiHandlerCall> bound = calls;
    auto listeners = listeners_;
    for (const UiHandlerCall& call : bound) {
        GameObject* target = call.target.get();
        // A lost target skips just this call; the remaining calls and the listeners still run.
        if (!target || target->isDestroyPending()) {
            Log::warning("UI event: the target of " + call.component + "::" + call.handler + " is gone");
            continue;
        }
        bool heard = false;
        std::vector<Ref<Component>> components;
        for (auto& c : target->components()) components.push_back(c.get());
        for (Ref<Component>& ref : components) {
            Component* c = ref.get();
            if (!c || c->isDestroyPending()) continue;
            const ComponentType* type = typeOf(*c);
            if (!isOrDerives(type, call.component)) continue;
            // The handler is looked up on the component's actual type. The first match takes the
            // call and ends the search, so a second component of the same type on the object does
            // not hear it.
            if (const HandlerInfo* h = type->handler(call.handler)) {
                // An argument fixed in content replaces the event's value: with arg 5, a slider
                // moved to 0.3 still passes 5.
                h->call(*c, call.hasArg ? call.arg : value);
                heard = true;
                break;
            }
        }
        if (!heard)
            Log::warning("UI event: " + target->transform().path() + " has no " + call.component +
                         " with a handler " + call.handler);
    }
    // Listeners run after the bound calls and get the event's own value, whatever arguments those
    // calls had.
    for (auto& l : listeners) l(value);
}

void FieldCodec<UiEvent>::read(UiEvent& v, const Json& j, LoadContext& ctx) {
    // Cleared first, so null or a value of the wrong kind leaves the event with no calls.
    v.calls.clear();
    if (j.is_null()) return;
    if (!j.is_object() && !j.is_array()) {
        ctx.error("expected an event call {\"target\", \"component\", \"handler\", \"arg\"} or a list of them, got " +
                  j.dump());
        return;
    }
    // A single object is treated as a list of one.
    const Json list = j.is_array() ? j : Json::array({j});
    // Sized once, before the loop: the callbacks below keep references to elements, and growing
    // the vector later would leave them dangling.
    v.calls.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        UiHandlerCall& call = v.calls[i];
        if (!c.is_object()) {
            ctx.error("event call: expected an object, got " + c.dump());
            continue;
        }
        // Unknown keys are reported but do not stop the entry from being read; "comment" is
        // accepted and ignored.
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "handler" &&
                it.key() != "arg" && it.key() != "comment")
                ctx.error("event call: unknown key '" + it.key() + "'");
        if (!c.contains("component") || !c["component"].is_string() || !c.contains("handler") ||
            !c["handler"].is_string()) {
            ctx.error("event call: needs \"component\" and \"handler\" names");
            continue;
        }
        call.component = c["component"].get<std::string>();
        call.handler = c["handler"].get<std::string>();
        // A name that is not found is reported, yet the call keeps it and reading goes on, so one
        // load can report several mistakes.
        const ComponentType* type = ComponentRegistry::instance().find(call.component);
        if (!type)
            ctx.error("event call: unknown component type '" + call.component + "'");
        else if (!type->handler(call.handler))
            ctx.error("event call: " + call.component + " has no handler '" + call.handler + "'");
        if (c.contains("arg")) {
            const Json& a = c["arg"];
            call.hasArg = true;
            // Booleans become 1 or 0, the same form a Toggle sends. Integers are tested before
            // is_number, which is true for them as well: 3 stays an int while 3.0 becomes a float.
            if (a.is_boolean()) call.arg = a.get<bool>() ? 1 : 0;
            else if (a.is_number_integer()) call.arg = a.get<int>();
            else if (a.is_number()) call.arg = a.get<float>();
            else if (a.is_string()) call.arg = a.get<std::string>();
            else if (a.is_null()) call.hasArg = false;
            else ctx.error("event call: \"arg\" must be a number, a string or a bool, got " + a.dump());
        }
        // The reference resolves once the whole tree exists; `call` stays put until then.
        detail::readObjectRef(c.contains("target") ? c["target"] : Json(nullptr), ctx, "object",
                              [&call](GameObject* go) {
                                  call.target = go;
                                  return true;
                              });
    }
}

void FieldCodec<UiEvent>::write(const UiEvent& v, Json& j, SaveContext& ctx) {
    // Written as a list even for one call or none, which read accepts. An argument given as true
    // comes back as 1, since that is how it was stored.
    j = Json::array();
    for (const UiHandlerCall& call : v.calls) {
        Json c;
        detail::writeObjectRef(call.target.get(), c["target"], ctx);
        c["component"] = call.component;
        c["handler"] = call.handler;
        if (call.hasArg) {
            if (auto* i = std::get_if<int>(&call.arg)) c["arg"] = *i;
            else if (auto* f = std::get_if<float>(&call.arg)) c["arg"] = *f;
            else if (auto* s = std::get_if<std::string>(&call.arg)) c["arg"] = *s;
        }
        j.push_back(std::move(c));
    }
}

}  // namespace sl
