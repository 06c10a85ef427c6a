#pragma once

#include <cstdio>

#include "core/LaunchSequence.h"

namespace corvane::cli {

// A progress bar after `label`, redrawn on one line of `stream`, when that is
// a terminal; otherwise nothing (an empty function), so that logs stay clean.
// With `counts`, the numbers done and in all follow it.
CopyProgress terminalProgress(std::FILE* stream, const char* label = "Copying", bool counts = true);

}  // namespace corvane::cli
