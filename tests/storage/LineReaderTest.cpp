/*
 * Checks how LineReader cuts the bytes of a file into lines. The helper linesOf writes the bytes
 * to a temporary file, reads lines until the end and returns them; a table of short cases and one
 * test with long lines compare its result with the expected list.
 */
#include <gtest/gtest.h>

#include "storage/LineReader.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

std::vector<std::string> linesOf(std::string_view bytes) {
    test::TempDir dir;
    const auto file = os::ReadFile::open(dir.write("text", bytes));
    LineReader reader(*file);
    std::vector<std::string> lines;
    // Asking for the end before each read is what makes an empty file give no line at all instead
    // of one empty line.
    while (!reader.atEnd()) {
        lines.push_back(reader.readLine());
    }
    // Reading at the end yields empty lines, again and again.
    EXPECT_EQ(reader.readLine(), "");
    EXPECT_EQ(reader.readLine(), "");
    EXPECT_TRUE(reader.atEnd());
    return lines;
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

class LineSplitting : public testing::TestWithParam<LineCase> {};

TEST_P(LineSplitting, SplitsAsDesigned) {
    EXPECT_EQ(linesOf(GetParam().bytes), GetParam().lines);
}

// A hex escape swallows the hex digits after it, so a literal is split where "a" or "c" follows
// \x1a. The NUL case passes its length, 5 for a, NUL, b, CR and LF, because a plain literal would
// stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineSplitting,
    testing::Values(
        LineCase{"Empty", "", {}}, LineCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
        LineCase{"CrOnly", "a\rb\r", {"a", "b"}},
        LineCase{"LoneLfIsACharacter", "a\nb\r\nc", {"a\nb", "c"}},
        LineCase{"LastLineWithoutEnd", "a\r\nlast", {"a", "last"}},
        LineCase{"EmptyLinesKept", "\r\n\r\nx\r\n", {"", "", "x"}},
        LineCase{"LfAfterCrOnlyOnce", "a\r\n\nb\r\n", {"a", "\nb"}},
        LineCase{"CtrlZEndsData",
                 std::string("a\r\nb\x1a"
                             "c\r\nd\r\n"),
                 {"a", "b"}},
        LineCase{"CtrlZFirst",
                 std::string("\x1a"
                             "abc"),
                 {}},
        LineCase{"CtrlZAfterCr", std::string("a\r\x1a\n"), {"a"}},
        LineCase{"NulBytesAreCharacters", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineReader, LinesLongerThanTheBufferAndEndsAcrossBufferEdges) {
    const std::string longLine(200000, 'x');
    // CR as the last byte of the first buffer, its LF the first of the next.
    const std::string edge(64 * 1024 - 1, 'y');
    EXPECT_EQ(linesOf(longLine + "\r\n" + edge + "\r\nz"),
              (std::vector<std::string>{longLine, edge, "z"}));
}

}  // namespace
}  // namespace corvane
