/*
 * Builds a desktop entry that starts one shard and writes it into the user's applications
 * directory. writeShardShortcut takes the directory, the program and the data directory from the
 * environment and hands them to writeShortcut, which checks the name before it touches the disk.
 * The text comes from desktopEntryFor, where each Exec argument is quoted first and the finished
 * line is then escaped as a string value. The quoting and escaping helpers accept any bytes, so
 * the name check has to come before them.
 */
#include "platform/posix/ShortcutPosix.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/DataDirectory.h"
#include "platform/FileAccess.h"
#include "platform/IoError.h"
#include "platform/PathRules.h"
#include "platform/Process.h"
#include "platform/Shortcut.h"
#include "platform/ShortcutNames.h"

namespace corvane::os::posix {

namespace fs = std::filesystem;

namespace {

// Characters that make an Exec argument need quotes.
constexpr std::string_view ReservedInExec = " \t\n\"'\\><~|&;$*?#()`";
// Characters that keep a meaning inside quotes and take a backslash there.
constexpr std::string_view EscapedInQuotes = "\"`$\\";

// An encoded byte takes three characters, so 53 of them (159) still fit and 54 are cut. Of the
// usual 255-byte limit on a file name, this leaves 95 for the prefix, the hash and the suffix.
constexpr std::size_t LongestEncodedName = 160;

// Compares ranges because isalnum depends on the locale, and a shard's file name must not change
// with it.
bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The length of the UTF-8 sequence that starts at `i`, or 0 when it is not
// a valid one (overlong forms, surrogates and values past U+10FFFF included).
std::size_t utf8SequenceAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t value = 0;
    // Bytes 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only begin overlong
    // two-byte forms; with 0xF5 and above they reach the last branch.
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before the loop reads past that end.
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        // For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // Two-byte forms need no check, as a lead byte of at least 0xC2 already gives 0x80 or more.
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    return overlong || surrogate || value > 0x10FFFF ? 0 : length;
}

// Stops at one character so that the root "/" stays; "/srv/data//" becomes "/srv/data".
std::string withoutTrailingSeparator(std::string directory) {
    while (directory.size() > 1 && directory.back() == '/') {
        directory.pop_back();
    }
    return directory;
}

}  // namespace

std::string quoteExecArgument(std::string_view argument) {
    // An empty argument is quoted too, since without quotes it would vanish from the line.
    const bool quoted =
        argument.empty() || argument.find_first_of(ReservedInExec) != std::string_view::npos;
    std::string text;
    if (quoted) {
        text += '"';
    }
    for (const char c : argument) {
        if (quoted && EscapedInQuotes.find(c) != std::string_view::npos) {
            text += '\\';
        }
        text += c;
        // A percent sign starts a field code in an Exec line, in or out of quotes, so it is
        // doubled in both cases: 50% $x becomes "50%% \$x", quotes included.
        if (c == '%') {
            text += '%';
        }
    }
    if (quoted) {
        text += '"';
    }
    return text;
}

std::string escapeStringValue(std::string_view value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
            case '\\':
                text += "\\\\";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\t':
                text += "\\t";
                break;
            case '\r':
                text += "\\r";
                break;
            case ' ':
                // A value of a single space is first and last at once and gives one \s.
                text += i == 0 || i + 1 == value.size() ? "\\s" : " ";
                break;
            default:
                text += c;
        }
    }
    return text;
}

