#include "storage/HelpFile.h"

#include "platform/Os.h"
#include "storage/LineReader.h"

namespace corvane {

bool readHelpFile(const std::string& path, const std::function<void(std::string)>& addLine) {
    const auto file = os::ReadFile::open(path);
    if (!file) {
        return false;
    }
    LineReader in(*file);
    while (!in.atEnd()) {
        addLine(in.readLine());
    }
    file->close();
    return true;
}

}  // namespace corvane
