// The Start-menu shortcut on the real shell link object: links written, read
// back through IShellLinkW, their arguments split as Windows splits a command
// line, and a link started by the shell.
#include <gtest/gtest.h>
#include <windows.h>
// The shell's headers need windows.h before them.
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <filesystem>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/PathRules.h"
#include "platform/Shortcut.h"
#include "platform/win32/ShortcutWin32.h"
#include "support/HostileNames.h"
#include "support/TempDir.h"

namespace corvane::os {
namespace {

// Names that a Windows command line or file name would misread, beside those
// every system's shortcuts must keep; the program's texts are UTF-8, and one
// name here has a letter that the ANSI code page does not hold.
std::vector<std::string> windowsHostileNames() {
    std::vector<std::string> names = test::HostileShardNames;
    names.insert(names.end(), {"Citt\xC3\xA0",
                               "\xC5\x81\xC3\xB3"
                               "d\xC5\xBA",
                               "ends in a backslash\\", "\\\\server\\share\\", "a\\\"b\\\\\"c",
                               "\"", "\\", "  ", "a:b/c|d?e*f<g>h", "CON", "trailing dot.", "50%2F",
                               std::string(300, 'x'), std::string(300, 'x') + "y"});
    return names;
}

std::wstring wide(const std::string& text) {
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring converted(std::size_t(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), converted.data(), length);
    return converted;
}

std::string narrow(const std::wstring& text) {
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                             nullptr, nullptr);
    std::string converted(std::size_t(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), converted.data(), length,
                          nullptr, nullptr);
    return converted;
}

// The arguments of a command line as the shell splits them (after a program
// name, whose rules differ), back in UTF-8.
std::vector<std::string> splitArguments(const std::string& arguments) {
    int count = 0;
    LPWSTR* split = ::CommandLineToArgvW(wide("program " + arguments).c_str(), &count);
    std::vector<std::string> result;
    for (int i = 1; i < count; ++i) {
        result.push_back(narrow(split[i]));
    }
    ::LocalFree(split);
    return result;
}

// What a link file holds, read through the shell's own link object.
struct LinkRead {
    std::string program;
    std::string arguments;
    std::string workingDirectory;
};

class ShortcutWin32 : public testing::Test {
protected:
    ShortcutWin32() { ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ShortcutWin32() override { ::CoUninitialize(); }

    static LinkRead readLink(const std::string& file) {
        IShellLinkW* link = nullptr;
        IPersistFile* persisted = nullptr;
        if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkW, reinterpret_cast<void**>(&link)))) {
            throw std::runtime_error("no shell link object");
        }
        wchar_t program[MAX_PATH] = L"";
        wchar_t arguments[INFOTIPSIZE] = L"";
        wchar_t directory[MAX_PATH] = L"";
        const bool loaded = SUCCEEDED(link->QueryInterface(IID_IPersistFile,
                                                           reinterpret_cast<void**>(&persisted))) &&
                            SUCCEEDED(persisted->Load(wide(file).c_str(), STGM_READ)) &&
                            SUCCEEDED(link->GetPath(program, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
                            SUCCEEDED(link->GetArguments(arguments, INFOTIPSIZE)) &&
                            SUCCEEDED(link->GetWorkingDirectory(directory, MAX_PATH));
        if (persisted != nullptr) {
            persisted->Release();
        }
        link->Release();
        if (!loaded) {
            throw std::runtime_error("cannot read the link " + file);
        }
        return {narrow(program), narrow(arguments), narrow(directory)};
    }

    test::TempDir dir;
};

TEST_F(ShortcutWin32, QuotedArgumentsComeBackExactly) {
    const struct {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"plain", "plain"},
        {"", "\"\""},
        {"a b", "\"a b\""},
        {"back\\slash", "back\\slash"},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"ends\\", "ends\\"},
        {"ends in\\", "\"ends in\\\\\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(win32::quoteArgument(c.argument), c.quoted) << c.argument;
    }
    for (const std::string& name : windowsHostileNames()) {
        EXPECT_EQ(splitArguments("--start " + win32::quoteArgument(name)),
                  (std::vector<std::string>{"--start", name}))
            << name;
    }
}

