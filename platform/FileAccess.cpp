/*
 * Builds whole-file helpers and the throwing form of ReplacingWriter::tryOpen on each system's own
 * open and read. A failed ReadFile::open gives null, while a failed read throws IoError: readAll
 * lets that out, sameContents turns it into false.
 */
#include "platform/FileAccess.h"

#include <algorithm>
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

std::string readAll(const std::string& path) {
    const auto file = ReadFile::open(path);
    if (!file) {
        return {};
    }
    std::string bytes;
    char buffer[65536];
    while (const std::size_t count = file->read(buffer, sizeof buffer)) {
        bytes.append(buffer, count);
    }
    file->close();
    return bytes;
}

bool sameContents(const std::string& a, const std::string& b) {
    const auto first = ReadFile::open(a);
    const auto second = ReadFile::open(b);
    if (!first || !second) {
        return false;
    }
    try {
        char one[65536];
        char other[sizeof one];
        for (;;) {
            const std::size_t count = first->read(one, sizeof one);
            std::size_t got = 0;
            // A read may return fewer bytes than asked, so the second file is read until it fills
            // the first's block: with 40000 of 65536 bytes there, 25536 more are requested. A 0
            // before that means it is shorter.
            while (got < count) {
                const std::size_t more = second->read(other + got, count - got);
                if (more == 0) {
                    return false;
                }
                got += more;
            }
            if (count == 0) {
                // The first file has ended, so the two match only if the second has no byte left;
                // two empty files are equal.
                return second->read(other, 1) == 0;
            }
            if (!std::equal(one, one + count, other)) {
                return false;
            }
        }
    } catch (const IoError&) {
        return false;
    }
}

}  // namespace corvane::os
