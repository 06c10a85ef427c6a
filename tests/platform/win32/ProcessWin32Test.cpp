// The process services on the real Win32 API: the program's own file, and
// handing over to another program, as corvane.com hands the window mode to
// corvane.exe.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/Directories.h"
#include "platform/Process.h"
#include "support/TempDir.h"

namespace corvane::os {
namespace {

TEST(ProcessWin32, ExecutablePathIsTheRunningProgram) {
    const std::string file = executablePath();
    ASSERT_GT(file.size(), 2u);
    EXPECT_EQ(file[1], ':') << file;  // a drive-qualified path
    EXPECT_TRUE(file.ends_with("\\core_tests.exe")) << file;
    EXPECT_NE(::GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(ProcessWin32, HandOverStartsTheProgramInThisDirectoryAndReturns) {
    test::TempDir dir;
    const std::string self = executablePath();
    const std::string client = self.substr(0, self.find_last_of('\\') + 1) + CORVANE_RECORD_RUN;
    const std::string record = dir.file("ran.txt");
    ASSERT_TRUE(::SetEnvironmentVariableA("CORVANE_RUN_RECORD", record.c_str()));
    const std::string previous = currentDirectory();
    ASSERT_TRUE(setCurrentDirectory(dir.path()));
    char* arguments[] = {nullptr};
    const OsResult started = handOver(client, arguments);
    setCurrentDirectory(previous);
    ASSERT_TRUE(started) << started.reason;
    for (int i = 0; i < 200 && !dir.exists("ran.txt"); ++i) {
        ::Sleep(50);
    }
    ::Sleep(100);  // the record is written at once; let it be closed
    EXPECT_EQ(dir.read("ran.txt"), dir.path());
}

TEST(ProcessWin32, HandOverToAMissingProgramSaysWhy) {
    test::TempDir dir;
    char* arguments[] = {nullptr};
    const OsResult started = handOver(dir.file("missing.exe"), arguments);
    EXPECT_FALSE(started);
    EXPECT_FALSE(started.reason.empty());
}

}  // namespace
}  // namespace corvane::os
