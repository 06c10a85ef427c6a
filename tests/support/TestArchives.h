#pragma once

#include <string>

namespace corvane::test {

// The test archive `name`, one of those that tests/support/make_test_archives.py
// makes with zip, bsdtar, 7z and Python's zipfile. The build makes them, once,
// into CORVANE_TEST_ARCHIVES; the tests only read them.
inline std::string testArchive(const std::string& name) {
#ifdef _WIN32
    return std::string(CORVANE_TEST_ARCHIVES) + "\\" + name;
#else
    return std::string(CORVANE_TEST_ARCHIVES) + "/" + name;
#endif
}

}  // namespace corvane::test
