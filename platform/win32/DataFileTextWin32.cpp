#include "platform/DataFileText.h"
#include "platform/win32/WideText.h"

// The data files hold their texts in the ANSI code page, as the program that
// designed them wrote them.
namespace corvane::os {

namespace {

std::wstring fromAnsi(std::string_view bytes) {
    if (bytes.empty()) {
        return {};
    }
    const int length =
        ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring text(std::size_t(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), text.data(), length);
    return text;
}

// `text` in the ANSI code page; `lost` tells whether a character had no
// exact equivalent there (no best-fit letter stands in for it).
std::string toAnsi(std::string_view text, bool& lost) {
    lost = false;
    const std::wstring wideText = win32::wide(text);
    if (wideText.empty()) {
        return {};
    }
    // The default character is only reported where the code page is not
    // UTF-8 itself, which holds every character.
    const bool reportsLoss = ::GetACP() != CP_UTF8;
    BOOL usedDefault = FALSE;
    const DWORD flags = reportsLoss ? WC_NO_BEST_FIT_CHARS : 0;
    BOOL* used = reportsLoss ? &usedDefault : nullptr;
    const int length = ::WideCharToMultiByte(CP_ACP, flags, wideText.data(), int(wideText.size()),
                                             nullptr, 0, nullptr, used);
    std::string bytes(std::size_t(length), '\0');
    ::WideCharToMultiByte(CP_ACP, flags, wideText.data(), int(wideText.size()), bytes.data(),
                          length, nullptr, used);
    // A text that does not come back as it went (an unpaired surrogate, a
    // character the table maps one way only) is lost too.
    lost = usedDefault || fromAnsi(bytes) != wideText;
    return bytes;
}

}  // namespace

std::string fromDataFileBytes(std::string bytes) {
    return win32::utf8(fromAnsi(bytes));
}

std::optional<std::string> toDataFileBytes(std::string_view text) {
    bool lost = false;
    std::string bytes = toAnsi(text, lost);
    if (lost) {
        return std::nullopt;
    }
    return bytes;
}

std::string toDataFileBytesLossy(std::string_view text) {
    bool lost = false;
    return toAnsi(text, lost);
}

void appendForDataFile(std::string& out, std::string_view text) {
    out += toDataFileBytesLossy(text);
}

std::string dataFileSpelling(const std::string& path) {
    if (fitsDataFile(path)) {
        return path;
    }
    const std::wstring name = win32::wide(path);
    const DWORD needed = ::GetShortPathNameW(name.c_str(), nullptr, 0);
    std::wstring shortName(needed, L'\0');
    const DWORD length = ::GetShortPathNameW(name.c_str(), shortName.data(), needed);
    if (needed == 0 || length == 0 || length >= needed) {
        return path;
    }
    shortName.resize(length);
    return win32::utf8(shortName);
}

}  // namespace corvane::os
