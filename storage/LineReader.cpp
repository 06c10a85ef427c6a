#include "storage/LineReader.h"

#include <algorithm>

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
    return !m_ended;
}

bool LineReader::atEnd() {
    if (!fill()) {
        return true;
    }
    if (m_buffer[m_pos] == CtrlZ) {
        m_ended = true;
        m_len = m_pos;
        return true;
    }
    return false;
}

std::string LineReader::readLine() {
    std::string line;
    while (!atEnd()) {
        const char* const begin = m_buffer.get() + m_pos;
        const char* const end = m_buffer.get() + m_len;
        const char* const stop =
            std::find_if(begin, end, [](char c) { return c == CR || c == CtrlZ; });
        line.append(begin, stop);
        m_pos = static_cast<std::size_t>(stop - m_buffer.get());
        if (stop == end || *stop == CtrlZ) {
            continue;  // refill, or let atEnd() see the Ctrl-Z
        }
        ++m_pos;  // the CR
        if (fill() && m_buffer[m_pos] == LF) {
            ++m_pos;
        }
        break;
    }
    return line;
}

}  // namespace corvane