bool fitsDesktopEntry(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size();) {
        // Unsigned, so that bytes from 0x80 up are not negative and taken for control characters;
        // they go on to the UTF-8 check.
        const auto c = static_cast<unsigned char>(name[i]);
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) {
            return false;
        }
        const std::size_t length = utf8SequenceAt(name, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string shortcutFileName(std::string_view shardName) {
    std::string encoded;
    for (const char c : shardName) {
        if (isAsciiAlnum(c) || c == '-') {
            encoded += c;
        } else {
            // The underscore is encoded as well, so one in the result always begins an encoded
            // byte and two names cannot meet in the same text.
            encoded += '_' + hexDigits(static_cast<unsigned char>(c), 2);
        }
    }
    if (encoded.size() > LongestEncodedName) {
        // The cut may split an encoded byte; names that agree in the first 160 characters are told
        // apart by the hash of the whole name.
        encoded.resize(LongestEncodedName);
        encoded += '-' + nameHash(shardName);
    }
    return "corvane-" + encoded + ".desktop";
}

// The two escapes undo in reverse order when the entry is read: a $ in the shard's name is \$
// after quoting and \\$ in the Exec line. The Name line takes only the string escape, so a percent
// sign is not doubled there.
std::string desktopEntryFor(std::string_view shardName, const ShortcutTarget& target) {
    std::string exec = quoteExecArgument(target.program);
    if (!target.dataDirectory.empty()) {
        exec += " --data-dir " + quoteExecArgument(target.dataDirectory);
    }
    exec += " --start " + quoteExecArgument(shardName);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           escapeStringValue(shardName) +
           "\n"
           "Comment=Start this shard with Corvane\n"
           "Comment[it]=Avvia questo shard con Corvane\n"
           "Exec=" +
           escapeStringValue(exec) +
           "\n"
           "Icon=corvane\n"
           "Terminal=false\n"
           "Categories=Game;\n";
}

// Both sides are compared with symbolic links resolved, so a link on the path to this executable
// counts as the same program. The first executable file named corvane decides: if it is another
// program, the full path is used even when a later directory holds this one.
std::string programForShortcut(const std::string& executable, std::string_view searchPath) {
    std::error_code error;
    const fs::path self = fs::weakly_canonical(executable, error);
    std::size_t start = 0;
    // The last piece ends at the size, and start then passes it and ends the loop: "/a:/b" gives
    // the pieces 0 to 2 and 3 to 5, then start is 6.
    while (start <= searchPath.size()) {
        const std::size_t end = std::min(searchPath.find(':', start), searchPath.size());
        const std::string_view directory = searchPath.substr(start, end - start);
        start = end + 1;
        // An empty piece of a PATH means the current directory, which differs from one launch to
        // the next.
        if (directory.empty()) {
            continue;
        }
        const fs::path candidate = fs::path(directory) / "corvane";
        const fs::file_status status = fs::status(candidate, error);
        constexpr auto anyExecute =
            fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
        // A candidate that is missing or cannot be examined does not count as a regular file, so
        // the search goes on.
        if (!fs::is_regular_file(status) ||
            (status.permissions() & anyExecute) == fs::perms::none) {
            continue;
        }
        // The first one on the PATH is what the desktop would run.
        return fs::weakly_canonical(candidate, error) == self && !error ? "corvane" : executable;
    }
    return executable;
}

std::string writeShortcut(std::string_view shardName, const ShortcutTarget& target,
                          const std::string& applicationsDirectory) {
    // Checked first, so that a refused name leaves no new directory behind.
    if (!fitsDesktopEntry(shardName)) {
        throw std::invalid_argument("the name is empty, not UTF-8 or holds control characters");
    }
    std::error_code error;
    fs::create_directories(applicationsDirectory, error);
    // A directory that already exists is not an error here.
    if (error) {
        throw IoError("create directory", applicationsDirectory, error.message());
    }
    std::string file =
        path::withTrailingSeparator(applicationsDirectory) + shortcutFileName(shardName);
    const auto writer = ReplacingWriter::open(file);
    writer->write(desktopEntryFor(shardName, target));
    writer->commit();
    return file;
}

}  // namespace corvane::os::posix

namespace corvane::os {

std::string writeShardShortcut(std::string_view shardName, const std::string& dataDirectory) {
    const DataDirectorySources sources = environmentSources(std::nullopt);
    const auto applications = applicationsDirectory(sources);
    if (!applications) {
        throw std::runtime_error("neither XDG_DATA_HOME nor HOME is set");
    }
    // A missing PATH is passed as an empty one, because a string_view cannot be made from null;
    // the search then finds nothing and yields the full path.
    const char* searchPath = std::getenv("PATH");
    const posix::ShortcutTarget target{
        posix::programForShortcut(executablePath(), searchPath ? searchPath : ""),
        isDefaultDataDirectory(dataDirectory, sources)
            ? ""
            : posix::withoutTrailingSeparator(dataDirectory)};
    return posix::writeShortcut(shardName, target, *applications);
}

}  // namespace corvane::os
