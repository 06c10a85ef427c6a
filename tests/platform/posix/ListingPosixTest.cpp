/*
 * Exercises directory listing, name ordering and changes of the current directory on real
 * temporary directories. The ordering tests select a locale first, sort a reversed list with
 * sortIgnoringCase and, for the built-in order, expect the same sequence from listFiles and
 * listDirectories. The tests that enter directories change state shared by the whole process, so
 * their fixture puts the old directory back.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "platform/Directories.h"
#include "platform/IoError.h"
#include "platform/Listing.h"
#include "storage/LineReader.h"
#include "support/CollationLocale.h"
#include "support/PermissionChecks.h"
#include "support/TempDir.h"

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
    // The strict comparison leaves room for the final zero, which the zeroed structure already
    // holds. With a longer path no socket is made, and the expected list is the same either way.
    if (socketPath.size() < sizeof address.sun_path) {
        std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
        ::bind(unixSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }

    // Links are judged by what they lead to: the one to a file is listed, those to a directory or
    // to nothing are not. The hidden file, the pipe and the socket are absent as well. "a.idx"
    // precedes "A.mul" because case is set aside and 'i' comes before 'm'.
    EXPECT_EQ(listFiles(dir.path()),
              (std::vector<std::string>{"a.idx", "A.mul", "B.exe", "b.mul", "c.MUL", "link-to-file",
                                        "readonly.dat"}));
    ::close(unixSocket);
}

TEST(Listing, EmptyDirectoryGivesNothingAndAMissingOneRaises) {
    test::TempDir dir;
    EXPECT_TRUE(listFiles(dir.path()).empty());
    // A missing directory must be distinguishable from an empty one, which the line above shows as
    // an empty list.
    EXPECT_THROW(listFiles(dir.file("gone")), IoError);
}

TEST(Listing, SortFoldsCaseThenOrdersByBytes) {
    const test::CollationLocale locale("C.UTF-8");
    std::vector<std::string> names{"b", "B", "a", "_x", "Ab", "aB", "ab", "ea", "EA", "Ea"};
    sortIgnoringCase(names);
    // "Ab", "aB" and "ab" are equal once case is folded, so their bytes decide: 'A' (65) precedes
    // 'a' (97), then 'B' (66) precedes 'b' (98).
    EXPECT_EQ(names,
              (std::vector<std::string>{"_x", "a", "Ab", "aB", "ab", "B", "b", "EA", "Ea", "ea"}));
}

// For English, Italian, the C locale and a locale that is not installed,
// names follow the built-in English order, as the interface's collator does.
class ListingOrderBuiltIn : public testing::TestWithParam<const char*> {};

TEST_P(ListingOrderBuiltIn, IsTheEnglishOrder) {
    const test::CollationLocale locale(GetParam());
    // Starting from the reverse order means a sort that does nothing cannot pass.
    std::vector<std::string> names(test::OrderedNames.rbegin(), test::OrderedNames.rend());
    sortIgnoringCase(names);
    EXPECT_EQ(names, test::OrderedNames);

    test::TempDir dir;
    // Each name is used for a file and, with " dir" added, for a directory, so each listing also
    // has to leave out the other kind.
    for (const std::string& name : test::OrderedNames) {
        dir.write(name, "x");
        ::mkdir(dir.file(name + " dir").c_str(), 0755);
    }
    EXPECT_EQ(listFiles(dir.path()), test::OrderedNames);
    std::vector<std::string> directories = listDirectories(dir.path());
    for (std::string& name : directories) {
        // Removes the four characters of the suffix so that the rest can be compared with the same
        // list.
        name.resize(name.size() - 4);  // " dir"
    }
    EXPECT_EQ(directories, test::OrderedNames);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, ListingOrderBuiltIn,
    testing::Values("C", "POSIX", "C.UTF-8", "en_US.UTF-8", "it_IT.UTF-8", "xx_NOWHERE.UTF-8"),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "en_US.UTF-8" becomes
        // "en_US_UTF_8". The cast matters because isalnum is undefined for negative values.
        std::string name = info.param;
        std::replace_if(
            name.begin(), name.end(),
            [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// Any other installed locale orders by its own collation: Swedish, built by
// the test build from the system's locale sources into a directory of its
// own, puts "Å", "Ä" and "Ö" after "Z", as the interface's collator does for
// Swedish.
TEST(Listing, AnotherInstalledLocaleOrdersByItsCollation) {
    // Has to come before the locale is selected, since the C library consults LOCPATH when it
    // loads one. Destruction runs in reverse, so the locale is dropped while the path is still
    // set.
    const test::EnvironmentOverride path("LOCPATH", CORVANE_TEST_LOCALES);
    const test::CollationLocale locale("sv_SE.UTF-8");
    // An accent on E does not make a separate letter here: "Éz" follows "eb" because 'z' follows
    // 'b'. "Å", "Ä" and "Ö" are letters of their own, in that order.
    const std::vector<std::string> ordered{"Anna", "b",    "EA",  "ea",   "eb",
                                           "Éz",   "Zeta", "Åsa", "ärta", "Öl"};
    std::vector<std::string> names(ordered.rbegin(), ordered.rend());
    sortIgnoringCase(names);
    EXPECT_EQ(names, ordered);
}

// Restores the process's current directory after a test that moves it.
class EnterDirectory : public testing::Test {
protected:
    // Runs before `dir` is destroyed, so the process is no longer inside the temporary directory
    // at that point.
    ~EnterDirectory() override { setCurrentDirectory(m_saved); }

    test::TempDir dir;

private:
    // Initialized while the fixture is built, before the test body can move anywhere.
    std::string m_saved = currentDirectory();
};

TEST_F(EnterDirectory, GivesTheFullPathOfTheDirectoryEntered) {
    ::mkdir(dir.file("sub").c_str(), 0755);
    // The returned path drops the trailing slash, and ".." below comes back as the parent's full
    // path. For "/" the slash is the whole path and has to stay.
    EXPECT_EQ(enterDirectory(dir.file("sub") + "/"), dir.file("sub"));
    EXPECT_EQ(currentDirectory(), dir.file("sub"));
    EXPECT_EQ(enterDirectory(".."), dir.path());
    EXPECT_EQ(enterDirectory("/"), "/");
}

TEST_F(EnterDirectory, ADirectoryThatCannotBeEnteredRaisesAndStaysPut) {
    ::mkdir(dir.file("locked").c_str(), 0);
    dir.write("file.txt", "x");
    // Gives the loop a known starting place to compare with after each failed attempt.
    enterDirectory(dir.path());
    // A privileged process can enter a directory of mode 0, so the "locked" checks mean something
    // only while permission checks apply to the test.
    const test::PermissionChecksEnforced asUser;
    for (const std::string& bad : {dir.file("gone"), dir.file("file.txt"), dir.file("locked")}) {
        try {
            enterDirectory(bad);
            ADD_FAILURE() << "entered " << bad;
        } catch (const IoError& error) {
            // The error carries the path as it was handed in.
            EXPECT_EQ(error.fileName(), bad);
        }
        EXPECT_EQ(currentDirectory(), dir.path());
    }
    // Listing needs read permission on the directory, so refusal raises here instead of passing
    // for an empty result.
    EXPECT_THROW(listDirectories(dir.file("locked")), IoError);
    EXPECT_THROW(listFiles(dir.file("locked")), IoError);
}

}  // namespace
}  // namespace corvane::os
