#include "platform/FileAccess.h"

#include <utility>

#include "platform/IoError.h"

// The services that every OS's implementation shares.
namespace corvane::os {

std::unique_ptr<ReadFile> ReadFile::adopt(std::intptr_t handle, std::string name) {
    return std::unique_ptr<ReadFile>(new ReadFile(handle, std::move(name)));
}

std::unique_ptr<ReplacingWriter> ReplacingWriter::open(const std::string& path, InPlace rewrite) {
    std::string reason;
    auto writer = tryOpen(path, reason, rewrite);
    if (!writer) {
        throw IoError("create", path, reason);
    }
    return writer;
}

}  // namespace corvane::os
