#include "ui/FontWarmUp.h"

#ifdef CORVANE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace corvane {

FontWarmUp::FontWarmUp() {
#ifdef CORVANE_FONTCONFIG
    // FcInit loads the configuration that the toolkit's font database takes
    // later from FcConfigGetCurrent.
    m_reader.emplace([] { FcInit(); });
#endif
}

void FontWarmUp::wait() {
    if (m_reader) {
        m_reader->join();
    }
}

}  // namespace corvane
