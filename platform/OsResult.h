#pragma once

#include <string>

namespace corvane::os {

// Whether an operation succeeded and, when it did not, the system's reason.
// Services report failure this way instead of throwing, as their callers
// decide what a failure means.
struct OsResult {
    bool ok = true;
    std::string reason;

    explicit operator bool() const { return ok; }
};

}  // namespace corvane::os
