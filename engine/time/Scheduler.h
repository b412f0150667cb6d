#pragma once
// Named delayed calls and resumable routines, both owned by a behaviour (by weak id, so a
// destroyed owner's entries are simply dropped).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ObjectId.h"
#include "engine/time/Routine.h"

namespace sl {

class Time;

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    /// Queues `fn` for game time now + delay; with repeat > 0 it then recurs every `repeat` s.
    void invoke(ObjectId owner, std::string name, double now, double delay, double repeat,
                std::function<void()> fn);
    void cancel(ObjectId owner, std::string_view name);
    void cancelAll(ObjectId owner);
    bool isPending(ObjectId owner, std::string_view name) const;

    /// Takes the routine and runs it at once up to its first wait.
    RoutineId start(ObjectId owner, Routine routine, const Time& time);
    void stop(RoutineId id);
    void stopAll(ObjectId owner);

    /// Fires the calls that are due and resumes the routines whose wait is over.
    void run(const Time& time);

    size_t pendingCallCount() const { return calls_.size(); }
    size_t routineCount() const;

private:
    struct Call {
        ObjectId owner;
        std::string name;
        double due;
        double repeat;
        uint64_t seq;
        std::function<void()> fn;
    };
    struct Entry {
        ObjectId owner;
        RoutineId id;
        Routine::Handle handle;
        double due = 0;       // game or real time, by the wait kind
        int64_t frame = 0;    // frame of a NextFrame wait
        RoutineId waitingOn;  // child routine of a Child wait
        bool done = false;
    };

    void resume(Entry& e, const Time& time);
    void arm(Entry& e, const Time& time);
    bool ready(const Entry& e, const Time& time) const;
    bool isRunning(RoutineId id) const;

    std::vector<Call> calls_;
    std::vector<Entry> routines_;
    uint64_t nextSeq_ = 1;
    uint64_t nextRoutine_ = 1;
};

}  // namespace sl
