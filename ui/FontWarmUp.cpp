#include "ui/FontWarmUp.h"

#ifdef CORVANE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace corvane {

FontWarmUp::FontWarmUp() {
#ifdef CORVANE_FONTCONFIG
    m_reader.emplace([this] { readAhead(); });
#endif
}

FontWarmUp::~FontWarmUp() {
    finish();
}

void FontWarmUp::readAhead() {
#ifdef CORVANE_FONTCONFIG
    // FcInit loads the configuration that the toolkit's font database takes
    // later from FcConfigGetCurrent.
    FcInit();
#endif
    std::unique_lock lock(m_mutex);
    m_fontsRead = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_decided; });
    const std::function<void()> then = std::move(m_then);
    lock.unlock();
    if (then) {
        then();
    }
}

void FontWarmUp::thenRun(std::function<void()> work) {
    if (m_reader) {
        const std::lock_guard lock(m_mutex);
        if (!m_decided) {
            m_then = std::move(work);
            m_decided = true;
            m_changed.notify_all();
            return;
        }
    }
    work();  // no thread, or it has no more work to take
}

void FontWarmUp::waitForFonts() {
    if (!m_reader) {
        return;
    }
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_fontsRead; });
}

void FontWarmUp::finish() {
    if (!m_reader) {
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_decided = true;
        m_changed.notify_all();
    }
    m_reader->join();
}

}  // namespace corvane
