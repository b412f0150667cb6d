/*
 * Forwards a behaviour's delayed calls and routines to the engine's scheduler. Each is filed under
 * the behaviour's id(), so cancelling by name or stopping all leaves other behaviours' entries
 * alone.
 */
#include "engine/scene/Behaviour.h"

#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"

namespace sl {

void Behaviour::invoke(std::string name, float delay, std::function<void()> fn) {
    EngineContext& e = engine();
    // The 0 is the repeat rate, which makes this a single call.
    e.scheduler().invoke(id(), std::move(name), e.time().time(), delay, 0, std::move(fn));
}

void Behaviour::invokeRepeating(std::string name, float delay, float rate,
                                std::function<void()> fn) {
    EngineContext& e = engine();
    // A zero or negative rate is passed as 0, the value invoke() uses, so -1 gives one call.
    e.scheduler().invoke(id(), std::move(name), e.time().time(), delay, rate > 0 ? rate : 0,
                         std::move(fn));
}

void Behaviour::cancelInvoke(std::string_view name) { engine().scheduler().cancel(id(), name); }
void Behaviour::cancelInvoke() { engine().scheduler().cancelAll(id()); }
bool Behaviour::isInvoking(std::string_view name) const {
    return engine().scheduler().isPending(id(), name);
}

RoutineId Behaviour::startRoutine(Routine routine) {
    // Like the usual engines: an inactive object cannot start routines.
    if (!gameObject().activeInHierarchy()) return {};
    EngineContext& e = engine();
    return e.scheduler().start(id(), std::move(routine), e.time());
}

// Goes by the routine's own id alone, unlike stopAllRoutines, which goes by the behaviour's.
void Behaviour::stopRoutine(RoutineId rid) { engine().scheduler().stop(rid); }
void Behaviour::stopAllRoutines() { engine().scheduler().stopAll(id()); }

Time& Behaviour::time() const { return engine().time(); }
Input& Behaviour::input() const { return engine().input(); }

}  // namespace sl
