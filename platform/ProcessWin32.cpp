#include "platform/Process.h"

namespace corvane::os {

// Windows has no signal for a file-size limit: writes simply fail.
void setUpProcess() {}

}  // namespace corvane::os
