#pragma once

#include <sys/types.h>

namespace corvane::test {

// fork() once every other thread of this process sleeps, for a child that
// goes on running this program's code rather than starting another.
//
// A child gets the locks that other threads held at the fork, locked, with
// no thread left to release them. glibc's malloc takes its own locks around
// a fork; the allocator of GCC 12's AddressSanitizer does not, and the
// threads of WorkerThreads outlive each Start and free what their last task
// left just after the Start has its result: a child forked at that moment
// and allocating waits forever (seen in a sanitized run). Waits at most a
// second.
pid_t forkWhenOthersSleep();

}  // namespace corvane::test
