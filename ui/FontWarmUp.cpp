#include "ui/FontWarmUp.h"

#include <system_error>

#ifdef CORVANE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace corvane {

FontWarmUp::FontWarmUp() {
#ifdef CORVANE_FONTCONFIG
    try {
        // FcInit loads the configuration that the toolkit's font database
        // takes later from FcConfigGetCurrent.
        m_reader = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: the toolkit reads the configuration itself.
    }
#endif
}

FontWarmUp::~FontWarmUp() {
    wait();
}

void FontWarmUp::wait() {
    if (m_reader.joinable()) {
        m_reader.join();
    }
}

}  // namespace corvane
