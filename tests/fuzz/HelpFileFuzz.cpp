// Reads any bytes as a help file: no crash, no hang, and the lines are those
// of the text-file rule, also where the input straddles the reader's buffer
// edge.
#include <algorithm>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "storage/HelpFile.h"

using namespace corvane;

namespace {

using Lines = std::vector<std::string>;

// The text-file rule, plainly: the data ends at the first Ctrl-Z, a line ends
// at CR, an LF right after a CR belongs to that line end.
Lines linesByTheRule(std::string_view data) {
    data = data.substr(0, data.find('\x1a'));
    Lines lines;
    while (!data.empty()) {
        const std::size_t cr = data.find('\r');
        lines.emplace_back(data.substr(0, cr));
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

void checkHelpFile(std::string_view bytes) {
    Lines lines;
    const bool opened =
        readHelpFile(fuzz::scratch().write("help.txt", bytes),
                     [&lines](std::string line) { lines.push_back(std::move(line)); });
    fuzz::require(opened, "the help file opens");
    for (const std::string& line : lines) {
        fuzz::require(line.find_first_of("\r\x1a") == std::string::npos,
                      "no line holds a CR or a Ctrl-Z");
    }
    fuzz::require(lines == linesByTheRule(bytes), "the lines follow the text-file rule");
}

// The reader takes the file in blocks of this size.
constexpr std::size_t ReaderBlock = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);
    checkHelpFile(input);
    // The same bytes with the block edge in their middle, behind one long line.
    std::string straddling(ReaderBlock - std::min(size / 2, ReaderBlock), 'x');
    straddling += input;
    checkHelpFile(straddling);
    return 0;
}
