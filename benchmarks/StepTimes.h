// The steps that programs started by a benchmark report (StartupSteps.h),
// gathered over their runs.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "benchmarks/BenchReport.h"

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

}  // namespace bench
