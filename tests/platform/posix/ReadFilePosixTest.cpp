#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/FileAccess.h"
#include "platform/IoError.h"

namespace corvane::os {
namespace {

struct Pipe {
    Pipe() { EXPECT_EQ(::pipe(ends), 0); }
    int ends[2] = {-1, -1};
};

std::string readOnce(ReadFile& file) {
    std::string bytes(16, '\0');
    bytes.resize(file.read(bytes.data(), bytes.size()));
    return bytes;
}

// A descriptor that no path opens, read from where it stands to its end, and
// closed with the file.
TEST(ReadFile, AnAdoptedDescriptorIsReadFromWhereItStandsAndClosedWithTheFile) {
    Pipe pipe;
    ASSERT_EQ(::write(pipe.ends[1], "skip|rest", 9), 9);
    ::close(pipe.ends[1]);
    char skipped[5];
    ASSERT_EQ(::read(pipe.ends[0], skipped, sizeof skipped), 5);
    {
        const auto file = ReadFile::adopt(pipe.ends[0], "pipe");
        EXPECT_EQ(readOnce(*file), "rest");
        EXPECT_EQ(readOnce(*file), "");
    }
    EXPECT_EQ(::fcntl(pipe.ends[0], F_GETFD), -1);
}

TEST(ReadFile, AnAdoptedDescriptorGoesByItsNameInErrors) {
    Pipe pipe;
    ::close(pipe.ends[0]);
    // The writing end cannot be read.
    const auto file = ReadFile::adopt(pipe.ends[1], "the pipe");
    try {
        readOnce(*file);
        FAIL() << "no error raised";
    } catch (const IoError& error) {
        EXPECT_EQ(error.fileName(), "the pipe");
    }
}

}  // namespace
}  // namespace corvane::os
