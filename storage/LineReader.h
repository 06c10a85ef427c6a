#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/FileAccess.h"
#include "platform/IoError.h"

namespace corvane {

// Splits a text file into lines the way every text file of the program is
// read: a line ends at CR, an LF right after the CR belongs to that line end,
// a lone LF is an ordinary character, and a Ctrl-Z byte ends the data. Lines
// have no length limit. Reading at the end yields empty lines.
class LineReader {
public:
    explicit LineReader(os::ReadFile& file)
        : m_file(file), m_buffer(std::make_unique_for_overwrite<char[]>(BufferSize)) {}

    // True when no byte is left before the physical end or a Ctrl-Z.
    bool atEnd();
    std::string readLine();

private:
    // Makes at least one byte available unless at the end.
    bool fill();

    static constexpr std::size_t BufferSize = std::size_t{64} * 1024;

    os::ReadFile& m_file;
    // Filled by reads before any byte is looked at, so never cleared.
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_len = 0;
    bool m_ended = false;
};

}  // namespace corvane
