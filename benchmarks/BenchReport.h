// What every benchmark shares: timing, the median, a scratch directory and the
// report line.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace bench {

inline double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

inline double milliseconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return millisecondsSince(start);
}

// A new directory under the temporary directory, its name starting with
// `prefix`; ends the benchmark when it cannot be made.
inline std::filesystem::path temporaryDirectory(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs `ours` and `theirs` `runs` times in turns, the order changing every
// other run, as the machine may be busy with other work.
inline void inTurns(int runs, const std::function<void()>& ours,
                    const std::function<void()>& theirs) {
    for (int run = 0; run < runs; ++run) {
        (run % 2 == 0 ? ours : theirs)();
        (run % 2 == 0 ? theirs : ours)();
    }
}

// One line of the report: what was measured, our time, the reference time
// (the other program's, or the time budget), their ratio and whether it is
// within the target ratio.
inline void reportLine(const std::string& name, double ours, double reference, double target) {
    const double ratio = ours / reference;
    std::printf("%-52s %9.1f ms %9.1f ms %7.2f  <= %.2f  %s\n", name.c_str(), ours, reference,
                ratio, target, ratio <= target ? "met" : "MISSED");
    std::fflush(stdout);
}

// A line for a quantity other than a time (a size, a peak of memory) in
// `unit`, beside its reference (the other program's, or the budget).
inline void reportQuantity(const std::string& name, double ours, double reference, const char* unit,
                           double target) {
    const double ratio = ours / reference;
    std::printf("%-52s %8.1f %-3s %8.1f %-3s %7.2f  <= %.2f  %s\n", name.c_str(), ours, unit,
                reference, unit, ratio, target, ratio <= target ? "met" : "MISSED");
    std::fflush(stdout);
}

// A line for runs taken in pairs, ours beside the reference's: the medians,
// the median of the pairs' ratios against the target, and the spread of those
// ratios and of both times (min-max), as the machine may be busy.
inline void reportSpread(const std::string& name, const std::vector<double>& ours,
                         const std::vector<double>& reference, double target) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size() && i < reference.size(); ++i) {
        ratios.push_back(ours[i] / reference[i]);
    }
    const double ratio = median(ratios);
    const auto [oursLow, oursHigh] = std::minmax_element(ours.begin(), ours.end());
    const auto [refLow, refHigh] = std::minmax_element(reference.begin(), reference.end());
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf(
        "%-52s %9.1f ms %9.1f ms %7.2f  <= %.2f  %-6s  ratio %.2f-%.2f, %zu runs: "
        "%.1f-%.1f ms vs %.1f-%.1f ms\n",
        name.c_str(), median(ours), median(reference), ratio, target,
        ratio <= target ? "met" : "MISSED", *low, *high, ratios.size(), *oursLow, *oursHigh,
        *refLow, *refHigh);
    std::fflush(stdout);
}

}  // namespace bench
