#include "storage/SettingsFiles.h"

#include <memory>
#include <string>

#include "core/StateHolder.h"
#include "platform/FileAccess.h"
#include "platform/IoError.h"

namespace corvane {

namespace {

std::string settingsPath(std::string_view name) {
    return Form00->BaseDir + std::string(name);
}

// Reads one record into `image`, straight over its bytes.
template <class Record>
ConfigFileOutcome readRecord(std::string_view name, Record& image) {
    const std::string path = settingsPath(name);
    const auto file = os::ReadFile::openForUpdate(path);
    if (!file) {
        return ConfigFileOutcome::NotOpened;
    }
    auto* bytes = reinterpret_cast<char*>(&image);
    std::size_t got = 0;
    while (got < sizeof(Record)) {
        const std::size_t read = file->read(bytes + got, sizeof(Record) - got);
        if (read == 0) {
            break;
        }
        got += read;
    }
    if (got > 0 && got < sizeof(Record)) {
        throw IoError("read", path, "Read beyond end of file");
    }
    file->close();
    return got == 0 ? ConfigFileOutcome::Empty : ConfigFileOutcome::Read;
}

template <class Record>
void writeRecord(os::ReplacingWriter& writer, const Record& image) {
    writer.write({reinterpret_cast<const char*>(&image), sizeof(Record)});
    writer.commit();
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
    std::string reason;
    const auto writer = os::ReplacingWriter::tryOpen(settingsPath(CurrentFileName), reason);
    if (writer) {
        writeRecord(*writer, Form00->Current);
    }
}

}  // namespace corvane
