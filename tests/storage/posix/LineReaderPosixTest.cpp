#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "storage/LineReader.h"

namespace corvane {
namespace {

using Lines = std::vector<std::string>;

// A file whose reads end where the test says: a socket of records, each read
// taking one, then the end. What the reader leaves unread stays queued.
class Pieces {
public:
    explicit Pieces(const std::vector<std::string>& pieces) {
        int ends[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
        m_reading = ends[0];
        for (const std::string& piece : pieces) {
            EXPECT_EQ(::send(ends[1], piece.data(), piece.size(), 0), ssize_t(piece.size()));
        }
        ::close(ends[1]);
        m_file = os::ReadFile::adopt(m_reading, "pieces");
    }

    os::ReadFile& file() { return *m_file; }

    // The pieces that no read took.
    Lines unread() const {
        Lines rest;
        std::string piece(64, '\0');
        for (ssize_t got; (got = ::recv(m_reading, piece.data(), piece.size(), 0)) > 0;) {
            rest.push_back(piece.substr(0, std::size_t(got)));
        }
        return rest;
    }

private:
    int m_reading = -1;  // owned by m_file
    std::unique_ptr<os::ReadFile> m_file;
};

struct PiecesCase {
    const char* name;
    std::vector<std::string> pieces;
    Lines lines;
    Lines unread;
};

class LinesAcrossReads : public testing::TestWithParam<PiecesCase> {};

// A line, its CR-LF and a Ctrl-Z read as they would in one read, wherever the
// reads end; a Ctrl-Z ends the reading, so nothing after its read is read.
TEST_P(LinesAcrossReads, SplitAsInOneRead) {
    Pieces pieces(GetParam().pieces);
    LineReader reader(pieces.file());
    Lines lines;
    while (!reader.atEnd()) {
        lines.push_back(reader.readLine());
    }
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_EQ(pieces.unread(), GetParam().unread);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinesAcrossReads,
    testing::Values(PiecesCase{"LineGoesOn", {"ab", "c\r\n", "d"}, {"abc", "d"}, {}},
                    PiecesCase{"LfAfterTheCrOfTheReadBefore", {"a\r", "\nb"}, {"a", "b"}, {}},
                    PiecesCase{"LineAfterTheCrOfTheReadBefore", {"a\r", "b\r\n"}, {"a", "b"}, {}},
                    PiecesCase{
                        "CtrlZAfterTheCrOfTheReadBefore", {"a\r", "\x1a\nb", "c"}, {"a"}, {"c"}},
                    PiecesCase{"CtrlZOpensARead", {"ab", "\x1az", "y"}, {"ab"}, {"y"}},
                    PiecesCase{"CtrlZEndsARead", {"a\r\nb\x1a", "c"}, {"a", "b"}, {"c"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane
