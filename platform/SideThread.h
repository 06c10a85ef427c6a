#pragma once

#include <functional>
#include <memory>

namespace corvane::os {

// A thread for work that runs beside its creator while the creator stays
// busy, as the window program's reading ahead while it starts. Linux tends
// to start a new thread on its creator's processor, where one of the two
// waits until a later balance moves it, milliseconds on, while another
// processor idles: this thread starts on another processor than its
// creator's, where there is one, and keeps off the creator's until the
// creator waits for it.
class SideThread {
public:
    // Starts `work`, which must not throw; runs it on the calling thread
    // before returning when the system gives no thread.
    explicit SideThread(std::function<void()> work);
    ~SideThread();
    SideThread(const SideThread&) = delete;
    SideThread& operator=(const SideThread&) = delete;

    // Lets the thread run on any processor and waits for it to end; returns
    // at once after the first call.
    void join();

private:
    struct Running;  // the system's thread (SideThreadPosix.cpp, SideThreadWin32.cpp)
    std::unique_ptr<Running> m_running;
};

}  // namespace corvane::os
