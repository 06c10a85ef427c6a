#include <windows.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/Copy.h"
#include "platform/PathRules.h"
#include "platform/win32/FilesWin32.h"
#include "platform/win32/Win32Error.h"

namespace corvane::os {

using win32::Handle;
using win32::wide;

namespace {

OsResult lastFailure() {
    return {false, lastErrorText()};
}

// How many names (hard links) the file at `path` has; 1 when that cannot be read.
DWORD nameCount(const std::string& path) {
    const Handle file(::CreateFileW(wide(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    return file.valid() && ::GetFileInformationByHandle(file.get(), &info) ? info.nNumberOfLinks
                                                                           : 1;
}

// Copies over the destination itself, for a directory that takes no new
// files, unless the destination has other names that would change with it.
OsResult copyInPlace(const std::string& source, const std::string& destination,
                     CopiedFile* copied) {
    if (nameCount(destination) > 1) {
        return {false, "The destination has other names (hard links) that the copy would change"};
    }
    const auto read = fileStatus(source, Links::Follow);
    if (!::CopyFileW(wide(source).c_str(), wide(destination).c_str(), FALSE)) {
        return lastFailure();
    }
    if (copied != nullptr) {
        const auto written = fileStatus(destination, Links::DoNotFollow);
        if (!read || !written) {
            return {false, "The copy cannot be read back"};
        }
        *copied = {*read, *written};
    }
    return {};
}

// The serial numbers of the volumes that hold the directories a copy reads
// from and writes into, each read once: asking for a file's own costs a
// round trip to the volume's driver (another process under Wine) per file.
// A file is on its directory's volume, unless it is a link to elsewhere:
// such a source is then recorded with another volume than the Start's
// listing gives it, and copied again at the next Start, never skipped.
class Volumes {
public:
    std::uint64_t of(const std::string& directory) {
        const std::lock_guard lock(m_mutex);
        const auto [known, added] = m_serials.try_emplace(directory, 0);
        if (added) {
            known->second = win32::volumeSerial(directory).value_or(0);
        }
        return known->second;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<std::string, std::uint64_t> m_serials;
};

// The source of a copy, open for reading, and what it is.
struct OpenSource {
    Handle handle;
    FileStatus status;
    FILE_BASIC_INFO looks{};  // its times and attributes
};

std::optional<OpenSource> openSource(const std::string& path, Volumes& volumes, OsResult& failure) {
    OpenSource source;
    source.handle.reset(::CreateFileW(wide(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!source.handle.valid()) {
        failure = lastFailure();
        return std::nullopt;
    }
    const auto status = win32::statusOn(source.handle.get(), volumes.of(path::directoryOf(path)));
    if (!status || !::GetFileInformationByHandleEx(source.handle.get(), FileBasicInfo,
                                                   &source.looks, sizeof source.looks)) {
        failure = {false, "The source is not a regular file"};
        return std::nullopt;
    }
    source.status = *status;
    return source;
}

// Copies the first `size` bytes of `in` to `out`; fails when `in` ends before.
OsResult copyBytes(HANDLE in, HANDLE out, std::uint64_t size) {
    constexpr DWORD Chunk = 1 << 20;
    thread_local const std::unique_ptr<char[]> buffer(new char[Chunk]);
    for (std::uint64_t copied = 0; copied < size;) {
        const auto wanted = static_cast<DWORD>(std::min<std::uint64_t>(Chunk, size - copied));
        DWORD got = 0;
        if (!::ReadFile(in, buffer.get(), wanted, &got, nullptr)) {
            return lastFailure();
        }
        if (got == 0) {
            return {false, "The source file shrank while it was copied"};
        }
        DWORD written = 0;
        if (!::WriteFile(out, buffer.get(), got, &written, nullptr) || written != got) {
            return lastFailure();
        }
        copied += got;
    }
    return {};
}

// The attributes that a copy takes from its source, as the system's copy does.
constexpr DWORD CopiedAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                   FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// Gives the new file the source's modification time and attributes; the
// other times stay as the system keeps them.
bool takeLooks(HANDLE file, const FILE_BASIC_INFO& source) {
    FILE_BASIC_INFO looks{};
    looks.LastWriteTime = source.LastWriteTime;
    looks.FileAttributes = source.FileAttributes & CopiedAttributes;
    if (looks.FileAttributes == 0) {
        looks.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    }
    return ::SetFileInformationByHandle(file, FileBasicInfo, &looks, sizeof looks) != 0;
}

// Removes a new file that will not take its name, through its handle.
void discard(HANDLE file) {
    FILE_BASIC_INFO writable{};
    writable.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    ::SetFileInformationByHandle(file, FileBasicInfo, &writable, sizeof writable);
    win32::removeOnClose(file);
}

// Copies as copyFile does; a destination `seenFree` is not replaced. The
// copy is made in a new file of its own name beside the destination, through
// one open of the source and one of the new file, which is then renamed
// through its handle: what the copy read and wrote is read off the two open
// handles rather than by opening the files again.
OsResult copyTo(const std::string& source, const std::string& destination, bool seenFree,
                ReadOnlyDestination readOnly, CopiedFile* copied, Volumes& volumes) {
    OsResult failure;
    std::optional<OpenSource> from = openSource(source, volumes, failure);
    if (!from) {
        return failure;
    }
    // A read-only destination is replaced only when the caller allows it;
    // checked here, since under Wine an administrator could replace it. An
    // allowed one loses the attribute for the copy and gets it back if the
    // copy fails. A name seen free has no attributes to look at.
    const bool wasReadOnly = !seenFree && win32::isReadOnly(destination);
    if (wasReadOnly) {
        if (readOnly == ReadOnlyDestination::Refuse) {
            return {false, errorText(ERROR_ACCESS_DENIED)};
        }
        win32::setReadOnly(destination, false);
    }
    const auto restoreReadOnly = [&](const OsResult& outcome) {
        if (!outcome && wasReadOnly) {
            win32::setReadOnly(destination, true);
        }
        return outcome;
    };
    auto made = win32::makeNewFile(path::withTrailingSeparator(path::directoryOf(destination)),
                                   GENERIC_WRITE | FILE_WRITE_ATTRIBUTES | FILE_READ_ATTRIBUTES);
    if (!made) {
        const DWORD error = ::GetLastError();
        const bool exists = win32::attributesOf(destination) != INVALID_FILE_ATTRIBUTES;
        if (seenFree || !exists || error != ERROR_ACCESS_DENIED) {
            return restoreReadOnly({false, errorText(error)});
        }
        from.reset();
        return restoreReadOnly(copyInPlace(source, destination, copied));
    }
    const HANDLE to = made->handle.get();
    OsResult result = copyBytes(from->handle.get(), to, from->status.size);
    if (result && !takeLooks(to, from->looks)) {
        result = lastFailure();
    }
    std::optional<FileStatus> written;
    if (result && copied != nullptr &&
        !(written = win32::statusOn(to, volumes.of(path::directoryOf(destination))))) {
        result = lastFailure();
    }
    if (result && !win32::renameOpenFile(to, destination, !seenFree)) {
        result = lastFailure();
    }
    if (!result) {
        discard(to);
        return restoreReadOnly(result);
    }
    if (copied != nullptr) {
        *copied = {from->status, *written};
    }
    return {};
}

}  // namespace

OsResult copyFile(const std::string& source, const std::string& destination,
                  ReadOnlyDestination readOnly, CopiedFile* copied) {
    Volumes volumes;
    return copyTo(source, destination, false, readOnly, copied, volumes);
}

struct CopyInto::Directories {
    Volumes volumes;
};

CopyInto::CopyInto(std::string directory)
    : m_directory(std::move(directory)), m_directories(std::make_unique<Directories>()) {}

CopyInto::~CopyInto() = default;

OsResult CopyInto::copy(const std::string& source, const std::string& name, bool seenFree,
                        ReadOnlyDestination readOnly, CopiedFile* copied) const {
    return copyTo(source, m_directory + name, seenFree, readOnly, copied, m_directories->volumes);
}

}  // namespace corvane::os