TEST_F(ShortcutWin32, LinksStartTheProgramWithTheShardInTheDataDirectory) {
    ASSERT_TRUE(::CreateDirectoryA(dir.file("Menu").c_str(), nullptr));
    const win32::ShortcutTarget target{"C:\\Program Files\\Corvane\\corvane.exe",
                                       path::withTrailingSeparator(dir.file("Data dir"))};
    std::set<std::string> files;
    for (const std::string& name : windowsHostileNames()) {
        SCOPED_TRACE(name);
        const std::string file = win32::writeShortcut(name, target, dir.file("Menu"));
        EXPECT_TRUE(files.insert(file).second) << "shared by " << name;
        const std::string fileName = file.substr(file.find_last_of('\\') + 1);
        EXPECT_EQ(file, dir.file("Menu\\" + fileName));
        EXPECT_EQ(fileName.rfind("Corvane - ", 0), 0u) << fileName;
        EXPECT_LE(fileName.size(), 10u + 100u + 17u + 4u);
        const LinkRead link = readLink(file);
        EXPECT_EQ(link.program, target.program);
        EXPECT_EQ(link.workingDirectory, dir.file("Data dir"));
        EXPECT_EQ(splitArguments(link.arguments), (std::vector<std::string>{"--start", name}));
    }
    // Written again, a shard's link replaces its own, and nothing else is left.
    win32::writeShortcut("Plain", target, dir.file("Menu"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("Menu")), {}),
              std::ptrdiff_t(files.size()));
    EXPECT_EQ(dir.entryCount(), 1u);
}

TEST_F(ShortcutWin32, NamesALinkCannotHoldAreRefused) {
    const win32::ShortcutTarget target{"C:\\corvane.exe", dir.path()};
    for (const std::string& name : {std::string(), std::string(1100, 'x')}) {
        EXPECT_THROW(win32::writeShortcut(name, target, dir.path()), std::invalid_argument);
    }
    EXPECT_EQ(dir.entryCount(), 0u);
}

// The link starts the window program beside the running one, which opens no
// console, even when the console companion corvane.com writes it.
TEST_F(ShortcutWin32, TheShardsShortcutGoesIntoTheStartMenuAndRunsTheWindowProgram) {
    wchar_t programs[MAX_PATH];
    ASSERT_TRUE(SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_PROGRAMS | CSIDL_FLAG_CREATE, nullptr,
                                             SHGFP_TYPE_CURRENT, programs)));
    wchar_t self[MAX_PATH];
    ASSERT_NE(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    const std::string selfPath = narrow(self);

    const std::string file = writeShardShortcut("Citt\xC3\xA0 -style", dir.path() + "\\");
    EXPECT_EQ(file,
              path::withTrailingSeparator(narrow(programs)) + "Corvane - Citt\xC3\xA0 -style.lnk");
    const LinkRead link = readLink(file);
    EXPECT_EQ(link.program, selfPath.substr(0, selfPath.find_last_of('\\') + 1) + "corvane.exe");
    EXPECT_EQ(link.workingDirectory, dir.path());
    EXPECT_EQ(link.arguments, "--start \"Citt\xC3\xA0 -style\"");
    EXPECT_TRUE(::DeleteFileW(wide(file).c_str()));
}

// The shell opens the link as a player's click does: the program runs with
// the link's arguments, split by its C runtime, in the data directory.
TEST_F(ShortcutWin32, TheShellRunsTheLinkWithItsArgumentsInTheDataDirectory) {
    wchar_t self[MAX_PATH];
    ASSERT_NE(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    const std::string selfPath = narrow(self);
    const std::string client =
        path::withTrailingSeparator(selfPath.substr(0, selfPath.find_last_of('\\'))) +
        CORVANE_RECORD_RUN;
    ASSERT_TRUE(::CreateDirectoryA(dir.file("data").c_str(), nullptr));
    const std::string record = dir.file("ran.txt");
    ASSERT_TRUE(::SetEnvironmentVariableA("CORVANE_RUN_RECORD", record.c_str()));
    const std::string name = "-style \"quoted\\\" Citt\xC3\xA0 \xC5\x81\\";
    const std::string link = win32::writeShortcut(name, {client, dir.file("data")}, dir.path());

    const auto opened = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, nullptr, wide(link).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    EXPECT_GT(opened, 32);
    for (int i = 0; i < 200 && !dir.exists("ran.txt"); ++i) {
        ::Sleep(50);
    }
    ::Sleep(100);  // the record is written at once; let it be closed
    ASSERT_TRUE(dir.exists("ran.txt"));
    EXPECT_EQ(dir.read("ran.txt"), dir.file("data") + "\n--start\n" + name);
}

}  // namespace
}  // namespace corvane::os
