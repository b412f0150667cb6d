/*
 * Keeps delayed calls and suspended coroutines in two lists and moves both forward from run(),
 * calls first. start() runs a routine to its first wait; resume() then stores through arm() what
 * the wait needs, and ready() tests it in later passes. A routine that awaits another gets it
 * started as an entry of its own and watches its id. stop() and stopAll() only mark entries, and
 * the end of run() destroys the coroutines, so one can be stopped while it is executing.
 */
#include "engine/time/Scheduler.h"

#include <algorithm>

#include "engine/time/Time.h"

namespace sl {

Scheduler::~Scheduler() {
    for (Entry& e : routines_)
        if (e.handle) e.handle.destroy();
}

void Scheduler::invoke(ObjectId owner, std::string name, double now, double delay,
                       double repeat, std::function<void()> fn) {
    // A negative delay counts as zero. Calls of the same name are not merged; cancel() removes
    // them all.
    calls_.push_back({owner, std::move(name), now + std::max(0.0, delay), repeat, nextSeq_++,
                      std::move(fn)});
}

void Scheduler::cancel(ObjectId owner, std::string_view name) {
    std::erase_if(calls_, [&](const Call& c) { return c.owner == owner && c.name == name; });
}

void Scheduler::cancelAll(ObjectId owner) {
    std::erase_if(calls_, [&](const Call& c) { return c.owner == owner; });
}

bool Scheduler::isPending(ObjectId owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.owner == owner && c.name == name; });
}

RoutineId Scheduler::start(ObjectId owner, Routine routine, const Time& time) {
    Entry e;
    e.owner = owner;
    e.id = {nextRoutine_++};
    // The raw handle now belongs to the scheduler, which must destroy it. An empty routine yields
    // id 0, which matches no entry because ids start at 1.
    e.handle = routine.release();
    if (!e.handle) return {};
    RoutineId id = e.id;
    routines_.push_back(std::move(e));
    resume(routines_.back(), time);
    return id;
}

void Scheduler::stop(RoutineId id) {
    for (Entry& e : routines_)
        if (e.id == id) e.done = true;
}

void Scheduler::stopAll(ObjectId owner) {
    for (Entry& e : routines_)
        if (e.owner == owner) e.done = true;
}

size_t Scheduler::routineCount() const {
    return size_t(std::count_if(routines_.begin(), routines_.end(),
                                [](const Entry& e) { return !e.done; }));
}

bool Scheduler::isRunning(RoutineId id) const {
    for (const Entry& e : routines_)
        if (e.id == id) return !e.done;
    return false;
}

void Scheduler::resume(Entry& e, const Time& time) {
    // Resuming may start child routines, which appends to routines_ and may move `e`; work on
    // the handle and look the entry up again afterwards.
    RoutineId id = e.id;
    Routine::Handle h = e.handle;
    h.resume();
    auto it = std::find_if(routines_.begin(), routines_.end(),
                           [&](const Entry& x) { return x.id == id; });
    if (h.done()) {
        it->done = true;
        return;
    }
    auto& promise = h.promise();
    if (promise.wait == WaitKind::Child) {
        ObjectId owner = it->owner;
        Routine child(promise.child);
        promise.child = {};
        RoutineId childId = start(owner, std::move(child), time);
        it = std::find_if(routines_.begin(), routines_.end(),
                          [&](const Entry& x) { return x.id == id; });
        it->waitingOn = childId;
    }
    arm(*it, time);
}

void Scheduler::arm(Entry& e, const Time& time) {
    auto& promise = e.handle.promise();
    switch (promise.wait) {
        case WaitKind::GameSeconds: e.due = time.time() + promise.seconds; break;
        case WaitKind::RealSeconds: e.due = time.realtimeSinceStartup() + promise.seconds; break;
        // With frame 10 stored here, ready() holds the routine back until frame 11.
        case WaitKind::NextFrame: e.frame = time.frameCount(); break;
        default: break;
    }
}

bool Scheduler::ready(const Entry& e, const Time& time) const {
    const auto& promise = e.handle.promise();
    switch (promise.wait) {
        // The tolerance absorbs rounding: ten steps of 0.1 add up to just under 1.0 and still end
        // a wait of one second.
        case WaitKind::GameSeconds: return time.time() >= e.due - 1e-9;
        case WaitKind::RealSeconds: return time.realtimeSinceStartup() >= e.due - 1e-9;
        case WaitKind::NextFrame: return time.frameCount() > e.frame;
        case WaitKind::Until: return !promise.condition || promise.condition();
        // An id that is finished, removed or 0 counts as not running, so awaiting an empty routine
        // does not block.
        case WaitKind::Child: return !isRunning(e.waitingOn);
        default: return true;
    }
}

void Scheduler::run(const Time& time) {
    // Delayed calls: fire those queued before this pass in due order; calls queued while firing
    // wait for the next frame even with a zero delay.
    const uint64_t seqLimit = nextSeq_;
    std::vector<Call> due;
    for (auto it = calls_.begin(); it != calls_.end();) {
        if (it->seq < seqLimit && it->due <= time.time() + 1e-9) {
            due.push_back(std::move(*it));
            it = calls_.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (Call& c : due) {
        if (!object_ids::alive(c.owner)) continue;  // owner destroyed while waiting
        // The repeat is queued before fn runs, so fn can cancel it by name. It counts from the
        // planned time, not the current one: due at 1.0 with repeat 0.5 and fired at 1.02, it is
        // next due at 1.5.
        if (c.repeat > 0) {
            calls_.push_back({c.owner, c.name, c.due + c.repeat, c.repeat, nextSeq_++, c.fn});
        }
        c.fn();
    }

    // Routines: resume each waiting one whose wait is over (entries started during this pass
    // already ran up to their first wait).
    const size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        if (routines_[i].done) continue;
        if (!object_ids::alive(routines_[i].owner)) {
            routines_[i].done = true;
            continue;
        }
        if (ready(routines_[i], time)) resume(routines_[i], time);
    }
    // Entries are removed only here, so the indexes and lookups above stay valid. A coroutine
    // handle does not free its frame by itself, so the frame is destroyed before its entry goes.
    for (Entry& e : routines_)
        if (e.done && e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
    std::erase_if(routines_, [](const Entry& e) { return e.done && !e.handle; });
}

}  // namespace sl
