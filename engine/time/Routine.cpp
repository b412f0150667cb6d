#include "engine/time/Routine.h"

#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"

namespace sl {

void Routine::promise_type::unhandled_exception() {
    // Game code does not throw; if something below it does, the routine ends with a log line
    // instead of taking the process down.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::error("routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.release();
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

}  // namespace sl
