#pragma once

#include <exception>
#include <utility>

namespace corvane {

// Shows an exception that left an event handler in the error message box.
void showException(const std::exception_ptr& error);

// How many event handlers are running now, nested ones (in a modal
// dialog's loop, say) included.
inline int& runningHandlers() {
    static int running = 0;
    return running;
}

// Runs an event handler at the event boundary: an exception that leaves it
// abandons the rest of the handler and is shown in the error message box, so
// it never unwinds through the toolkit. Returns whether the handler finished.
template <class Fn>
bool runHandler(Fn&& fn) noexcept {
    struct Running {
        Running() { ++runningHandlers(); }
        ~Running() { --runningHandlers(); }
    } running;
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        showException(std::current_exception());
        return false;
    }
}

// A slot that runs `method` of `object` as an event handler.
template <class Object>
auto handler(Object* object, void (Object::*method)()) {
    return [object, method] { runHandler([&] { (object->*method)(); }); };
}

}  // namespace corvane
