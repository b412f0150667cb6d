#pragma once
// Resumable routines on C++20 coroutines. A behaviour starts one with startRoutine(); inside,
//   co_await waitSeconds(3);      // game seconds: stops while the time scale is 0
//   co_await waitRealSeconds(1);  // real seconds: runs at any time scale
//   co_await nextFrame();         // resume in the next frame
//   co_await waitUntil([&]{ return ready; });
//   co_await otherRoutine();      // run another routine to its end
// The scheduler owns and resumes the coroutine; it ends with its behaviour.
#include <coroutine>
#include <cstdint>
#include <functional>

namespace sl {

struct RoutineId {
    uint64_t value = 0;
    bool operator==(const RoutineId&) const = default;
};

struct WaitSeconds {
    double seconds;
};
struct WaitRealSeconds {
    double seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

inline WaitSeconds waitSeconds(double s) { return {s}; }
inline WaitRealSeconds waitRealSeconds(double s) { return {s}; }
inline NextFrame nextFrame() { return {}; }
inline WaitUntil waitUntil(std::function<bool()> condition) { return {std::move(condition)}; }

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, Until, Child };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0;
        std::function<bool()> condition;
        std::coroutine_handle<promise_type> child;  // handed to the scheduler on a Child wait

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitSeconds w) {
            wait = WaitKind::GameSeconds;
            seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitRealSeconds w) {
            wait = WaitKind::RealSeconds;
            seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            wait = WaitKind::NextFrame;
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            wait = WaitKind::Until;
            condition = std::move(w.condition);
            return {};
        }
        std::suspend_always await_transform(Routine&& r) {
            wait = WaitKind::Child;
            child = r.release();
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.release()) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Gives up ownership of the coroutine (the scheduler takes it).
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    bool valid() const { return bool(handle_); }

private:
    Handle handle_;
};

}  // namespace sl
