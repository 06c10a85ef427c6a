/*
 * Streams a text file to a callback line by line; the path overload only opens and closes the file
 * around the stream overload.
 */
#include "storage/HelpFile.h"

#include "platform/DataFileText.h"
#include "storage/LineReader.h"

namespace corvane {

bool readHelpFile(const std::string& path, const std::function<void(std::string)>& addLine) {
    const auto file = os::ReadFile::open(path);
    if (!file) {
        return false;
    }
    readHelpFile(*file, addLine);
    // Closed explicitly, so that a close failure throws before true is returned.
    file->close();
    return true;
}

void readHelpFile(os::ReadFile& file, const std::function<void(std::string)>& addLine) {
    LineReader in(file);
    while (!in.atEnd()) {
        addLine(os::fromDataFileBytes(in.readLine()));
    }
}

}  // namespace corvane
