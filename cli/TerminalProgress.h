#pragma once

#include <cstdio>

#include "core/LaunchSequence.h"

namespace corvane::cli {

// A progress bar for the copy, redrawn on one line of `stream`, when that is a
// terminal; otherwise nothing (an empty function), so that logs stay clean.
CopyProgress terminalProgress(std::FILE* stream);

}  // namespace corvane::cli
