#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// An exclusive lock on a file, which the system releases when its holder
// lets it go, closes it or dies: a killed process never leaves a stale lock.
namespace corvane::os {

class FileLock {
public:
    enum class State {
        Held,    // this object holds the lock
        Busy,    // another holder kept it for the whole wait
        Failed,  // the lock file could not be opened or locked; see reason()
    };

    // Opens `path`, creating it when missing (it stays: removing it would
    // race with the next holder), and takes its lock, trying again while
    // another holds it until `wait` has passed. A lock conflicts with every
    // other holder of the same file, in another process or in this one.
    // The lock is not inherited by programs this process starts.
    FileLock(const std::string& path, std::chrono::milliseconds wait);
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
    State tryLock();
    void closeFile();

    static constexpr std::intptr_t NoHandle = -1;
    std::intptr_t m_handle = NoHandle;
    State m_state = State::Failed;
    std::string m_reason;
};

}  // namespace corvane::os
