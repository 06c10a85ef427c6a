#include <signal.h>

#include "platform/Process.h"

namespace corvane::os {

void setUpProcess() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace corvane::os
