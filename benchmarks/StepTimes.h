// The steps that programs started by a benchmark report (StartupSteps.h),
// gathered over their runs.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "benchmarks/BenchReport.h"
#include "benchmarks/Process.h"
#include "benchmarks/StartupSteps.h"

namespace bench {

// The milliseconds from spawn to each step of one program's runs, in the
// order the steps first came.
class StepTimes {
public:
    void add(const std::string& step, double milliseconds) {
        if (m_times.find(step) == m_times.end()) {
            m_order.push_back(step);
        }
        m_times[step].push_back(milliseconds);
    }

    // Adds the steps that `errors`, a run's standard error, reports.
    void addReported(const std::filesystem::path& errors) {
        std::ifstream in(errors);
        std::string word;
        std::string step;
        double milliseconds = 0;
        while (in >> word) {
            if (word == "step" && in >> step >> milliseconds) {
                add(step, milliseconds);
            }
        }
    }

    void print(const char* program) const {
        std::printf("  %s:", program);
        for (const std::string& step : m_order) {
            std::printf("  %s %.1f", step.c_str(), median(m_times.at(step)));
        }
        std::printf("\n");
    }

private:
    std::vector<std::string> m_order;
    std::map<std::string, std::vector<double>> m_times;
};

// Whether the benchmark was asked for the steps of its programs (--steps,
// its only argument); anything else ends it with its usage.
inline bool stepsAsked(int argc, char** argv) {
    const bool steps = argc == 2 && std::string(argv[1]) == "--steps";
    if (argc > 1 && !steps) {
        std::fprintf(stderr, "usage: %s [--steps]\n", argv[0]);
        std::exit(2);
    }
    return steps;
}

// Runs `arguments` to its end, told the moment of its spawn
// (StartupSteps.h) and its standard error going to the file `errors`, and
// adds the steps it reported to `steps`, then its end as "ended". Returns
// the milliseconds from its spawn to its end.
inline double runNotingSteps(StepTimes& steps, const std::vector<std::string>& arguments,
                             const std::filesystem::path& errors, Output output = Output::Shown) {
    const long long spawned = steadyNanoseconds();
    ::setenv(StartupSpawnedVariable, std::to_string(spawned).c_str(), 1);
    runProgram(arguments, output, errors.c_str());
    const double total = double(steadyNanoseconds() - spawned) / 1e6;
    ::unsetenv(StartupSpawnedVariable);
    steps.addReported(errors);
    steps.add("ended", total);
    return total;
}

}  // namespace bench
