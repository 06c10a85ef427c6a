#include "cli/WaitNotice.h"

namespace corvane::cli {

namespace {

// A wait shorter than this goes unmentioned: another Corvane's brief step.
constexpr std::chrono::milliseconds Noticeable{300};

}  // namespace

bool WaitNotice::waiting(LockedThing thing, const std::string& subject,
                         std::chrono::milliseconds waited) {
    if (!m_said && waited >= Noticeable) {
        m_errors << "corvane: " << lockWaitMessage(thing, subject, EnglishOwnTexts) << std::endl;
        m_said = true;
    }
    return true;
}

}  // namespace corvane::cli
