/*
 * Checks directory listing, name sorting and changes of the current directory against real file
 * system entries. The listing tests fill a temporary directory with files, links and special
 * entries, then compare the whole result, so an extra name or a wrong order fails as surely as a
 * missing one. The directory tests share a fixture because the current directory belongs to the
 * whole process and would otherwise carry over into later tests.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/TempDir.h"
#include "core/posix/PermissionChecks.h"
#include "platform/IoError.h"
#include "platform/Listing.h"
#include "platform/Os.h"
#include "storage/LineReader.h"

namespace corvane::os {
namespace {

TEST(Listing, ListsRegularFilesOnlySortedWithoutRegardToCase) {
    test::TempDir dir;
    for (const char* name : {"b.mul", "A.mul", "c.MUL", "a.idx", "B.exe", "readonly.dat"}) {
        dir.write(name, "x");
    }
    ::chmod(dir.file("readonly.dat").c_str(), 0444);
    dir.write(".hidden", "x");
    ::mkdir(dir.file("sub").c_str(), 0755);
    ::mkfifo(dir.file("fifo").c_str(), 0644);
    ::symlink("b.mul", dir.file("link-to-file").c_str());
    ::symlink("sub", dir.file("link-to-dir").c_str());
    ::symlink("missing", dir.file("broken-link").c_str());
    const int unixSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir.file("socket");
    // The strict comparison leaves room for the terminating null, which the zeroed address
    // supplies. With a longer path no socket is bound, and the expected list holds either way.
    if (socketPath.size() < sizeof address.sun_path) {
        std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
        ::bind(unixSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }

    // Links count by their target: the one to a file is listed, those to a directory or to nothing
    // are not. B.exe precedes b.mul because e sorts before m once case is ignored.
    EXPECT_EQ(listFiles(dir.path()),
              (std::vector<std::string>{"a.idx", "A.mul", "B.exe", "b.mul", "c.MUL", "link-to-file",
                                        "readonly.dat"}));
    ::close(unixSocket);
}

TEST(Listing, EmptyDirectoryGivesNothingAndAMissingOneRaises) {
    test::TempDir dir;
    EXPECT_TRUE(listFiles(dir.path()).empty());
    EXPECT_THROW(listFiles(dir.file("gone")), IoError);
}

TEST(Listing, SortFoldsCaseThenOrdersByBytes) {
    std::vector<std::string> names{"b", "B", "a", "_x", "Ab", "aB", "ab"};
    sortIgnoringCase(names);
    // The underscore (95) comes before a (97), so folding is to lower case; upper case would put
    // it last. Ab, aB and ab fold alike, so their bytes decide, capitals first.
    EXPECT_EQ(names, (std::vector<std::string>{"_x", "a", "Ab", "aB", "ab", "B", "b"}));
}

TEST(Listing, ListsVisibleSubdirectoriesAndLinksToThemSorted) {
    test::TempDir dir;
    for (const char* name : {"maps", "Art", "sounds", ".hidden"}) {
        ::mkdir(dir.file(name).c_str(), 0755);
    }
    dir.write("file.txt", "x");
    ::symlink("maps", dir.file("link-to-dir").c_str());
    ::symlink("file.txt", dir.file("link-to-file").c_str());
    ::symlink("missing", dir.file("broken-link").c_str());
    EXPECT_EQ(listDirectories(dir.path()),
              (std::vector<std::string>{"Art", "link-to-dir", "maps", "sounds"}));
    EXPECT_THROW(listDirectories(dir.file("gone")), IoError);
    EXPECT_THROW(listDirectories(dir.file("file.txt")), IoError);
}

// Restores the process's current directory after a test that moves it.
class EnterDirectory : public testing::Test {
protected:
    // The body runs before the members are destroyed, so the process has left dir by then.
    ~EnterDirectory() override { setCurrentDirectory(m_saved); }

    test::TempDir dir;

private:
    std::string m_saved = currentDirectory();
};

TEST_F(EnterDirectory, GivesTheFullPathOfTheDirectoryEntered) {
    ::mkdir(dir.file("sub").c_str(), 0755);
    EXPECT_EQ(enterDirectory(dir.file("sub") + "/"), dir.file("sub"));
    EXPECT_EQ(currentDirectory(), dir.file("sub"));
    // Relative to sub, which the first call entered, so the order of these calls matters.
    EXPECT_EQ(enterDirectory(".."), dir.path());
    EXPECT_EQ(enterDirectory("/"), "/");
}

TEST_F(EnterDirectory, ADirectoryThatCannotBeEnteredRaisesAndStaysPut) {
    ::mkdir(dir.file("locked").c_str(), 0);
    dir.write("file.txt", "x");
    enterDirectory(dir.path());
    // Root can enter a directory of mode 0, so the locked cases need permission checks to apply,
    // down to the two listings at the end.
    const test::PermissionChecksEnforced asUser;
    for (const std::string& bad : {dir.file("gone"), dir.file("file.txt"), dir.file("locked")}) {
        try {
            enterDirectory(bad);
            ADD_FAILURE() << "entered " << bad;
        } catch (const IoError& error) {
            EXPECT_EQ(error.fileName(), bad);
        }
        EXPECT_EQ(currentDirectory(), dir.path());
    }
    EXPECT_THROW(listDirectories(dir.file("locked")), IoError);
    EXPECT_THROW(listFiles(dir.file("locked")), IoError);
}

}  // namespace
}  // namespace corvane::os
