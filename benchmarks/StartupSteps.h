// The steps of a start, for `startup_bench --steps`: a program that the bench
// starts with CORVANE_STARTUP_SPAWNED set (the steady clock's nanoseconds
// when the bench spawned it) writes, at each step, the step's name and the
// milliseconds since its spawn to its standard error, one line a step (a
// step is named in one word).
// Without the variable it writes nothing.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace bench {

inline constexpr const char* StartupSpawnedVariable = "CORVANE_STARTUP_SPAWNED";

inline long long steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline void startupStep(const char* step) {
    static const char* const spawned = std::getenv(StartupSpawnedVariable);
    if (spawned != nullptr) {
        const double milliseconds = double(steadyNanoseconds() - std::atoll(spawned)) / 1e6;
        std::fprintf(stderr, "step %s %.3f\n", step, milliseconds);
    }
}

}  // namespace bench
