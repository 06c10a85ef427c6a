/*
 * Decodes archive entry names to UTF-8, splits them into checked parts, and tells whether two of
 * them would land on one file. A name goes through checkEntryName, which lets takeApart look at
 * the whole string first and then at each part with isHoldableName; the first fault ends the work.
 * NamesTaken then records each path under its sameNameKey, so clashes follow the rules of the
 * chosen system. Apart from that record, the functions keep no state between calls.
 */
#include "archive/EntryNames.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace corvane::archive {

namespace {

// The characters of CP437's bytes 0x80 to 0xFF; the bytes below are ASCII.
constexpr std::array<char16_t, 128> Cp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The lower-case partner of `c` in the alphabets whose case Windows file
// names ignore most often: Latin, Greek and Cyrillic.
char32_t lowerCase(char32_t c) {
    // In the first three alphabets the small letter lies 0x20 above the capital: 0x41 gives 0x61.
    // 0xD7 (the multiplication sign) and 0x3A2 (unassigned) lie inside the ranges but have no
    // small letter.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) {
        return c + 0x20;
    }
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    // Latin Extended-A: upper and lower case side by side, the upper first.
    const bool evenUpper = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    // The parity of the capitals flips after 0x138, which has no capital and so is in neither
    // range: 0x100 gives 0x101, but 0x139 gives 0x13A.
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((evenUpper && c % 2 == 0) || (oddUpper && c % 2 == 1)) {
        return c + 1;
    }
    // The small letter of 0x178 lies outside its block, in Latin-1. A character without a rule
    // here comes back unchanged.
    return c == 0x178 ? 0xFF : c;
}

bool isWindowsDeviceName(std::string_view part) {
    // Cut at the first dot, not the last, so "nul.tar.gz" is judged as "nul". Without a dot, find
    // gives npos and substr keeps the whole part.
    const std::string_view stem = part.substr(0, part.find('.'));
    std::string upper(stem);
    for (char& c : upper) {
        // toupper is undefined for negative values, which UTF-8 bytes from 0x80 up are where char
        // is signed.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") {
        return true;
    }
    // The size test comes first, as it guards upper[3]; it also leaves "COM10" an ordinary name.
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
           upper[3] >= '1' && upper[3] <= '9';
}

bool isDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// Compared with a string_view's size, so it counts UTF-8 bytes: 128 letters of two bytes each are
// already too long.
constexpr std::size_t LongestName = 255;

// The name's parts, or the first fault found (with the parts before it).
EntryName takeApart(std::string_view utf8, path::Style style);

}  // namespace

std::string cp437ToUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        // Byte 0x82 takes entry 2 of the table, 0x00E9. No byte can fail, since the table covers
        // the whole upper half.
        appendUtf8(text, code < 0x80 ? char32_t(code) : char32_t(Cp437High[code - 0x80]));
    }
    return text;
}

// On false, `bytes` holds what was converted before the character that failed, so the caller must
// not use it.
bool utf8ToCp437(std::string_view utf8, std::string& bytes) {
    bytes.clear();
    // nextCharacter moves `i` past the character it reads, hence no increment here.
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = nextCharacter(utf8, i);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
            continue;
        }
        const auto* found = std::find(Cp437High.begin(), Cp437High.end(), c);
        if (found == Cp437High.end()) {
            return false;
        }
        bytes += static_cast<char>(0x80 + (found - Cp437High.begin()));
    }
    return true;
}

std::wstring wideName(std::string_view utf8) {
    std::wstring wide;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = nextCharacter(utf8, i);
        if (c == InvalidCharacter) {
            c = 0xFFFD;
        }
        if (sizeof(wchar_t) == 2 && c >= 0x10000) {
            // The surrogate pair for UTF-16: 0x1F600 less 0x10000 is 0xF600, whose upper ten bits
            // give 0xD83D and lower ten 0xDE00.
            wide += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(c);
        }
    }
    return wide;
}

std::string utf8FromWide(std::wstring_view wide) {
    std::string text;
    text.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        auto c = static_cast<char32_t>(wide[i]);
        if (sizeof(wchar_t) == 2 && c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() &&
            static_cast<char32_t>(wide[i + 1]) >= 0xDC00 &&
            static_cast<char32_t>(wide[i + 1]) <= 0xDFFF) {
            // Undoes the split of wideName: 0xD83D and 0xDE00 give 0x1F600 again. The ++i consumes
            // the second half, so the loop doesn't read it as a lone surrogate.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(wide[++i]) - 0xDC00);
        } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            c = 0xFFFD;
        }
        appendUtf8(text, c);
    }
    return text;
}

std::string zipNameWithoutFlag(std::string_view bytes) {
    // UTF-8 must be tried first, because CP437 accepts any bytes. For plain ASCII both give the
    // same text.
    return isValidUtf8(bytes) ? std::string(bytes) : cp437ToUtf8(bytes);
}

