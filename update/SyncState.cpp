#include "update/SyncState.h"

#include <charconv>
#include <sstream>

#include "platform/FileAccess.h"

namespace corvane::update {

namespace {

constexpr std::string_view Header = "Corvane update state 1";

std::uint64_t numberOf(const std::string& text) {
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() ? number : 0;
}

// A validator as a line can hold it: none when it would break its line.
std::string oneLine(const std::string& text) {
    return text.find_first_of("\r\n") == std::string::npos ? text : std::string();
}

}  // namespace

SyncState readSyncState(const std::string& file) {
    SyncState state;
    std::istringstream lines(os::readAll(file));
    std::string line;
    if (!std::getline(lines, line) || line != Header) {
        return state;
    }
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
        if (key == "accepted") {
            state.accepted = numberOf(value);
        } else if (key == "installed") {
            state.installed = numberOf(value);
        } else if (key == "manifest-etag") {
            state.manifestEtag = value;
        } else if (key == "manifest-modified") {
            state.manifestModified = value;
        }
    }
    return state;
}

void writeSyncState(const std::string& file, const SyncState& state) {
    const auto writer = os::ReplacingWriter::open(file, os::ReplacingWriter::InPlace::Never);
    writer->write(std::string(Header) + "\naccepted=" + std::to_string(state.accepted) +
                  "\ninstalled=" + std::to_string(state.installed) +
                  "\nmanifest-etag=" + oneLine(state.manifestEtag) +
                  "\nmanifest-modified=" + oneLine(state.manifestModified) + "\n");
    writer->commit();
}

}  // namespace corvane::update
