#pragma once
// An event of a widget (a button's click, a slider's value change) bound in content to
// handlers of components by name:
//   "onClick": {"target": {"ref": "Menu"}, "component": "Menu46", "handler": "onClickOption",
//               "arg": 2}
// (or a list of such calls). A call without "arg" passes the event's own value (a slider's
// value, a toggle's state as 0/1), if it has one. Code can add listeners too.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"

namespace sl {

struct UiHandlerCall {
    Ref<GameObject> target;
    std::string component;  // registered type name (or a registered base of it)
    std::string handler;
    HandlerArg arg;         // monostate: the event's value
    bool hasArg = false;
};

class UiEvent {
public:
    std::vector<UiHandlerCall> calls;

    /// Adds a listener called on every invoke (not saved with the widget).
    void addListener(std::function<void()> fn);
    /// Adds a listener that receives the event's value.
    void addListener(std::function<void(float)> fn);
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    /// Runs every bound call, then every listener. A call whose target is gone, lacks the
    /// component or the handler is skipped with a warning.
    void invoke(const HandlerArg& value = {}) const;

private:
    std::vector<std::function<void(const HandlerArg&)>> listeners_;
};

template <>
struct FieldCodec<UiEvent> {
    static const char* kind() { return "event"; }
    static void read(UiEvent& v, const Json& j, LoadContext& ctx);
    static void write(const UiEvent& v, Json& j, SaveContext& ctx);
};

}  // namespace sl
