#pragma once

#include <functional>
#include <thread>

namespace corvane::os {

// A thread for work that runs beside its creator while the creator stays
// busy, as the window program's reading ahead while it starts. Linux tends
// to start a new thread on its creator's processor and to move it only at a
// later balance, milliseconds on, so that the two share one processor while
// another idles: this thread is kept off its creator's processor until the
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
    std::thread m_thread;
};

}  // namespace corvane::os
