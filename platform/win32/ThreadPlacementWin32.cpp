#include "platform/ThreadPlacement.h"

namespace corvane::os {

// Windows starts a new thread on an idle processor when there is one.
void keepOffCallersProcessor(std::thread& /*thread*/) {}

void allowEveryProcessor(std::thread& /*thread*/) {}

}  // namespace corvane::os
