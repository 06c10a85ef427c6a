// Reads any bytes as a help file: no crash, no hang, and the lines are those
// of the text-file rule, also where a read of the reader's ends in the middle
// of the input.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "storage/HelpFile.h"

using namespace corvane;

namespace {

using Lines = std::vector<std::string>;

// The text-file rule, plainly: the data ends at the first Ctrl-Z, a line ends
// at CR, an LF right after a CR belongs to that line end.
std::vector<std::string_view> linesByTheRule(std::string_view data) {
    data = data.substr(0, data.find('\x1a'));
    std::vector<std::string_view> lines;
    while (!data.empty()) {
        const std::size_t cr = data.find('\r');
        lines.push_back(data.substr(0, cr));
        if (cr == std::string_view::npos) {
            break;
        }
        data.remove_prefix(cr + 1);
        if (data.starts_with('\n')) {
            data.remove_prefix(1);
        }
    }
    return lines;
}

void checkLines(const Lines& lines, std::string_view bytes) {
    for (const std::string& line : lines) {
        fuzz::require(
            line.find('\r') == std::string::npos && line.find('\x1a') == std::string::npos,
            "no line holds a CR or a Ctrl-Z");
    }
    const std::vector<std::string_view> expected = linesByTheRule(bytes);
    fuzz::require(std::equal(lines.begin(), lines.end(), expected.begin(), expected.end()),
                  "the lines follow the text-file rule");
}

// The reader asks for blocks of this size.
constexpr std::size_t ReaderBlock = 64 * 1024;

// A file whose reads end where the test says: a socket of records, each read
// taking one, where an empty record reads as the end of the file. One socket
// serves every input, as making one costs more than the reads. It never
// waits: a read past the end fails, and so does a piece that does not fit.
class PieceFeed {
public:
    PieceFeed() {
        int ends[2];
        fuzz::requireDone(
            ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) == 0,
            "make a socket pair");
        m_reading = ends[0];
        m_writing = ends[1];
        m_file = os::ReadFile::adopt(m_reading, "pieces");
    }
    ~PieceFeed() { ::close(m_writing); }
    PieceFeed(const PieceFeed&) = delete;
    PieceFeed& operator=(const PieceFeed&) = delete;

    // The file, whose next reads give `pieces` one after the other, then the
    // end. No piece may be longer than a read asks for.
    os::ReadFile& file(std::initializer_list<std::string_view> pieces) {
        dropUnread();
        for (const std::string_view piece : pieces) {
            // An empty piece would read as the end.
            if (!piece.empty()) {
                send(piece);
            }
        }
        send({});
        return *m_file;
    }

private:
    void send(std::string_view piece) {
        fuzz::requireDone(
            ::send(m_writing, piece.data(), piece.size(), 0) == static_cast<ssize_t>(piece.size()),
            "queue a piece of the file");
    }

    // Removes what a reader that stopped early (at a Ctrl-Z) left.
    void dropUnread() {
        char byte = 0;
        while (::recv(m_reading, &byte, 1, 0) >= 0) {
        }
    }

    int m_reading = -1;  // owned by m_file
    int m_writing = -1;
    std::unique_ptr<os::ReadFile> m_file;
};

auto collectInto(Lines& lines) {
    return [&lines](std::string line) { lines.push_back(std::move(line)); };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile file;
    const std::string_view input = fuzz::bytesOf(data, size);

    file.fill(input);
    Lines lines;
    fuzz::require(readHelpFile(file.path(), collectInto(lines)), "the help file opens");
    checkLines(lines, input);

    // The same bytes behind the start of a line, with the end of one read in
    // their middle, where the reader must carry a line, its CR-LF or a Ctrl-Z
    // over to the next read. An input of about two blocks or more has the
    // edge of the reader's first block inside it already.
    if (size + 1 < 2 * ReaderBlock) {
        const std::string bytes = "x" + std::string(input);
        const std::string_view all = bytes;
        const std::size_t edge = 1 + size / 2;
        static PieceFeed feed;
        Lines straddled;
        readHelpFile(feed.file({all.substr(0, edge), all.substr(edge)}), collectInto(straddled));
        checkLines(straddled, bytes);
    }
    return 0;
}