bool isHoldableName(std::string_view part, path::Style style) {
    if (part.empty() || part.size() > LongestName || part == "." || part == "..") {
        return false;
    }
    if (part.find('\0') != std::string_view::npos) {
        return false;
    }
    if (style == path::Style::Posix) {
        return part.find('/') == std::string_view::npos;
    }
    const bool badCharacter = std::any_of(part.begin(), part.end(), [](char c) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
        // control characters.
        return static_cast<unsigned char>(c) < 0x20 ||
               std::string_view(R"(<>:"/\|?*)").find(c) != std::string_view::npos;
    });
    return !badCharacter && part.back() != '.' && part.back() != ' ' && !isWindowsDeviceName(part);
}

EntryName checkEntryName(std::string_view utf8, path::Style style) {
    EntryName name = takeApart(utf8, style);
    if (name.fault != NameFault::None) {
        // Drops the parts found before the fault, so that a refused name never yields half a path.
        name.parts.clear();
    }
    return name;
}

namespace {

EntryName takeApart(std::string_view utf8, path::Style style) {
    EntryName name;
    if (!isValidUtf8(utf8)) {
        name.fault = NameFault::NotUtf8;
        return name;
    }
    // Tested before the single separator, which would otherwise report a network path as Absolute.
    if (utf8.size() >= 2 && isSeparator(utf8[0]) && isSeparator(utf8[1])) {
        name.fault = NameFault::Network;
        return name;
    }
    if (!utf8.empty() && isSeparator(utf8[0])) {
        name.fault = NameFault::Absolute;
        return name;
    }
    // Refused under both styles, and also without a separator after the colon, as in "C:file".
    if (utf8.size() >= 2 && isDriveLetter(utf8[0]) && utf8[1] == ':') {
        name.fault = NameFault::Drive;
        return name;
    }
    std::size_t start = 0;
    // A start equal to the size gives one last empty part, which is dropped: "a/" yields "a", then
    // "". An empty name thus ends with no parts and no fault.
    while (start <= utf8.size()) {
        const auto end =
            static_cast<std::size_t>(std::find_if(utf8.begin() + static_cast<std::ptrdiff_t>(start),
                                                  utf8.end(), isSeparator) -
                                     utf8.begin());
        const std::string_view part = utf8.substr(start, end - start);
        // Refused even where the path would stay inside the folder, as in "a/../b".
        if (part == "..") {
            name.fault = NameFault::Parent;
            return name;
        }
        if (!part.empty() && part != ".") {
            if (!isHoldableName(part, style)) {
                name.fault = NameFault::NotHoldable;
                return name;
            }
            name.parts.emplace_back(part);
        }
        start = end + 1;
    }
    return name;
}

}  // namespace

std::string sameNameKey(std::string_view utf8, path::Style style) {
    if (style == path::Style::Posix) {
        return std::string(utf8);
    }
    std::string key;
    key.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = nextCharacter(utf8, i);
        appendUtf8(key, c == InvalidCharacter ? U'\uFFFD' : lowerCase(c));
    }
    return key;
}

bool NamesTaken::take(const std::vector<std::string>& parts, bool directory) {
    std::string path;
    // Takes every folder on the way as well: {"a", "b"} as a file takes "a" as a folder and "a/b"
    // as a file, so a later file "a" clashes. Paths taken before a clash stay taken.
    for (std::size_t depth = 0; depth < parts.size(); ++depth) {
        path += (depth == 0 ? "" : "/") + parts[depth];
        if (!takeAs(path, depth + 1 < parts.size() || directory)) {
            return false;
        }
    }
    return true;
}

bool NamesTaken::takeAs(const std::string& path, bool directory) {
    const auto [place, added] = m_taken.emplace(sameNameKey(path, m_style), directory);
    // emplace leaves an existing record as it was, so a path keeps its first kind. Only a folder
    // met again as a folder passes.
    return added || (directory && place->second);
}

std::string folderNameFor(std::string_view name) {
    constexpr std::size_t Longest = 64;
    std::string folder;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t start = i;
        const char32_t c = nextCharacter(name, i);
        const bool refused = c == InvalidCharacter || c < 0x20 || c == 0x7F ||
                             std::u32string_view(UR"(<>:"/\|?*)").find(c) != std::u32string::npos;
        const std::string_view character = name.substr(start, i - start);
        const std::size_t size = refused ? 1 : character.size();
        // Checked before appending, with the character's full size: after 63 bytes, a character of
        // two bytes ends the name at 63.
        if (folder.size() + size > Longest) {
            break;
        }
        folder += refused ? std::string_view("_") : character;
    }
    while (!folder.empty() && (folder.back() == '.' || folder.back() == ' ')) {
        // One replacement ends the loop, as "_" may stand last: "a.." becomes "a._".
        folder.back() = '_';
    }
    // A hidden folder is hidden from the player too, and the import folder's
    // names of our own all start with a dot (WorkingNames.h).
    if (!folder.empty() && folder.front() == '.') {
        folder.front() = '_';
    }
    if (folder.empty()) {
        return "shard";
    }
    // Judged by the Windows rules on every system, so that a shard's folder name doesn't depend on
    // where it is imported.
    if (!isHoldableName(folder, path::Style::Windows)) {
        folder += '_';  // a device name
    }
    return folder;
}

}  // namespace corvane::archive
