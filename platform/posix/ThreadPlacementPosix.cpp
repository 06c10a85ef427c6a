/*
 * Steers a running thread off its caller's processor or opens the caller's whole set to it; when
 * the system cannot be asked, the thread stays as placed.
 */
#include <pthread.h>
#include <sched.h>

#include "platform/ThreadPlacement.h"

namespace corvane::os {

void keepOffCallersProcessor(std::thread& thread) {
    cpu_set_t allowed;
    const int current = sched_getcpu();
    if (current < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return;
    }
    CPU_CLR(current, &allowed);
    // A thread cannot be given an empty set, so with one allowed processor nothing changes.
    if (CPU_COUNT(&allowed) > 0) {
        pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
    }
}

void allowEveryProcessor(std::thread& thread) {
    // The calling thread's own set: what the process was started with.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
    }
}

}  // namespace corvane::os
