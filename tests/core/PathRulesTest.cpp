/*
 * Checks the path rules that work on text alone: separators, file names, drive parts, drive roots
 * and directory chains. The style is passed as an argument, so Windows and Posix rules are both
 * tested on whichever system runs the tests. Mount points are passed in as well, which keeps the
 * results independent of the machine's real drives.
 */
#include <gtest/gtest.h>

#include "platform/PathRules.h"

namespace corvane::path {
namespace {

using enum Style;

TEST(PathRules, TrailingSeparatorIsAppendedOnlyWhenMissing) {
    EXPECT_EQ(withTrailingSeparator("C:\\Games", Windows), "C:\\Games\\");
    EXPECT_EQ(withTrailingSeparator("C:\\Games\\", Windows), "C:\\Games\\");
    // A forward slash inside the path does not change what is appended: Windows style adds a
    // backslash.
    EXPECT_EQ(withTrailingSeparator("C:/Games", Windows), "C:/Games\\");
    EXPECT_EQ(withTrailingSeparator("/home/me", Posix), "/home/me/");
    EXPECT_EQ(withTrailingSeparator("/", Posix), "/");
    // An empty path must stay empty; with a separator added it would name the root directory.
    EXPECT_EQ(withTrailingSeparator("", Posix), "");
    EXPECT_EQ(withTrailingSeparator("", Windows), "");
}

TEST(PathRules, FileNamePartFollowsTheLastSeparator) {
    EXPECT_EQ(fileNamePart("C:\\uo\\map0.mul", Windows), "map0.mul");
    // In Windows style the colon also ends the directory part. In Posix style colon and backslash
    // are ordinary characters of a name, as the cases below show.
    EXPECT_EQ(fileNamePart("C:map0.mul", Windows), "map0.mul");
    EXPECT_EQ(fileNamePart("\\\\server\\share\\a.dat", Windows), "a.dat");
    EXPECT_EQ(fileNamePart("plain.txt", Windows), "plain.txt");
    EXPECT_EQ(fileNamePart("dir\\", Windows), "");
    EXPECT_EQ(fileNamePart("/srv/uo/a:b.mul", Posix), "a:b.mul");
    EXPECT_EQ(fileNamePart("dir\\name", Posix), "dir\\name");
    EXPECT_EQ(fileNamePart("plain.txt", Posix), "plain.txt");
}

// A drive needs a letter before the colon, so "1:" gives none, and a single leading backslash
// names no server. Each case also goes through drivePart, whose mount list is empty here.
TEST(PathRules, WindowsDrivePartIsLetterAndColonOrServerAndShare) {
    const struct {
        std::string_view path, drive;
    } cases[] = {
        {"C:\\Games\\UO", "C:"},
        {"d:", "d:"},
        {"z:relative", "z:"},
        {"\\\\server\\share\\uo\\maps", "\\\\server\\share"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"\\\\server", "\\\\server"},
        {"\\Games", ""},
        {"Games\\UO", ""},
        {"1:\\x", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windowsDrivePart(c.path), c.drive) << c.path;
        EXPECT_EQ(drivePart(c.path, {}, Windows), c.drive) << c.path;
    }
}

// A mount point matches only whole path components: "/homework" lies under "/", not under "/home".
// Where several match, the longest wins, so "/home/me/usb/maps" gives "/home/me/usb". A relative
// path has no drive.
TEST(PathRules, PosixDrivePartIsTheInnermostMountPointHoldingThePath) {
    const std::vector<std::string> mounts{"/", "/home", "/home/me/usb", "/mnt/c d"};
    const struct {
        std::string_view path, drive;
    } cases[] = {
        {"/etc/x", "/"},
        {"/", "/"},
        {"/home", "/home"},
        {"/home/", "/home"},
        {"/home/me/usb/maps", "/home/me/usb"},
        {"/homework", "/"},
        {"/mnt/c d/uo", "/mnt/c d"},
        {"games/uo", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(posixDrivePart(c.path, mounts), c.drive) << c.path;
        EXPECT_EQ(drivePart(c.path, mounts, Posix), c.drive) << c.path;
    }
    // Without "/" in the list a path can lie under no mount point at all, and the result is empty.
    EXPECT_EQ(posixDrivePart("/etc", {"/home"}), "");
}

TEST(PathRules, DriveRootsAndTheDefaultRoot) {
    // Windows style builds the root from the first character in upper case; Posix style returns
    // the mount point unchanged.
    EXPECT_EQ(driveRoot("d:", Windows), "D:\\");
    EXPECT_EQ(driveRoot("C:", Windows), "C:\\");
    // A network share's first character names no drive.
    EXPECT_EQ(driveRoot("\\\\server\\share", Windows), "\\:\\");
    EXPECT_EQ(driveRoot("/home/me/usb", Posix), "/home/me/usb");
    EXPECT_EQ(driveRoot("/", Posix), "/");
    EXPECT_EQ(defaultRoot(Windows), "C:\\");
    EXPECT_EQ(defaultRoot(Posix), "/");
}

TEST(PathRules, DirectoryChainRunsFromTheRootDown) {
    using Chain = std::vector<std::string>;
    EXPECT_EQ(directoryChain("/", Posix), Chain{"/"});
    // The extra parentheses are needed: the preprocessor would take the commas inside bare braces
    // for separators between macro arguments.
    EXPECT_EQ(directoryChain("/home/me", Posix), (Chain{"/", "/home", "/home/me"}));
    EXPECT_EQ(directoryChain("/a//b", Posix), (Chain{"/", "/a", "/a/b"}));
    EXPECT_EQ(directoryChain("C:\\", Windows), Chain{"C:\\"});
    EXPECT_EQ(directoryChain("C:\\Games\\UO", Windows),
              (Chain{"C:\\", "C:\\Games", "C:\\Games\\UO"}));
    // The share is the topmost entry and keeps its trailing backslash; the server alone gets no
    // entry.
    EXPECT_EQ(directoryChain("\\\\srv\\share\\uo", Windows),
              (Chain{"\\\\srv\\share\\", "\\\\srv\\share\\uo"}));
}

}  // namespace
}  // namespace corvane::path
