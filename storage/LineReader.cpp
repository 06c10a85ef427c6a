#include "storage/LineReader.h"

#include <cstring>

namespace corvane {

namespace {
constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char CtrlZ = '\x1a';
}  // namespace

bool LineReader::fill() {
    if (m_pos < m_len) {
        return true;
    }
    if (m_ended) {
        return false;
    }
    m_pos = 0;
    m_len = m_file.read(m_buffer.get(), BufferSize);
    m_ended = m_len == 0;
    // A Ctrl-Z ends the data: the buffer ends before it and nothing more is read.
    if (const void* const ctrlZ = std::memchr(m_buffer.get(), CtrlZ, m_len)) {
        m_len = static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - m_buffer.get());
        m_ended = true;
    }
    return m_len > 0;
}

bool LineReader::atEnd() {
    return !fill();
}

std::string LineReader::readLine() {
    std::string line;
    while (fill()) {
        const char* const begin = m_buffer.get() + m_pos;
        const std::size_t available = m_len - m_pos;
        const auto* const cr = static_cast<const char*>(std::memchr(begin, CR, available));
        if (cr == nullptr) {
            line.append(begin, available);
            m_pos = m_len;
            continue;  // the line goes on in the next read
        }
        line.append(begin, cr);
        m_pos = static_cast<std::size_t>(cr - m_buffer.get()) + 1;
        if (fill() && m_buffer[m_pos] == LF) {
            ++m_pos;
        }
        break;
    }
    return line;
}

}  // namespace corvane
