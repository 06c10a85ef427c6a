#include "platform/DataFileText.h"

// File names and texts are bytes here, as the data files hold them.
namespace corvane::os {

std::string fromDataFileBytes(std::string bytes) {
    return bytes;
}

std::optional<std::string> toDataFileBytes(std::string_view text) {
    return std::string(text);
}

std::string toDataFileBytesLossy(std::string_view text) {
    return std::string(text);
}

void appendForDataFile(std::string& out, std::string_view text) {
    out += text;
}

std::string dataFileSpelling(const std::string& path) {
    return path;
}

}  // namespace corvane::os
