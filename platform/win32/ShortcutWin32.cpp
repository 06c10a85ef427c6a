#include <windows.h>
// The shell's headers need windows.h before them.
#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <stdexcept>

#include "platform/IoError.h"
#include "platform/PathRules.h"
#include "platform/Process.h"
#include "platform/Shortcut.h"
#include "platform/ShortcutNames.h"
#include "platform/win32/ShortcutWin32.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Error.h"

namespace corvane::os::win32 {

namespace {

// The characters that a Windows file name cannot hold, besides controls.
constexpr std::string_view NotInFileNames = "<>:\"/\\|?*%";
constexpr std::size_t LongestEncodedName = 100;
// A link's arguments hold at most this many characters.
constexpr std::size_t LongestArguments = INFOTIPSIZE - 1;

// The bytes of the UTF-8 character that starts at `i`: what its lead byte
// announces, within the text; one for a byte that leads nothing.
std::size_t characterLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(length, text.size() - i);
}

std::string withoutTrailingSeparator(std::string directory) {
    // "C:\" keeps its separator: without it, it would name the drive's
    // current directory.
    while (directory.size() > 3 && (directory.back() == '\\' || directory.back() == '/')) {
        directory.pop_back();
    }
    return directory;
}

// COM for this thread while it lives; a thread where the window toolkit set
// it up already keeps it as it is.
class ComScope {
public:
    ComScope() : m_result(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(m_result)) {
            ::CoUninitialize();
        }
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT m_result;
};

// A COM interface released when it goes out of scope.
template <typename Interface>
class Held {
public:
    Held() = default;
    ~Held() {
        if (m_pointer != nullptr) {
            m_pointer->Release();
        }
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    Interface* operator->() const { return m_pointer; }
    void** out() { return reinterpret_cast<void**>(&m_pointer); }

private:
    Interface* m_pointer = nullptr;
};

}  // namespace

std::string quoteArgument(std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
        return std::string(argument);
    }
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (std::size_t i = 0; i < argument.size();) {
        const std::size_t length = characterLength(argument, i);
        const char c = argument[i];
        if (length == 1 && c == '\\') {
            ++backslashes;
        } else {
            // Backslashes count only before a quote: there each is doubled and
            // the quote escaped.
            quoted.append(c == '"' && length == 1 ? 2 * backslashes + 1 : backslashes, '\\');
            backslashes = 0;
            quoted.append(argument.substr(i, length));
        }
        i += length;
    }
    quoted.append(2 * backslashes, '\\');  // before the closing quote
    quoted += '"';
    return quoted;
}

std::string shortcutFileName(std::string_view shardName) {
    std::string encoded;
    std::size_t fits = 0;  // the encoded length up to the last whole character within the limit
    for (std::size_t i = 0; i < shardName.size();) {
        const std::size_t length = characterLength(shardName, i);
        const auto c = static_cast<unsigned char>(shardName[i]);
        const bool unfit =
            c < 0x20 || c == 0x7F || NotInFileNames.find(char(c)) != std::string_view::npos;
        if (length == 1 && unfit) {
            encoded += '%' + hexDigits(c, 2);
        } else {
            encoded.append(shardName.substr(i, length));
        }
        i += length;
        if (encoded.size() <= LongestEncodedName) {
            fits = encoded.size();
        }
    }
    if (encoded.size() > LongestEncodedName) {
        encoded.resize(fits);
        encoded += '-' + nameHash(shardName);
    }
    return "Corvane - " + encoded + ".lnk";
}

std::string writeShortcut(std::string_view shardName, const ShortcutTarget& target,
                          const std::string& folder) {
    const std::string arguments = "--start " + quoteArgument(shardName);
    if (shardName.empty() || wide(arguments).size() > LongestArguments) {
        throw std::invalid_argument("the name is empty or too long for a shortcut");
    }
    const std::string file = path::withTrailingSeparator(folder) + shortcutFileName(shardName);
    const auto check = [&file](HRESULT result) {
        if (FAILED(result)) {
            throw IoError("write shortcut", file, errorText(DWORD(result)));
        }
    };
    const ComScope com;
    Held<IShellLinkW> link;
    check(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                             link.out()));
    check(link->SetPath(wide(target.program).c_str()));
    check(link->SetArguments(wide(arguments).c_str()));
    check(link->SetWorkingDirectory(wide(withoutTrailingSeparator(target.dataDirectory)).c_str()));
    check(link->SetIconLocation(wide(target.program).c_str(), 0));
    check(link->SetDescription(L"Start this shard with Corvane"));
    Held<IPersistFile> persisted;
    check(link->QueryInterface(IID_IPersistFile, persisted.out()));
    check(persisted->Save(wide(file).c_str(), TRUE));
    return file;
}

}  // namespace corvane::os::win32

namespace corvane::os {

std::string writeShardShortcut(std::string_view shardName, const std::string& dataDirectory) {
    wchar_t programs[MAX_PATH];
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_PROGRAMS | CSIDL_FLAG_CREATE, nullptr,
                                  SHGFP_TYPE_CURRENT, programs))) {
        throw std::runtime_error("the user has no Start-menu Programs folder");
    }
    // Shortcuts start the window program, which opens no console, even when
    // its console companion corvane.com writes them.
    const std::string self = executablePath();
    const std::string program = self.substr(0, self.find_last_of('\\') + 1) + "corvane.exe";
    return win32::writeShortcut(shardName, {program, dataDirectory}, win32::utf8(programs));
}

}  // namespace corvane::os
