#pragma once

#include <optional>

#include "platform/SideThread.h"

namespace corvane {

// Reads the system's font configuration on a thread of its own while the
// window program makes its application object and does what needs no text
// (reading the shard list, building the menu). Where the toolkit finds its
// fonts through fontconfig (Linux), reading its configuration files and font
// caches takes several milliseconds, which the windows' first text would
// otherwise wait for; elsewhere there is nothing to read ahead.
//
// Call wait() before anything measures or draws text: a second reading
// started beside this one is harmless but repeats the whole work.
class FontWarmUp {
public:
    FontWarmUp();

    // Whether the configuration is read on a thread of its own, which the
    // window program waits for before its first text.
    bool readsAhead() const { return m_reader.has_value(); }
    // Returns once the configuration is read; at once after the first call.
    void wait();

private:
    std::optional<os::SideThread> m_reader;
};

}  // namespace corvane
