#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileStatus.h"
#include "platform/win32/WideText.h"

// File helpers that the Win32 services share.
namespace corvane::os::win32 {

// Writes all of `bytes` to `file`; false with `reason` when a write fails.
bool writeAll(HANDLE file, const char* bytes, std::size_t size, std::string& reason);

// Closes a handle when it goes.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
    ~Handle() { reset(); }
    Handle(Handle&& other) noexcept : m_handle(other.release()) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
    HANDLE release() {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle;
    }
    void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        if (valid()) {
            ::CloseHandle(m_handle);
        }
        m_handle = handle;
    }

private:
    HANDLE m_handle;
};

inline DWORD attributesOf(const std::string& path) {
    return ::GetFileAttributesW(wide(path).c_str());
}

inline bool isReadOnly(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

inline void setReadOnly(const std::string& path, bool readOnly) {
    const DWORD attributes = attributesOf(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        ::SetFileAttributesW(wide(path).c_str(), readOnly ? attributes | FILE_ATTRIBUTE_READONLY
                                                          : attributes & ~FILE_ATTRIBUTE_READONLY);
    }
}

inline std::uint64_t combine(DWORD high, DWORD low) {
    return (std::uint64_t(high) << 32) | low;
}

// The status of the open file `file` as fileStatus gives it; nothing for a
// directory, a device or a reparse point.
std::optional<FileStatus> statusOf(HANDLE file);

// The same for a file on the volume whose serial number is `volume`, read
// without asking the volume's driver (a round trip to another process under
// Wine): the times, attributes, size and the file's index only.
std::optional<FileStatus> statusOn(HANDLE file, std::uint64_t volume);

// The serial number of the volume that holds `directory` (empty: the
// current one), as statuses carry it; nothing when it cannot be read.
std::optional<std::uint64_t> volumeSerial(const std::string& directory);

// The prefix of the new files made beside a file that is being replaced or
// copied: "czm", up to sixteen hexadecimal digits and ".tmp". Older versions
// made them with GetTempFileNameA, with four digits.
inline constexpr std::string_view ReplacementPrefix = "czm";

// Whether `name` is one of those new files' names.
bool isReplacementName(std::string_view name);

// A new file, made for writing beside the files of `directory` (ends with a
// separator; empty for the current one) under a name of its own that no
// entry holds, and its path.
struct NewFile {
    Handle handle;
    std::string path;
};

// Makes that file with `access` (DELETE is added, so that it can be renamed
// or discarded through its handle). Nothing, with the system's error code
// left, when the directory takes no new file.
std::optional<NewFile> makeNewFile(const std::string& directory, DWORD access);

// Gives the open file `file` the name `path`, replacing a file there when
// `replace` says so; false with the system's error left.
bool renameOpenFile(HANDLE file, const std::string& path, bool replace);

// Removes the open file `file` when its handle closes.
void removeOnClose(HANDLE file);

// Deletes a new file that was not put in place, also when the copy gave it
// the read-only attribute.
inline void discardNewFile(const std::string& path) {
    const std::wstring name = wide(path);
    ::SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(name.c_str());
}

}  // namespace corvane::os::win32
