#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// A lock on a file, which the system releases when its holder lets it go,
// closes it or dies: a killed process never leaves a stale lock.
namespace corvane::os {

class FileLock {
public:
    enum class State {
        Held,       // this object holds the lock
        Busy,       // another holder kept it for the whole wait
        Failed,     // the lock file could not be opened or locked; see reason()
        Cancelled,  // the wait's observer ended the wait
    };

    enum class Mode {
        Exclusive,  // alone: conflicts with every other holder
        Shared,     // beside other shared holders, never beside an exclusive one
    };

    // Told now and then during a wait how long it has lasted; returning
    // false ends the wait (Cancelled).
    using WaitObserver = std::function<bool(std::chrono::milliseconds waited)>;

    // Opens `path`, creating it when missing (it stays: removing it would
    // race with the next holder), and takes its lock, trying again while
    // another holds it until `wait` has passed. A lock conflicts with the
    // other holders of the same file as `mode` says, in another process or
    // in this one. The lock is not inherited by programs this process starts.
    FileLock(const std::string& path, std::chrono::milliseconds wait, Mode mode = Mode::Exclusive,
             const WaitObserver& observer = {});
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&&) = delete;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State state() const { return m_state; }
    bool held() const { return m_state == State::Held; }
    const std::string& reason() const { return m_reason; }

private:
    // Each system's part: opens the lock file into m_handle (false, with
    // m_reason, when it cannot), tries its lock once, and closes it.
    bool openFile(const std::string& path);
    State tryLock(Mode mode);
    void closeFile();

    static constexpr std::intptr_t NoHandle = -1;
    std::intptr_t m_handle = NoHandle;
    State m_state = State::Failed;
    std::string m_reason;
};

}  // namespace corvane::os
