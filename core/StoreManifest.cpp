#include "core/StoreManifest.h"

#include <charconv>
#include <unordered_set>

#include "platform/DataFileText.h"
#include "platform/IoError.h"
#include "platform/PathRules.h"

namespace corvane {

namespace {

constexpr std::string_view HeaderPrefix = "Corvane originals ";
// Longer texts than these are no names or paths of a real file system.
constexpr std::size_t MaxNameSize = 4096;
constexpr std::size_t MaxPathSize = 65536;

struct Damaged {
    const char* what;
};

// Reads the manifest's fields from left to right; a field that is not there
// as expected throws Damaged.
class Fields {
public:
    explicit Fields(std::string_view bytes) : m_rest(bytes) {}

    bool atEnd() const { return m_rest.empty(); }
    char peek() const { return m_rest.empty() ? '\0' : m_rest.front(); }

    void expect(char c, const char* what) {
        if (m_rest.empty() || m_rest.front() != c) {
            throw Damaged{what};
        }
        m_rest.remove_prefix(1);
    }

    template <typename Number>
    Number number(const char* what) {
        Number value{};
        const auto [end, error] =
            std::from_chars(m_rest.data(), m_rest.data() + m_rest.size(), value);
        if (error != std::errc() || end == m_rest.data()) {
            throw Damaged{what};
        }
        m_rest.remove_prefix(static_cast<std::size_t>(end - m_rest.data()));
        return value;
    }

    // A text stored as its length, a space and its bytes, so that it may
    // hold any byte.
    std::string text(std::size_t limit, const char* what) {
        const auto length = number<std::size_t>(what);
        expect(' ', what);
        if (length > limit || length > m_rest.size()) {
            throw Damaged{what};
        }
        std::string value(m_rest.substr(0, length));
        m_rest.remove_prefix(length);
        return os::fromDataFileBytes(std::move(value));
    }

