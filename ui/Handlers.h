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

// Runs `fn` at an event's boundary: an exception that leaves it abandons the
// rest and is shown in the error message box, so it never unwinds through
// the toolkit. Returns whether `fn` finished.
template <class Fn>
bool showingErrors(Fn&& fn) noexcept {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        showException(std::current_exception());
        return false;
    }
}

// Runs an event handler, counted among the running ones, its exceptions
// shown as showingErrors does.
template <class Fn>
bool runHandler(Fn&& fn) noexcept {
    struct Running {
        Running() { ++runningHandlers(); }
        ~Running() { --runningHandlers(); }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    } running;
    return showingErrors(std::forward<Fn>(fn));
}

// A slot that runs `method` of `object` as an event handler.
template <class Object>
auto handler(Object* object, void (Object::*method)()) {
    return [object, method] { runHandler([&] { (object->*method)(); }); };
}

}  // namespace corvane
