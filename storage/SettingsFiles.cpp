#include "storage/SettingsFiles.h"

#include <memory>
#include <string>
#include <string_view>

#include "core/StateHolder.h"
#include "platform/FileAccess.h"
#include "platform/IoError.h"

namespace corvane {

namespace {

std::string settingsPath(std::string_view name) {
    return Form00->BaseDir + std::string(name);
}

// Reads from `file` until `size` bytes are in `buffer` or the file ends;
// returns how many came.
std::size_t readUpTo(os::ReadFile& file, char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const std::size_t read = file.read(buffer + got, size - got);
        if (read == 0) {
            break;
        }
        got += read;
    }
    return got;
}

// Reads one record into `image`, straight over its bytes.
template <class Record>
ConfigFileOutcome readRecord(std::string_view name, Record& image) {
    const std::string path = settingsPath(name);
    const auto file = os::ReadFile::openForUpdate(path);
    if (!file) {
        return ConfigFileOutcome::NotOpened;
    }
    const std::size_t got = readUpTo(*file, reinterpret_cast<char*>(&image), sizeof(Record));
    if (got > 0 && got < sizeof(Record)) {
        throw IoError("read", path, "Read beyond end of file");
    }
    file->close();
    return got == 0 ? ConfigFileOutcome::Empty : ConfigFileOutcome::Read;
}

template <class Record>
std::string_view bytesOf(const Record& image) {
    return {reinterpret_cast<const char*>(&image), sizeof(Record)};
}

template <class Record>
void writeRecord(os::ReplacingWriter& writer, const Record& image) {
    writer.write(bytesOf(image));
    writer.commit();
}

// Whether the file at `path` holds exactly `bytes`, no more and no less; a
// file that cannot be read does not.
bool holdsExactly(const std::string& path, std::string_view bytes) {
    try {
        const auto file = os::ReadFile::open(path);
        if (!file) {
            return false;
        }
        // One byte more than the record shows a longer file.
        std::string found(bytes.size() + 1, '\0');
        const std::size_t got = readUpTo(*file, found.data(), found.size());
        return std::string_view(found.data(), got) == bytes;
    } catch (const IoError&) {
        return false;
    }
}

}  // namespace

void ReadCurrentFile() {
    readRecord(CurrentFileName, Form00->Current);
}

ConfigFileOutcome ReadConfigFile() {
    return readRecord(ConfigFileName, Form00->Config);
}

void WriteConfigFile() {
    writeRecord(*os::ReplacingWriter::open(settingsPath(ConfigFileName)), Form00->Config);
}

void WriteCurrentFile() {
    const std::string path = settingsPath(CurrentFileName);
    // Most runs end with the state they started with: a file that already
    // holds it is left alone, which spares the close a replacement and its
    // flushes to disk.
    if (holdsExactly(path, bytesOf(Form00->Current))) {
        return;
    }
    std::string reason;
    const auto writer = os::ReplacingWriter::tryOpen(path, reason);
    if (writer) {
        writeRecord(*writer, Form00->Current);
    }
}

}  // namespace corvane
