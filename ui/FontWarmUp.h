#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/SideThread.h"

namespace corvane {

// Reads the system's font configuration on a thread of its own while the
// window program makes its application object and does what needs no text
// (the menu, the Start emblem). Where the toolkit finds its fonts through
// fontconfig (Linux), reading its configuration files takes some
// milliseconds, which the windows' first text would otherwise wait for;
// elsewhere there is nothing to read ahead. Once the configuration is read,
// the thread can go on with other work of the start (thenRun), which then
// costs the window's thread nothing.
//
// Call waitForFonts() before anything measures or draws text: a second
// reading started beside this one is harmless but repeats the whole work.
class FontWarmUp {
public:
    FontWarmUp();
    // Ends as finish() does.
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Whether the configuration is read on a thread of its own, which the
    // window program waits for before its first text.
    bool readsAhead() const { return m_reader.has_value(); }
    // Runs `work`, which must not throw, on the thread once the configuration
    // is read; where there is no such thread, or after finish(), here and now.
    void thenRun(std::function<void()> work);
    // Returns once the fonts' configuration is read.
    void waitForFonts();
    // Waits for the thread's end, after the work handed to it. Call it
    // before the application object ends, which frees the configuration.
    void finish();

private:
    void readAhead();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_fontsRead = false;
    bool m_decided = false;  // whether the thread has all its work
    std::function<void()> m_then;
    std::optional<os::SideThread> m_reader;  // made last: its thread uses the rest
};

}  // namespace corvane
