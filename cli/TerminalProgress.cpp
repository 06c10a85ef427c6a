/*
 * Builds a callback that redraws a text bar in place, remembering the last percentage between
 * calls.
 */
#include "cli/TerminalProgress.h"

#include <string>

#include "platform/Process.h"

namespace corvane::cli {

namespace {

constexpr std::size_t BarWidth = 30;

}  // namespace

CopyProgress terminalProgress(std::FILE* stream, const char* label, bool counts) {
    if (!os::isTerminal(stream)) {
        return {};
    }
    // No percentage equals this start value, so the first call draws.
    return [stream, label, counts, shown = std::size_t(-1)](std::size_t done,
                                                            std::size_t total) mutable {
        // An empty job counts as finished, which also avoids dividing by zero. For 1 of 3 the
        // percentage is 33, giving 33 * 30 / 100 = 9 marks and 21 spaces.
        const std::size_t percent = total == 0 ? 100 : done * 100 / total;
        if (percent == shown && done != total) {
            return;  // redraw only when the bar changes
        }
        shown = percent;
        const std::size_t filled = percent * BarWidth / 100;
        std::fprintf(stream, "\r%s [%s%s] %3zu%%", label, std::string(filled, '#').c_str(),
                     std::string(BarWidth - filled, ' ').c_str(), percent);
        if (counts) {
            std::fprintf(stream, " %zu/%zu", done, total);
        }
        if (done == total) {
            std::fputc('\n', stream);
        }
        std::fflush(stream);
    };
}

}  // namespace corvane::cli
