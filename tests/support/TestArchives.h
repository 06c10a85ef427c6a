#pragma once

#include <string>

#include "support/TempDir.h"
#ifndef _WIN32
#include "support/ProgramRun.h"
#endif

namespace corvane::test {

// The directory of the archives that tests/support/make_test_archives.py
// makes with zip, bsdtar, 7z and Python's zipfile: made once per test
// process here; for Windows, which has none of those tools, made by the
// build on the machine that builds it (CORVANE_TEST_ARCHIVES).
inline const std::string& testArchives() {
#ifdef _WIN32
    static const std::string directory = CORVANE_TEST_ARCHIVES;
#else
    static const TempDir made;
    static const std::string directory = [] {
        const ProgramResult result =
            runProgram("/usr/bin/env", {"python3", CORVANE_MAKE_TEST_ARCHIVES, made.path()},
                       {{"PATH", "/usr/bin:/bin"}}, made.path());
        if (result.exitStatus != 0) {
            throw std::runtime_error("making the test archives failed: " + result.err);
        }
        return made.path();
    }();
#endif
    return directory;
}

// The test archive `name`.
inline std::string testArchive(const std::string& name) {
#ifdef _WIN32
    return testArchives() + "\\" + name;
#else
    return testArchives() + "/" + name;
#endif
}

}  // namespace corvane::test
