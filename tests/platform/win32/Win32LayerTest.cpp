// The Win32 operating-system layer on the real Win32 API.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "platform/Copy.h"
#include "platform/Directories.h"
#include "platform/Drives.h"
#include "platform/FileAccess.h"
#include "platform/IoError.h"
#include "platform/Listing.h"
#include "platform/PathRules.h"
#include "storage/ShardListFile.h"
#include "support/TempDir.h"

namespace corvane::os {
namespace {

void setAttribute(const std::string& path, DWORD attribute) {
    ASSERT_TRUE(::SetFileAttributesA(path.c_str(), ::GetFileAttributesA(path.c_str()) | attribute));
}

TEST(Win32Layer, ListingLeavesOutHiddenSystemFilesAndSubdirectories) {
    test::TempDir dir;
    for (const char* name :
         {"b.mul", "A.mul", "hidden.dat", "system.dat", "readonly.dat", "archive.dat", "noext"}) {
        dir.write(name, "x");
    }
    setAttribute(dir.file("hidden.dat"), FILE_ATTRIBUTE_HIDDEN);
    setAttribute(dir.file("system.dat"), FILE_ATTRIBUTE_SYSTEM);
    setAttribute(dir.file("readonly.dat"), FILE_ATTRIBUTE_READONLY);
    setAttribute(dir.file("archive.dat"), FILE_ATTRIBUTE_ARCHIVE);
    ASSERT_TRUE(::CreateDirectoryA(dir.file("sub").c_str(), nullptr));
    dir.write("sub\\inner.mul", "x");

    EXPECT_EQ(listFiles(dir.path()),
              (std::vector<std::string>{"A.mul", "archive.dat", "b.mul", "noext", "readonly.dat"}));
    EXPECT_TRUE(listFiles(dir.file("sub\\")) == std::vector<std::string>{"inner.mul"});
}

// Creates a file through the ANSI API, so that its name is taken in the ANSI
// code page, as older programs name theirs.
void createAnsiFile(const std::string& path) {
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ::CloseHandle(file);
}

TEST(Win32Layer, ListingSortsByTheUserLocaleIgnoringCase) {
    test::TempDir dir;
    // "\xE9" is e with an acute accent in the ANSI code page, which the
    // listing gives in UTF-8: it sorts with the e's, not after z as its
    // byte value would.
    for (const char* name : {"f", "\xE9", "E", "d", "Z"}) {
        createAnsiFile(dir.file(name));
    }
    EXPECT_EQ(listFiles(dir.path()), (std::vector<std::string>{"d", "E", "\xC3\xA9", "f", "Z"}));
}

TEST(Win32Layer, CurrentDirectoryIsSetAndRestored) {
    test::TempDir dir;
    const std::string before = currentDirectory();
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(setCurrentDirectory(dir.path()));
    EXPECT_EQ(::GetFileAttributesA("."), ::GetFileAttributesA(dir.path().c_str()));
    char full[MAX_PATH];
    ::GetFullPathNameA(dir.path().c_str(), MAX_PATH, full, nullptr);
    EXPECT_EQ(currentDirectory(), std::string(full));
    EXPECT_FALSE(setCurrentDirectory(dir.file("missing")));
    EXPECT_EQ(currentDirectory(), std::string(full));
    ASSERT_TRUE(setCurrentDirectory(before));
    EXPECT_EQ(currentDirectory(), before);
    EXPECT_TRUE(directoryExists(dir.path()));
    EXPECT_FALSE(directoryExists(dir.write("file", "x")));
}

TEST(Win32Layer, ReadOnlyAttributeStopsASaveAndKeepsTheFile) {
    test::TempDir dir;
    dir.write("Shards.zem", "before");
    setAttribute(dir.file("Shards.zem"), FILE_ATTRIBUTE_READONLY);
    EXPECT_THROW(saveShardList(dir.file("Shards.zem"), ShardRegistry()), IoError);
    EXPECT_EQ(dir.read("Shards.zem"), "before");
    EXPECT_EQ(dir.entryCount(), 1u);
}

TEST(Win32Layer, SaveReplacesAnOpenFileAtADriveQualifiedPath) {
    test::TempDir dir;
    char full[MAX_PATH];
    ::GetFullPathNameA(dir.file("Shards.zem").c_str(), MAX_PATH, full, nullptr);
    ASSERT_EQ(full[1], ':');
    dir.write("Shards.zem", "before");
    saveShardList(full, ShardRegistry());
    EXPECT_EQ(dir.read("Shards.zem"), "Corvane - Shards version 1\r\n");
    EXPECT_EQ(dir.entryCount(), 1u);
}

HANDLE openHandle(const std::string& path, DWORD access) {
    return ::CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string readOnce(ReadFile& file) {
    std::string bytes(16, '\0');
    bytes.resize(file.read(bytes.data(), bytes.size()));
    return bytes;
}

TEST(Win32Layer, AnAdoptedHandleIsReadFromWhereItStandsAndClosedWithTheFile) {
    test::TempDir dir;
    const HANDLE handle = openHandle(dir.write("text", "skip|rest"), GENERIC_READ);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    ASSERT_EQ(::SetFilePointer(handle, 5, nullptr, FILE_BEGIN), 5u);
    {
        const auto file = ReadFile::adopt(reinterpret_cast<std::intptr_t>(handle), "text");
        EXPECT_EQ(readOnce(*file), "rest");
        EXPECT_EQ(readOnce(*file), "");
    }
    DWORD flags = 0;
    EXPECT_FALSE(::GetHandleInformation(handle, &flags));
}

TEST(Win32Layer, AnAdoptedHandleGoesByItsNameInErrors) {
    test::TempDir dir;
    // A handle open for writing only cannot be read.
    const HANDLE handle = openHandle(dir.write("text", "bytes"), GENERIC_WRITE);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    const auto file = ReadFile::adopt(reinterpret_cast<std::intptr_t>(handle), "the text");
    try {
        readOnce(*file);
        FAIL() << "no error raised";
    } catch (const IoError& error) {
        EXPECT_EQ(error.fileName(), "the text");
    }
}

TEST(Win32Layer, CopyReplacesTheDestinationButNotAReadOnlyOne) {
    test::TempDir dir;
    dir.write("new.mul", "new bytes");
    dir.write("old.mul", "old bytes that are longer");
    EXPECT_TRUE(copyFile(dir.file("new.mul"), dir.file("old.mul")));
    EXPECT_EQ(dir.read("old.mul"), "new bytes");
    EXPECT_TRUE(copyFile(dir.file("new.mul"), dir.file("created.mul")));
    EXPECT_EQ(dir.read("created.mul"), "new bytes");

    dir.write("locked.mul", "kept");
    setAttribute(dir.file("locked.mul"), FILE_ATTRIBUTE_READONLY);
    const OsResult refused = copyFile(dir.file("new.mul"), dir.file("locked.mul"));
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.reason.empty());
    EXPECT_EQ(dir.read("locked.mul"), "kept");

    const OsResult missing = copyFile(dir.file("missing.mul"), dir.file("other.mul"));
    EXPECT_FALSE(missing);
    EXPECT_FALSE(dir.exists("other.mul"));
}

// The copy goes to a new file beside the destination, renamed into place only
// when complete: a failed copy leaves the previous file and
// nothing beside it; a read-only source's copy leaves no new file either.
TEST(Win32Layer, CopyReplacesWholeOrNotAtAll) {
    test::TempDir dir;
    dir.write("game.mul", "previous");
    EXPECT_FALSE(copyFile(dir.file("missing.mul"), dir.file("game.mul")));
    EXPECT_EQ(dir.read("game.mul"), "previous");
    EXPECT_EQ(dir.entryCount(), 1u);

    dir.write("locked-source.mul", "from a read-only source");
    setAttribute(dir.file("locked-source.mul"), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(copyFile(dir.file("locked-source.mul"), dir.file("game.mul")));
    EXPECT_EQ(dir.read("game.mul"), "from a read-only source");
    EXPECT_EQ(dir.entryCount(), 2u);

    ASSERT_TRUE(::CreateDirectoryA(dir.file("sub").c_str(), nullptr));
    EXPECT_FALSE(copyFile(dir.file("game.mul"), dir.file("sub")));
    EXPECT_EQ(dir.entryCount(), 3u);
}

// A directory in a data file's place counts as a file that cannot be opened,
// and cannot be saved over; a new file that a killed save left is removed
// at the next start, and only such a file.
TEST(Win32Layer, DataFileDirectoriesAndStaleNewFiles) {
    test::TempDir dir;
    ASSERT_TRUE(::CreateDirectoryA(dir.file("Shards.zem").c_str(), nullptr));
    ShardRegistry registry;
    EXPECT_FALSE(loadShardList(dir.file("Shards.zem"), registry));
    EXPECT_THROW(saveShardList(dir.file("Shards.zem"), registry), IoError);

    // The names of older versions (four digits) and of this one (up to
    // sixteen) go; any other name stays.
    for (const char* name : {"czm1A2B.tmp", "CZMff.TMP", "czm4d2000001f.tmp", "czmXYZ.tmp",
                             "czm12345678901234567.tmp", "other.tmp"}) {
        dir.write(name, "x");
    }
    removeStaleReplacements(dir.file("CV10.cfg"));
    EXPECT_FALSE(dir.exists("czm1A2B.tmp"));
    EXPECT_FALSE(dir.exists("CZMff.TMP"));
    EXPECT_FALSE(dir.exists("czm4d2000001f.tmp"));
    EXPECT_TRUE(dir.exists("czmXYZ.tmp"));
    EXPECT_TRUE(dir.exists("czm12345678901234567.tmp"));
    EXPECT_TRUE(dir.exists("other.tmp"));
}

TEST(Win32Layer, DrivesAndSubdirectories) {
    const std::vector<std::string> drives = logicalDrives();
    EXPECT_NE(std::find(drives.begin(), drives.end(), "C:\\"), drives.end());
    for (const std::string& drive : drives) {
        EXPECT_EQ(drive.size(), 3u) << drive;
    }

    test::TempDir dir;
    for (const char* name : {"b", "A", "hidden"}) {
        ASSERT_TRUE(::CreateDirectoryA(dir.file(name).c_str(), nullptr));
    }
    setAttribute(dir.file("hidden"), FILE_ATTRIBUTE_HIDDEN);
    dir.write("file.txt", "x");
    EXPECT_EQ(listDirectories(dir.path()), (std::vector<std::string>{"A", "b"}));

    const std::string before = currentDirectory();
    EXPECT_THROW(enterDirectory(dir.file("missing")), IoError);
    EXPECT_EQ(currentDirectory(), before);
    const std::string entered = enterDirectory(dir.file("b"));
    EXPECT_EQ(entered, currentDirectory());
    EXPECT_EQ(path::fileNamePart(entered, path::Style::Windows), "b");
    ASSERT_TRUE(setCurrentDirectory(before));
}

}  // namespace
}  // namespace corvane::os
