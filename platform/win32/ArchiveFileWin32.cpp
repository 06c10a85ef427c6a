#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/ArchiveFile.h"
#include "platform/win32/FilesWin32.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Error.h"

namespace corvane::os {

namespace {

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

OsResult lastFailure() {
    return {false, lastErrorText()};
}

// 100-nanosecond ticks from 1601 to 1970.
constexpr std::int64_t UnixEpochTicks = 116444736000000000;

}  // namespace

std::unique_ptr<SeekableFile> SeekableFile::open(const std::string& path, std::string& reason) {
    // Writing is not shared: the open fails while another handle has the file open for writing,
    // and none can be opened so while this one lasts, so the size taken below stays true.
    const HANDLE file = ::CreateFileW(win32::wide(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason = lastErrorText();
        return nullptr;
    }
    LARGE_INTEGER size{};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &size)) {
        // A fixed text, since a pipe or device is refused for its type, without a system error to
        // quote.
        reason = "Not a regular file";
        ::CloseHandle(file);
        return nullptr;
    }
    return std::unique_ptr<SeekableFile>(new SeekableFile(
        reinterpret_cast<std::intptr_t>(file), static_cast<std::uint64_t>(size.QuadPart)));
}

SeekableFile::~SeekableFile() {
    ::CloseHandle(handleOf(m_handle));
}

std::int64_t SeekableFile::read(void* buffer, std::size_t size) {
    DWORD got = 0;
    // ReadFile takes a 32-bit count, so a larger request is cut to 1 GiB and the caller may get
    // less than it asked for before the end of the file. A result of 0 means the end.
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
    if (!::ReadFile(handleOf(m_handle), buffer, wanted, &got, nullptr)) {
        return -1;
    }
    return got;
}

std::int64_t SeekableFile::seek(std::int64_t offset, int whence) {
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    LARGE_INTEGER position{};
    // The values are those of SEEK_SET, SEEK_CUR and SEEK_END; anything but 0 and 1 counts from
    // the end.
    const DWORD method = whence == 0 ? FILE_BEGIN : whence == 1 ? FILE_CURRENT : FILE_END;
    if (!::SetFilePointerEx(handleOf(m_handle), distance, &position, method)) {
        return -1;
    }
    return position.QuadPart;
}

std::unique_ptr<NewFile> NewFile::create(const std::string& path, bool /*executable*/,
                                         std::string& reason) {
    // CREATE_NEW fails when the name is taken, so an existing file is never overwritten, and the
    // share mode of 0 keeps others from opening the file until it is closed.
    const HANDLE file = ::CreateFileW(win32::wide(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason = lastErrorText();
        return nullptr;
    }
    return std::unique_ptr<NewFile>(new NewFile(reinterpret_cast<std::intptr_t>(file)));
}

NewFile::~NewFile() {
    if (m_handle != 0) {
        ::CloseHandle(handleOf(m_handle));
    }
}

bool NewFile::write(const char* bytes, std::size_t size, std::string& reason) {
    m_endsInHole = m_endsInHole && size == 0;
    return win32::writeAll(handleOf(m_handle), bytes, size, reason);
}

bool NewFile::skip(std::uint64_t size, std::string& reason) {
    const HANDLE file = handleOf(m_handle);
    if (!m_madeSparse) {
        // Without the flag, NTFS fills what is skipped with zeros on disk; a
        // file system without sparse files (FAT) refuses it and does so too.
        m_madeSparse = true;
        DWORD returned = 0;
        ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    }
    LARGE_INTEGER distance{};
    distance.QuadPart = static_cast<LONGLONG>(size);
    if (!::SetFilePointerEx(file, distance, nullptr, FILE_CURRENT)) {
        reason = lastErrorText();
        return false;
    }
    m_endsInHole = m_endsInHole || size > 0;
    return true;
}

OsResult NewFile::close(std::optional<UnixTime> modified) {
    const HANDLE file = handleOf(m_handle);
    m_handle = 0;
    if (m_endsInHole && !::SetEndOfFile(file)) {
        OsResult extended = lastFailure();
        ::CloseHandle(file);
        return extended;
    }
    OsResult timeResult;
    const std::int64_t ticks =
        modified ? modified->seconds * 10'000'000 + modified->nanoseconds / 100 + UnixEpochTicks
                 : 0;
    if (ticks > 0) {  // a time before 1601 cannot be set
        FILETIME time{};
        time.dwLowDateTime = static_cast<DWORD>(ticks & 0xffffffff);
        time.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
        if (!::SetFileTime(file, nullptr, nullptr, &time)) {
            timeResult = lastFailure();
        }
    }
    if (!::CloseHandle(file)) {
        return lastFailure();
    }
    return timeResult;
}

UnixTime unixTimeOf(std::int64_t modified) {
    constexpr std::int64_t PerSecond = 10'000'000;
    const std::int64_t sinceEpoch = modified - UnixEpochTicks;
    std::int64_t seconds = sinceEpoch / PerSecond;
    std::int64_t ticks = sinceEpoch % PerSecond;
    // Division rounds toward zero, but the nanoseconds must not be negative: one tick before 1970
    // gives 0 seconds and -1 tick, which becomes -1 second and 999,999,900 nanoseconds.
    if (ticks < 0) {
        --seconds;
        ticks += PerSecond;
    }
    return {seconds, static_cast<std::int32_t>(ticks * 100)};
}

bool isExecutable(const FileStatus& /*status*/) {
    return false;
}

OsResult setExecutable(const std::string& /*path*/, bool /*executable*/) {
    return {};
}

// The flags also leave out MOVEFILE_COPY_ALLOWED, so a move to another volume fails instead of
// turning into a copy.
OsResult renameDirectory(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING, an existing `to` is refused.
    if (!::MoveFileExW(win32::wide(from).c_str(), win32::wide(to).c_str(), 0)) {
        return lastFailure();
    }
    return {};
}

// An empty optional, unlike a failed result, says that no exchange was tried.
std::optional<OsResult> exchangeDirectories(const std::string& /*a*/, const std::string& /*b*/) {
    return std::nullopt;
}

OsResult removeTree(const std::string& path) {
    std::error_code error;
    // The path is built from wide text because a narrow string would be read in the system's code
    // page. A path that does not exist counts as removed.
    std::filesystem::remove_all(std::filesystem::path(win32::wide(path)), error);
    if (error) {
        return {false, error.message()};
    }
    return {};
}

Utf8ArchiveNames::Utf8ArchiveNames() = default;
Utf8ArchiveNames::~Utf8ArchiveNames() = default;

}  // namespace corvane::os
