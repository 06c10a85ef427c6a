/*
 * Fixes what the path rules answer for both path styles. The style is passed in or is part of the
 * function's name, so Windows rules are checked on any system and no test depends on the machine's
 * own drives or current directory. Where many cases matter, a table pairs a style and a path with
 * the expected answer, and a failing row prints its path. The tests share no state, and the mount
 * points come from a fixed list, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "platform/PathRules.h"

namespace corvane::path {
namespace {

using enum Style;

// The separator added is the style's own, whatever the path already uses: "C:/Games" becomes
// "C:/Games\". An empty path stays empty, as a lone separator would turn "no path" into the root.
TEST(PathRules, TrailingSeparatorIsAppendedOnlyWhenMissing) {
    EXPECT_EQ(withTrailingSeparator("C:\\Games", Windows), "C:\\Games\\");
    EXPECT_EQ(withTrailingSeparator("C:\\Games\\", Windows), "C:\\Games\\");
    EXPECT_EQ(withTrailingSeparator("C:/Games", Windows), "C:/Games\\");
    EXPECT_EQ(withTrailingSeparator("/home/me", Posix), "/home/me/");
    EXPECT_EQ(withTrailingSeparator("/", Posix), "/");
    EXPECT_EQ(withTrailingSeparator("", Posix), "");
    EXPECT_EQ(withTrailingSeparator("", Windows), "");
}

// Under Windows rules the colon after a drive letter also ends the directory part, so "C:map0.mul"
// gives "map0.mul". Under POSIX rules a colon and a backslash are ordinary characters of a name. A
// path that ends in a separator has an empty name.
TEST(PathRules, FileNamePartFollowsTheLastSeparator) {
    EXPECT_EQ(fileNamePart("C:\\uo\\map0.mul", Windows), "map0.mul");
    EXPECT_EQ(fileNamePart("C:map0.mul", Windows), "map0.mul");
    EXPECT_EQ(fileNamePart("\\\\server\\share\\a.dat", Windows), "a.dat");
    EXPECT_EQ(fileNamePart("plain.txt", Windows), "plain.txt");
    EXPECT_EQ(fileNamePart("dir\\", Windows), "");
    EXPECT_EQ(fileNamePart("/srv/uo/a:b.mul", Posix), "a:b.mul");
    EXPECT_EQ(fileNamePart("dir\\name", Posix), "dir\\name");
    EXPECT_EQ(fileNamePart("plain.txt", Posix), "plain.txt");
}

// The separator before the name is dropped unless it is the root itself: "C:\map0.mul" gives
// "C:\", because "C:" alone means the current directory of that drive, which is the right answer
// only for "C:map0.mul". A path without a directory gives ".", so the result is never empty.
TEST(PathRules, DirectoryOfIsWhereANewFileBesideGoes) {
    const struct {
        Style style;
        std::string_view path, directory;
    } cases[] = {
        {Posix, "/srv/uo/map0.mul", "/srv/uo"},
        {Posix, "/map0.mul", "/"},
        {Posix, "/", "/"},
        {Posix, "uo/map0.mul", "uo"},
        {Posix, "map0.mul", "."},
        {Posix, "", "."},
        {Posix, "/srv/uo/", "/srv/uo"},
        {Posix, "/srv/a:b\\c.mul", "/srv"},
        {Posix, "C:\\uo\\map0.mul", "."},
        {Windows, "C:\\uo\\map0.mul", "C:\\uo"},
        {Windows, "C:/uo/map0.mul", "C:/uo"},
        {Windows, "C:\\map0.mul", "C:\\"},
        {Windows, "C:/map0.mul", "C:/"},
        {Windows, "C:map0.mul", "C:"},
        {Windows, "\\map0.mul", "\\"},
        {Windows, "\\\\server\\share\\map0.mul", "\\\\server\\share"},
        {Windows, "uo\\map0.mul", "uo"},
        {Windows, "map0.mul", "."},
        {Windows, "", "."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(directoryOf(c.path, c.style), c.directory) << c.path;
    }
}

// Mount points match by whole components, and the longest match wins. "/homework" begins with the
// text "/home" but lies on "/", while "/home/me/usb/maps" lies under "/", "/home" and
// "/home/me/usb" and gets the last. A Windows share counts as far as its share name, and a digit
// before the colon is no drive.
TEST(PathRules, DrivePartIsLetterAndColonOrShareOnWindowsTheInnermostMountPointOnPosix) {
    // Windows ignores the drive list; POSIX finds the mount point in it.
    const std::vector<std::string> mounts{"/", "/home", "/home/me/usb", "/mnt/c d"};
    const struct {
        Style style;
        std::string_view path, drive;
    } cases[] = {
        {Windows, "C:\\Games\\UO", "C:"},
        {Windows, "d:", "d:"},
        {Windows, "z:relative", "z:"},
        {Windows, "\\\\server\\share\\uo\\maps", "\\\\server\\share"},
        {Windows, "\\\\server\\share", "\\\\server\\share"},
        {Windows, "\\\\server", "\\\\server"},
        {Windows, "\\Games", ""},
        {Windows, "Games\\UO", ""},
        {Windows, "1:\\x", ""},
        {Windows, "/home/x", ""},
        {Windows, "", ""},
        {Posix, "/etc/x", "/"},
        {Posix, "/", "/"},
        {Posix, "/home", "/home"},
        {Posix, "/home/", "/home"},
        {Posix, "/home/me/usb/maps", "/home/me/usb"},
        {Posix, "/homework", "/"},
        {Posix, "/mnt/c d/uo", "/mnt/c d"},
        {Posix, "games/uo", ""},
        {Posix, "C:\\Games", ""},
        {Posix, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(drivePart(c.path, mounts, c.style), c.drive) << c.path;
    }
    EXPECT_EQ(windowsDrivePart("C:\\x"), "C:");
    EXPECT_EQ(posixDrivePart("/home/me", mounts), "/home");
    // With no "/" in the list nothing covers "/etc", and the answer is empty rather than a guessed
    // root.
    EXPECT_EQ(posixDrivePart("/etc", {"/home"}), "");
}

TEST(PathRules, FullPathsNameOnePlaceFromAnyCurrentDirectory) {
    const struct {
        Style style;
        std::string_view path;
        bool full;
    } cases[] = {
        {Posix, "/games/uo", true},  {Posix, "games/uo", false},
        {Posix, "~/uo", false},      {Posix, "C:\\uo", false},
        {Posix, "", false},          {Windows, "C:\\uo", true},
        {Windows, "c:/uo", true},    {Windows, "C:uo", false},
        {Windows, "\\uo", false},    {Windows, "uo\\x", false},
        {Windows, "C:", false},      {Windows, "\\\\srv\\share", true},
        {Windows, "\\\\srv", false}, {Windows, "/games/uo", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isFullPath(c.path, c.style), c.full) << c.path;
    }
}

TEST(PathRules, DriveRootsAndTheDefaultRoot) {
    // A drive letter comes back in upper case, so "d:" and "D:" lead to the same root text.
    EXPECT_EQ(driveRoot("d:", Windows), "D:\\");
    EXPECT_EQ(driveRoot("C:", Windows), "C:\\");
    // A network share's first character names no drive.
    EXPECT_EQ(driveRoot("\\\\server\\share", Windows), "\\:\\");
    // A POSIX drive is a mount point, which is its own root already.
    EXPECT_EQ(driveRoot("/home/me/usb", Posix), "/home/me/usb");
    EXPECT_EQ(driveRoot("/", Posix), "/");
    EXPECT_EQ(defaultRoot(Windows), "C:\\");
    EXPECT_EQ(defaultRoot(Posix), "/");
}

// Each entry is a whole path, one level below the entry before it. Doubled separators add no
// level, and a drive or share root keeps its trailing separator while the deeper entries have
// none.
TEST(PathRules, DirectoryChainRunsFromTheRootDown) {
    using Chain = std::vector<std::string>;
    EXPECT_EQ(directoryChain("/", Posix), Chain{"/"});
    EXPECT_EQ(directoryChain("/home/me", Posix), (Chain{"/", "/home", "/home/me"}));
    EXPECT_EQ(directoryChain("/a//b", Posix), (Chain{"/", "/a", "/a/b"}));
    EXPECT_EQ(directoryChain("C:\\", Windows), Chain{"C:\\"});
    EXPECT_EQ(directoryChain("C:\\Games\\UO", Windows),
              (Chain{"C:\\", "C:\\Games", "C:\\Games\\UO"}));
    EXPECT_EQ(directoryChain("\\\\srv\\share\\uo", Windows),
              (Chain{"\\\\srv\\share\\", "\\\\srv\\share\\uo"}));
}

// The styles differ here only on the colon. A backslash is refused under POSIX rules too, although
// such systems allow it in names, and so are control characters such as a newline or 0x7f.
TEST(PathRules, BareFileNamesInBothStyles) {
    const struct {
        const char* name;
        bool posix;
        bool windows;
    } cases[] = {
        {"map0.mul", true, true}, {".hidden", true, true}, {"a b", true, true},
        {"a:b", true, false},     {"", false, false},      {".", false, false},
        {"..", false, false},     {"../x", false, false},  {"a/b", false, false},
        {"a\\b", false, false},   {"a\nb", false, false},  {"a\x7f", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(path::isBareFileName(c.name, path::Style::Posix), c.posix) << c.name;
        EXPECT_EQ(path::isBareFileName(c.name, path::Style::Windows), c.windows) << c.name;
    }
}

}  // namespace
}  // namespace corvane::path
