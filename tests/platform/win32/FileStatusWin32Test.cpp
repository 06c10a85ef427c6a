// Statuses read a directory at a time, against each file's own status, on
// the real Win32 API.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileStatus.h"
#include "platform/PathRules.h"
#include "support/TempDir.h"

namespace corvane::os {
namespace {

std::wstring wide(const std::string& text) {
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring result(std::size_t(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), result.data(), length);
    return result;
}

void addAttribute(const std::string& path, DWORD attribute) {
    const std::wstring name = wide(path);
    ASSERT_TRUE(::SetFileAttributesW(name.c_str(), ::GetFileAttributesW(name.c_str()) | attribute));
}

std::string describe(const std::optional<FileStatus>& status) {
    if (!status) {
        return "none";
    }
    return "size " + std::to_string(status->size) + ", modified " +
           std::to_string(status->modified) + ", changed " + std::to_string(status->changed) +
           ", permissions " + std::to_string(status->permissions) + ", file " +
           std::to_string(status->volume) + ":" + std::to_string(status->index) +
           (status->isLink ? ", a link" : "");
}

// Each status of `names` in `directory` read a directory at a time is the
// file's own status, field by field, following links and not.
void expectStatusesAsEachFileHasThem(const std::string& directory,
                                     const std::vector<std::string>& names) {
    for (const Links links : {Links::Follow, Links::DoNotFollow}) {
        const auto listed = fileStatuses(directory, names, links);
        ASSERT_EQ(listed.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string path = path::withTrailingSeparator(directory) + names[i];
            EXPECT_EQ(describe(listed[i]), describe(fileStatus(path, links)))
                << names[i] << (links == Links::Follow ? ", links followed" : "");
        }
    }
}

TEST(DirectoryStatuses, AreWhatEachFileTellsOfItself) {
    test::TempDir dir;
    dir.write("plain.mul", "plain bytes");
    dir.write("readonly.mul", "read-only");
    addAttribute(dir.file("readonly.mul"), FILE_ATTRIBUTE_READONLY);
    dir.write("hidden.mul", "hidden");
    addAttribute(dir.file("hidden.mul"), FILE_ATTRIBUTE_HIDDEN);
    dir.write("system.mul", "system");
    addAttribute(dir.file("system.mul"), FILE_ATTRIBUTE_SYSTEM);
    dir.write("UPPER.MUL", "upper");
    dir.write("empty.mul", "");
    // Two names of one file. (NTFS updates a name's directory entry when the
    // file changes through that name, so a change through the other name
    // could show late in a listing; see docs/game-directory.md.)
    dir.write("first.mul", "one and more");
    ASSERT_TRUE(::CreateHardLinkW(wide(dir.file("second.mul")).c_str(),
                                  wide(dir.file("first.mul")).c_str(), nullptr));
    // Names in the ANSI code page and outside it.
    dir.write("caf\xc3\xa9.mul", "e acute");
    dir.write("\xc5\x81\xc3\xb3\x64\xc5\xba.mul", "L with a stroke");
    dir.write("\xe6\x97\xa5\xe6\x9c\xac.mul", "two ideographs");
    dir.makeDirectory("folder");

    expectStatusesAsEachFileHasThem(
        dir.path(), {"plain.mul", "readonly.mul", "hidden.mul", "system.mul", "upper.mul",
                     "UPPER.MUL", "empty.mul", "first.mul", "second.mul", "caf\xc3\xa9.mul",
                     "\xc5\x81\xc3\xb3\x64\xc5\xba.mul", "\xe6\x97\xa5\xe6\x9c\xac.mul", "folder",
                     "missing.mul", "plain.mul.", "plain.mul "});
    const auto statuses = fileStatuses(
        dir.path(), {"first.mul", "second.mul", "plain.mul", "folder"}, Links::DoNotFollow);
    ASSERT_TRUE(statuses[0] && statuses[1]);
    EXPECT_TRUE(statuses[0]->isSameFileAs(*statuses[1]));
    EXPECT_EQ(statuses[1]->size, 12u);
    EXPECT_EQ(statuses[2]->size, 11u);
    EXPECT_FALSE(statuses[3]);
}

TEST(DirectoryStatuses, OfPathsInSeveralDirectoriesAndOfTheCurrentOne) {
    test::TempDir dir;
    dir.makeDirectory("one");
    dir.makeDirectory("two");
    std::vector<std::string> paths;
    for (const char* name : {"a.mul", "b.mul", "c.mul", "d.mul", "e.mul"}) {
        paths.push_back(dir.write(std::string("one/") + name, name));
        paths.push_back(dir.write(std::string("two/") + name, std::string(name) + name));
    }
    paths.push_back(dir.file("one/missing.mul"));
    expectStatusesAsEachFileHasThem("", paths);

    wchar_t before[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(::SetCurrentDirectoryW(wide(dir.file("two")).c_str()));
    const auto here =
        fileStatuses("", {"a.mul", "b.mul", "c.mul", "d.mul", "e.mul", "nothing"}, Links::Follow);
    ::SetCurrentDirectoryW(before);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(describe(here[i]), describe(fileStatus(paths[2 * i + 1], Links::Follow)));
    }
    EXPECT_FALSE(here[5]);
}

// Files made and removed while the directory is read: the files that stay
// read as they are, each time, and the others as absent or as they were made.
TEST(DirectoryStatuses, OfADirectoryThatChangesWhileItIsRead) {
    test::TempDir dir;
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        names.push_back("stays" + std::to_string(i) + ".mul");
        dir.write(names.back(), std::string(std::size_t(i), 'x'));
    }
    const auto before = fileStatuses(dir.path(), names, Links::DoNotFollow);
    for (int i = 0; i < 50; ++i) {
        names.push_back("comes-and-goes" + std::to_string(i) + ".mul");
    }
    std::atomic<bool> stop{false};
    std::thread churn([&] {
        for (int round = 0; !stop; ++round) {
            const std::string name = "comes-and-goes" + std::to_string(round % 50) + ".mul";
            if (round % 100 < 50) {
                dir.write(name, "seven b");
            } else {
                ::DeleteFileW(wide(dir.file(name)).c_str());
            }
        }
    });
    for (int read = 0; read < 30; ++read) {
        const auto statuses = fileStatuses(dir.path(), names, Links::DoNotFollow);
        for (std::size_t i = 0; i < 300; ++i) {
            ASSERT_EQ(describe(statuses[i]), describe(before[i])) << names[i];
        }
        for (std::size_t i = 300; i < names.size(); ++i) {
            // Being written, or written.
            EXPECT_TRUE(!statuses[i] || statuses[i]->size == 0 || statuses[i]->size == 7)
                << names[i] << ": " << describe(statuses[i]);
        }
    }
    stop = true;
    churn.join();
}

}  // namespace
}  // namespace corvane::os