    std::string_view line(const char* what) {
        const std::size_t end = m_rest.find('\n');
        if (end == std::string_view::npos) {
            throw Damaged{what};
        }
        const std::string_view line = m_rest.substr(0, end);
        m_rest.remove_prefix(end + 1);
        return line;
    }

private:
    std::string_view m_rest;
};

os::FileStatus readStatus(Fields& fields, bool withChangeTime, bool withIdentity) {
    os::FileStatus status;
    fields.expect(' ', "a file status");
    status.size = fields.number<std::uint64_t>("a size");
    fields.expect(' ', "a file status");
    status.modified = fields.number<std::int64_t>("a modification time");
    if (withChangeTime) {
        fields.expect(' ', "a file status");
        status.changed = fields.number<std::int64_t>("a change time");
    }
    fields.expect(' ', "a file status");
    status.permissions = fields.number<unsigned>("permissions");
    if (withIdentity) {
        fields.expect(' ', "a file status");
        status.volume = fields.number<std::uint64_t>("a file identity");
        fields.expect(' ', "a file status");
        status.index = fields.number<std::uint64_t>("a file identity");
    }
    return status;
}

// " SIZE MODIFIED": what the first version recorded of a written file, and
// what the current one records of a kept original.
os::FileStatus readSizeAndTime(Fields& fields) {
    os::FileStatus status;
    fields.expect(' ', "a file status");
    status.size = fields.number<std::uint64_t>("a size");
    fields.expect(' ', "a file status");
    status.modified = fields.number<std::int64_t>("a modification time");
    return status;
}

// Appends `value` in decimal, without the string that std::to_string would
// allocate for a time in nanoseconds.
template <typename Number>
void writeNumber(std::string& out, Number value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void writeStatus(std::string& out, const os::FileStatus& status, bool withChangeTime,
                 bool withIdentity) {
    out += ' ';
    writeNumber(out, status.size);
    out += ' ';
    writeNumber(out, status.modified);
    if (withChangeTime) {
        out += ' ';
        writeNumber(out, status.changed);
    }
    out += ' ';
    writeNumber(out, status.permissions);
    if (withIdentity) {
        out += ' ';
        writeNumber(out, status.volume);
        out += ' ';
        writeNumber(out, status.index);
    }
}

// Texts are kept as the data files keep theirs, so that a store made before
// the program's texts were UTF-8 on Windows reads the same.
void writeText(std::string& out, std::string_view text) {
    const std::string bytes = os::toDataFileBytesLossy(text);
    writeNumber(out, bytes.size());
    out += ' ';
    out += bytes;
}

// An entry of the first version: "K|A SIZE MODIFIED LENGTH NAME\n".
StoreEntry readFirstVersionEntry(Fields& fields) {
    StoreEntry entry;
    const char kind = fields.peek();
    fields.expect(kind == 'K' ? 'K' : 'A', "an entry's kind");
    entry.keptOriginal = kind == 'K';
    entry.written = readSizeAndTime(fields);
    entry.sizeAndTimeOnly = true;
    fields.expect(' ', "an entry");
    entry.name = fields.text(MaxNameSize, "a name");
    fields.expect('\n', "an entry's end");
    return entry;
}

// An entry of the second or current version: "K|A LENGTH NAME", then the
// groups that it has, each after a letter ("W" written, "T" written as the
// first version recorded it, "S" source, "P" pending, and from the third
// version "O" the kept original's size and time), and a line end.
StoreEntry readEntry(Fields& fields, int version) {
    StoreEntry entry;
    const char kind = fields.peek();
    fields.expect(kind == 'K' ? 'K' : 'A', "an entry's kind");
    entry.keptOriginal = kind == 'K';
    fields.expect(' ', "an entry");
    entry.name = fields.text(MaxNameSize, "a name");
    while (fields.peek() == ' ') {
        fields.expect(' ', "an entry");
        const char group = fields.peek();
        fields.expect(group, "an entry's group");
        if (group == 'W' && !entry.written) {
            entry.written = readStatus(fields, false, true);
        } else if (group == 'T' && !entry.written) {
            entry.written = readSizeAndTime(fields);
            entry.sizeAndTimeOnly = true;
        } else if (group == 'S' && !entry.source) {
            entry.source = readStatus(fields, true, true);
            fields.expect(' ', "a source");
            entry.sourcePath = fields.text(MaxPathSize, "a source's path");
        } else if (group == 'P' && !entry.pending) {
            entry.pending = readStatus(fields, false, false);
        } else if (group == 'O' && version >= 3 && entry.keptOriginal && !entry.original) {
            entry.original = readSizeAndTime(fields);
        } else {
            throw Damaged{"an unknown or repeated group"};
        }
    }
    fields.expect('\n', "an entry's end");
    return entry;
}

}  // namespace

Manifest parseManifest(std::string_view bytes, const std::string& path) {
    Manifest manifest;
    try {
        Fields fields(bytes);
        const std::string_view header = fields.line("the header");
        if (header == std::string(HeaderPrefix) + "1") {
            manifest.version = 1;
        } else if (header == std::string(HeaderPrefix) + "2") {
            manifest.version = 2;
        } else if (header != std::string(HeaderPrefix) + "3") {
            throw Damaged{"the header"};
        }
        manifest.gameDirectory = fields.text(MaxPathSize, "the game directory");
        fields.expect('\n', "the game directory's end");
        std::unordered_set<std::string> names;
        while (!fields.atEnd()) {
            StoreEntry entry = manifest.version == 1 ? readFirstVersionEntry(fields)
                                                     : readEntry(fields, manifest.version);
            if (!path::isBareFileName(entry.name)) {
                throw Damaged{"a name that is not a bare file name"};
            }
            if (!names.insert(entry.name).second) {
                throw Damaged{"a name recorded twice"};
            }
            manifest.entries.push_back(std::move(entry));
        }
    } catch (const Damaged& damaged) {
        throw IoError("read", path, std::string("The manifest is damaged: ") + damaged.what);
    }
    return manifest;
}

std::string formatManifest(const Manifest& manifest) {
    std::string out(HeaderPrefix);
    out += "3\n";
    writeText(out, manifest.gameDirectory);
    out += '\n';
    for (const StoreEntry& entry : manifest.entries) {
        out += entry.keptOriginal ? 'K' : 'A';
        out += ' ';
        writeText(out, entry.name);
        if (entry.written && entry.sizeAndTimeOnly) {
            out += " T ";
            writeNumber(out, entry.written->size);
            out += ' ';
            writeNumber(out, entry.written->modified);
        } else if (entry.written) {
            out += " W";
            writeStatus(out, *entry.written, false, true);
        }
        if (entry.source && entry.written && !entry.sizeAndTimeOnly) {
            out += " S";
            writeStatus(out, *entry.source, true, true);
            out += ' ';
            writeText(out, entry.sourcePath);
        }
        if (entry.pending) {
            out += " P";
            writeStatus(out, *entry.pending, false, false);
        }
        if (entry.original && entry.keptOriginal) {
            out += " O ";
            writeNumber(out, entry.original->size);
            out += ' ';
            writeNumber(out, entry.original->modified);
        }
        out += '\n';
    }
    return out;
}

}  // namespace corvane
