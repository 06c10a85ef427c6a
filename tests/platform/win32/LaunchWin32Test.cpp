// The launch with a shard's options on the real Win32 API: a client that
// records how it was started gets each argument back exactly as
// CommandLineToArgvW reads its command line, and the environment set for it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/Directories.h"
#include "platform/Launch.h"
#include "platform/Process.h"
#include "platform/win32/WideText.h"
#include "support/TempDir.h"

namespace corvane::os {
namespace {

// The recording client, built beside the test.
std::string builtClient() {
    const std::string self = executablePath();
    return self.substr(0, self.find_last_of('\\') + 1) + CORVANE_RECORD_RUN;
}

// Waits for the file that the client writes last, then reads `name`.
std::string recorded(const test::TempDir& dir, const std::string& name) {
    for (int i = 0; i < 200 && !dir.exists("ran.txt"); ++i) {
        ::Sleep(50);
    }
    ::Sleep(100);  // the record is written at once; let it be closed
    return dir.exists(name) ? dir.read(name) : std::string("(none)");
}

TEST(LaunchWin32, AProgramGetsItsArgumentsAndEnvironmentAsGiven) {
    test::TempDir dir;
    // The client's folder has a blank and a letter beyond the ANSI code page.
    dir.makeDirectory("Łódź client");
    const std::string client = dir.file("Łódź client/client.exe");
    ASSERT_TRUE(
        ::CopyFileW(win32::wide(builtClient()).c_str(), win32::wide(client).c_str(), FALSE));
    ASSERT_TRUE(::SetEnvironmentVariableA("CORVANE_RUN_RECORD", dir.file("ran.txt").c_str()));
    ASSERT_TRUE(::SetEnvironmentVariableA(
        "CORVANE_RUN_RECORD_ENV", "CORVANE_TEST_KEPT;CORVANE_TEST_REPLACED;CORVANE_TEST_NEW"));
    ASSERT_TRUE(::SetEnvironmentVariableA("CORVANE_TEST_KEPT", "kept"));
    ASSERT_TRUE(::SetEnvironmentVariableA("CORVANE_TEST_REPLACED", "old"));

    const std::vector<std::string> arguments = {
        "-ip",        "127.0.0.1",     "with space", "",
        "say \"hi\"", "back\\slash\\", "two\\\\",    "C:\\Program Files\\x\\",
        "\\\"",       "Città 𝄞",       "--",         "%PATH%",
        "a&b|c"};
    LaunchOptions options;
    options.arguments = arguments;
    options.environment = {"corvane_test_replaced=new = value", "CORVANE_TEST_NEW="};
    const OsResult started = shellOpen(client, options);
    ASSERT_TRUE(started) << started.reason;

    std::string expected = currentDirectory();
    for (const std::string& argument : arguments) {
        expected += '\n' + argument;
    }
    EXPECT_EQ(recorded(dir, "ran.txt"), expected);
    // Windows' names ignore case: the replaced variable keeps one entry.
    EXPECT_EQ(recorded(dir, "ran.txt.env"),
              "CORVANE_TEST_KEPT=kept\nCORVANE_TEST_REPLACED=new = value\nCORVANE_TEST_NEW=\n");
    for (const char* name :
         {"CORVANE_RUN_RECORD_ENV", "CORVANE_TEST_KEPT", "CORVANE_TEST_REPLACED"}) {
        ::SetEnvironmentVariableA(name, nullptr);
    }
}

TEST(LaunchWin32, WithoutOptionsTheShellOpensTheTargetAsBefore) {
    test::TempDir dir;
    const std::string client = dir.file("client.exe");
    ASSERT_TRUE(
        ::CopyFileW(win32::wide(builtClient()).c_str(), win32::wide(client).c_str(), FALSE));
    ASSERT_TRUE(::SetEnvironmentVariableA("CORVANE_RUN_RECORD", dir.file("ran.txt").c_str()));
    ASSERT_TRUE(shellOpen(client, LaunchOptions{}));
    EXPECT_EQ(recorded(dir, "ran.txt"), currentDirectory());
    EXPECT_FALSE(shellOpen(dir.file("missing.exe"), LaunchOptions{{"-x"}, {}, {}, {}}));
}

}  // namespace
}  // namespace corvane::os
