#include "platform/PathRules.h"

#include <gtest/gtest.h>

namespace corvane::path {
namespace {

using enum Style;

TEST(PathRules, TrailingSeparatorIsAppendedOnlyWhenMissing) {
    EXPECT_EQ(withTrailingSeparator("C:\\Games", Windows), "C:\\Games\\");
    EXPECT_EQ(withTrailingSeparator("C:\\Games\\", Windows), "C:\\Games\\");
    EXPECT_EQ(withTrailingSeparator("C:/Games", Windows), "C:/Games\\");
    EXPECT_EQ(withTrailingSeparator("/home/me", Posix), "/home/me/");
    EXPECT_EQ(withTrailingSeparator("/", Posix), "/");
    EXPECT_EQ(withTrailingSeparator("", Posix), "");
    EXPECT_EQ(withTrailingSeparator("", Windows), "");
}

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

}  // namespace
}  // namespace corvane::path
