/*
 * Checks that readHelpFile hands the lines of a file one at a time to a callback, given either a
 * path or a file that is already open. The fixture's callback appends each line to a vector, which
 * the tests compare with the expected lines; the path form also returns whether the file could be
 * opened.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "platform/IoError.h"
#include "storage/HelpFile.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

class HelpFile : public testing::Test {
protected:
    bool read(const std::string& path) { return readHelpFile(path, collect); }

    test::TempDir dir;
    std::vector<std::string> lines;
    const std::function<void(std::string)> collect = [this](std::string line) {
        lines.push_back(std::move(line));
    };
};

TEST_F(HelpFile, HandsOnEveryLineByTheTextFileRule) {
    // Only CR LF ends a line in these bytes: the lone LF stays inside the second line, and "last"
    // counts without an end.
    EXPECT_TRUE(read(dir.write("help.txt", "one\r\ntwo\nstill two\r\n\r\nlast")));
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two\nstill two", "", "last"}));
}

TEST_F(HelpFile, AnOpenFileIsReadFromWhereItStands) {
    // "skip" with its CR LF is six bytes, so the read below leaves the file standing at "one".
    const auto file = os::ReadFile::open(dir.write("help.txt", "skip\r\none\r\n\r\ntwo"));
    char skipped[6];
    ASSERT_EQ(file->read(skipped, sizeof skipped), sizeof skipped);
    readHelpFile(*file, collect);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "two"}));
}

TEST_F(HelpFile, AMissingFileGivesNothingAndNoError) {
    EXPECT_FALSE(read(dir.file("missing.txt")));
    EXPECT_TRUE(lines.empty());
}

#ifndef _WIN32
TEST_F(HelpFile, AFileThatOpensButCannotBeReadRaisesAnError) {
    // A regular file whose first bytes cannot be read: this process's
    // memory at address 0, which is never mapped.
    const std::string unreadable = "/proc/self/mem";
    try {
        read(unreadable);
        FAIL() << "no error raised";
    } catch (const IoError& error) {
        EXPECT_EQ(error.fileName(), unreadable);
    }
    EXPECT_TRUE(lines.empty());
}
#endif

}  // namespace
}  // namespace corvane
