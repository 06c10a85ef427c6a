#include <io.h>
#include <windows.h>

#include <iostream>
#include <streambuf>
#include <string>

#include "platform/ConsoleText.h"
#include "platform/DataFileText.h"
#include "platform/win32/WideText.h"

namespace corvane::os {

namespace {

// The console behind `stream`, or null when it leads elsewhere.
HANDLE consoleOf(std::FILE* stream) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// A stream buffer that gathers what a standard stream is given and writes
// it through writeText when the stream is flushed, so that a character is
// never cut between two writes.
class TextBuffer : public std::streambuf {
public:
    explicit TextBuffer(std::FILE* stream) : m_stream(stream) {}

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            m_pending.push_back(traits_type::to_char_type(c));
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        m_pending.append(text, std::size_t(count));
        return count;
    }
    int sync() override {
        writeText(m_stream, m_pending);
        m_pending.clear();
        return std::fflush(m_stream) == 0 ? 0 : -1;
    }

private:
    std::FILE* m_stream;
    std::string m_pending;
};

}  // namespace

void writeText(std::FILE* stream, std::string_view text) {
    if (text.empty()) {
        return;
    }
    if (const HANDLE console = consoleOf(stream)) {
        std::fflush(stream);
        const std::wstring wideText = win32::wide(text);
        DWORD written = 0;
        ::WriteConsoleW(console, wideText.data(), DWORD(wideText.size()), &written, nullptr);
        return;
    }
    const std::string bytes = toDataFileBytesLossy(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

void useTextStreams() {
    // Never destroyed: the streams are flushed at the very end of the program.
    static auto* const out = new TextBuffer(stdout);
    static auto* const error = new TextBuffer(stderr);
    std::cout.rdbuf(out);
    std::cerr.rdbuf(error);
}

}  // namespace corvane::os
