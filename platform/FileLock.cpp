/*
 * Takes a file lock, trying again while it is busy until the wait ends or the observer calls it
 * off; the file stays open only while locked.
 */
#include "platform/FileLock.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace corvane::os {

namespace {

// How often a busy lock is tried again during a wait: often enough to follow
// a Start closely, seldom enough to cost nothing.
constexpr std::chrono::milliseconds RetryInterval{20};

}  // namespace

FileLock::FileLock(const std::string& path, std::chrono::milliseconds wait, Mode mode,
                   const WaitObserver& observer) {
    if (!openFile(path)) {
        return;
    }
    const auto asked = std::chrono::steady_clock::now();
    const auto deadline = asked + wait;
    while ((m_state = tryLock(mode)) == State::Busy) {
        const auto now = std::chrono::steady_clock::now();
        if (observer &&
            !observer(std::chrono::duration_cast<std::chrono::milliseconds>(now - asked))) {
            m_state = State::Cancelled;
            break;
        }
        // The clock is read again because the observer may have taken time; running out leaves the
        // state Busy.
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= left.zero()) {
            break;
        }
        // Capped so that a last try comes at about the deadline: a 50 ms wait sleeps roughly 20,
        // 20 and 10 ms.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(RetryInterval, left));
    }
    // Clearing the handle keeps the destructor from closing the file twice.
    if (m_state != State::Held) {
        closeFile();
        m_handle = NoHandle;
    }
}

FileLock::~FileLock() {
    if (m_handle != NoHandle) {
        closeFile();
    }
}

// The source loses its handle, so only the new object closes the file.
FileLock::FileLock(FileLock&& other) noexcept
    : m_handle(std::exchange(other.m_handle, NoHandle)),
      m_state(std::exchange(other.m_state, State::Failed)),
      m_reason(std::move(other.m_reason)) {}

}  // namespace corvane::os
