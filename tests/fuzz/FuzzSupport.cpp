/*
 * Keeps one memfd per MemoryFile and refills it for each input, with a scratch directory and two
 * aborting checks beside it. fill and holds work at absolute offsets, so neither moves the file
 * offset; rewound does, before it hands out the reader. fill relies on m_size from the call before
 * to know when to cut.
 */
#include "fuzz/FuzzSupport.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace corvane::fuzz {

MemoryFile::MemoryFile() : m_descriptor(::memfd_create("corvane-fuzz", MFD_CLOEXEC)) {
    requireDone(m_descriptor >= 0, "create a memory file");
    m_path = "/proc/self/fd/" + std::to_string(m_descriptor);
    const int copy = ::fcntl(m_descriptor, F_DUPFD_CLOEXEC, 0);
    requireDone(copy >= 0, "copy the memory file's descriptor");
    m_reader = os::ReadFile::adopt(copy, m_path);
}

MemoryFile::~MemoryFile() {
    ::close(m_descriptor);
}

os::ReadFile& MemoryFile::rewound() {
    // Seeking m_descriptor moves the reader too, because a duplicated descriptor shares one
    // offset.
    requireDone(::lseek(m_descriptor, 0, SEEK_SET) == 0, "rewind the memory file");
    return *m_reader;
}

void MemoryFile::fill(std::string_view bytes) {
    // pwrite may take only part of the bytes, so each turn goes on at done; empty input skips the
    // loop and is left to the cut below.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::pwrite(m_descriptor, bytes.data() + done, bytes.size() - done,
                                         static_cast<off_t>(done));
        requireDone(written > 0, "fill the memory file");
        done += static_cast<std::size_t>(written);
    }
    // Only a shorter content leaves old bytes behind.
    if (bytes.size() < m_size) {
        requireDone(::ftruncate(m_descriptor, static_cast<off_t>(bytes.size())) == 0,
                    "cut the memory file");
    }
    m_size = bytes.size();
}

bool MemoryFile::holds(std::string_view bytes) const {
    // A memory file gives everything up to its end in one read; a byte more
    // than expected shows a longer file.
    m_readBack.resize(bytes.size() + 1);
    // With 3 bytes expected this asks for 4: a 5-byte file gives 4 and differs, a 2-byte file
    // gives 2 and differs.
    const ssize_t read = ::pread(m_descriptor, m_readBack.data(), m_readBack.size(), 0);
    requireDone(read >= 0, "read the memory file");
    return std::string_view(m_readBack).substr(0, static_cast<std::size_t>(read)) == bytes;
}

const test::TempDir& scratch() {
    static const test::TempDir dir;
    return dir;
}

void require(bool holds, std::string_view what) {
    if (!holds) {
        // A string_view need not end in a null byte, so the length goes along as the precision.
        std::fprintf(stderr, "Property broken: %.*s\n", int(what.size()), what.data());
        std::abort();
    }
}

void requireDone(bool done, std::string_view what) {
    if (!done) {
        std::fprintf(stderr, "Cannot %.*s: %s\n", int(what.size()), what.data(),
                     std::strerror(errno));
        std::abort();
    }
}

}  // namespace corvane::fuzz
