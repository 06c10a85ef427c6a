/*
 * Reads the status of open files and makes, renames and removes the temporary new files that take
 * the place of others. makeNewFile asks for the DELETE right on each handle, because
 * renameOpenFile and removeOnClose act through that handle and fail without it. isReplacementName
 * recognises the names makeNewFile builds, so that leftovers can be found later; the two have to
 * change together. statusOf and statusOn fill the same fields, but statusOn takes the volume from
 * its caller.
 */
#include "platform/win32/FilesWin32.h"

#include <winternl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/win32/Win32Error.h"

namespace corvane::os::win32 {

namespace {

// The file's index on its volume, as BY_HANDLE_FILE_INFORMATION gives it;
// an information class of the native API, which the Win32 API has no
// cheaper equivalent of.
constexpr int FileInternalInformationClass = 6;

// The attributes of what is no regular file, of which no status is given.
constexpr DWORD NotARegularFile =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

}  // namespace

// On failure `reason` is set and the bytes written so far stay in the file.
bool writeAll(HANDLE file, const char* bytes, std::size_t size, std::string& reason) {
    while (size > 0) {
        DWORD written = 0;
        // At most 1 GiB a call, which fits a DWORD: 2.5 GiB are asked for as 1, 1 and 0.5 GiB. The
        // loop advances by what was written, so a short write goes on from where it stopped.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
        if (!::WriteFile(file, bytes, chunk, &written, nullptr)) {
            reason = lastErrorText();
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

std::optional<FileStatus> statusOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO times{};
    // Two queries, because the first structure has no change time.
    if (!::GetFileInformationByHandle(file, &info) ||
        !::GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times)) {
        return std::nullopt;
    }
    if ((info.dwFileAttributes & NotARegularFile) != 0) {
        return std::nullopt;
    }
    FileStatus status;
    status.size = combine(info.nFileSizeHigh, info.nFileSizeLow);
    status.modified = static_cast<std::int64_t>(
        combine(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
    status.changed = times.ChangeTime.QuadPart;
    status.permissions = info.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
    status.volume = info.dwVolumeSerialNumber;
    status.index = combine(info.nFileIndexHigh, info.nFileIndexLow);
    return status;
}

// `volume` is stored unchecked, so it must be the serial number of the volume that holds the file,
// or the status will not match what statusOf gives for it.
std::optional<FileStatus> statusOn(HANDLE file, std::uint64_t volume) {
    FILE_BASIC_INFO basic{};
    FILE_STANDARD_INFO standard{};
    IO_STATUS_BLOCK io{};
    LARGE_INTEGER index{};
    // The native call returns a status where 0 is success, while the other two return 0 on
    // failure; hence the opposite tests.
    if (!::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) ||
        !::GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard) ||
        ::NtQueryInformationFile(file, &io, &index, sizeof index,
                                 FILE_INFORMATION_CLASS(FileInternalInformationClass)) != 0) {
        return std::nullopt;
    }
    if ((basic.FileAttributes & NotARegularFile) != 0 || standard.Directory) {
        return std::nullopt;
    }
    FileStatus status;
    status.size = std::uint64_t(standard.EndOfFile.QuadPart);
    status.modified = basic.LastWriteTime.QuadPart;
    status.changed = basic.ChangeTime.QuadPart;
    status.permissions = basic.FileAttributes & FILE_ATTRIBUTE_READONLY;
    status.volume = volume;
    status.index = std::uint64_t(index.QuadPart);
    return status;
}

std::optional<std::uint64_t> volumeSerial(const std::string& directory) {
    // An empty `directory` means the current one. A directory can be opened only with
    // FILE_FLAG_BACKUP_SEMANTICS, and asking for no access suffices to read its volume.
    const Handle opened(::CreateFileW(wide(directory.empty() ? "." : directory).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!opened.valid() || !::GetFileInformationByHandle(opened.get(), &info)) {
        return std::nullopt;
    }
    return info.dwVolumeSerialNumber;
}

bool isReplacementName(std::string_view name) {
    constexpr std::string_view Suffix = ".tmp";
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    // At least one digit must stand between prefix and suffix; this also keeps the substr calls
    // below within the name.
    if (name.size() <= ReplacementPrefix.size() + Suffix.size()) {
        return false;
    }
    const std::string_view digits = name.substr(
        ReplacementPrefix.size(), name.size() - ReplacementPrefix.size() - Suffix.size());
    // Only `part` is lowered, so `expected` must be in lower case already and at least as long as
    // `part`.
    const auto sameLetters = [&](std::string_view part, std::string_view expected) {
        for (std::size_t i = 0; i < part.size(); ++i) {
            if (lower(part[i]) != expected[i]) {
                return false;
            }
        }
        return true;
    };
    // 16 hexadecimal digits are the most that a 64-bit number takes.
    if (!sameLetters(name.substr(0, ReplacementPrefix.size()), ReplacementPrefix) ||
        !sameLetters(name.substr(name.size() - Suffix.size()), Suffix) || digits.size() > 16) {
        return false;
    }
    for (const char c : digits) {
        const char l = lower(c);
        if (!((l >= '0' && l <= '9') || (l >= 'a' && l <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::optional<NewFile> makeNewFile(const std::string& directory, DWORD access) {
    // The name is made here rather than by GetTempFileName, which would make
    // and close a placeholder first: one open per new file. The process's id
    // and a counter make it unlikely to be taken; a taken one is passed over.
    static std::atomic<std::uint32_t> counter{0};
    const std::uint64_t process = ::GetCurrentProcessId();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // Room for 16 digits and the terminating zero. The process id fills the upper 32 bits and
        // the counter the lower: process 0x1a2c with counter 3 gives "1a2c00000003".
        char digits[17];
        std::snprintf(digits, sizeof digits, "%llx",
                      static_cast<unsigned long long>((process << 32) | counter++));
        // Joined as it stands, so `directory` must end with a separator.
        std::string path = directory;
        path.append(ReplacementPrefix).append(digits).append(".tmp");
        // CREATE_NEW fails on an existing name instead of opening it, so two makers cannot get the
        // same file. Without sharing, nobody else can open the file until the handle is closed.
        const HANDLE file = ::CreateFileW(wide(path).c_str(), access | DELETE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            return NewFile{Handle(file), std::move(path)};
        }
        // Only a taken name is worth another attempt. For other errors the caller finds the cause
        // in GetLastError.
        if (::GetLastError() != ERROR_FILE_EXISTS) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool renameOpenFile(HANDLE file, const std::string& path, bool replace) {
    // A full path: the one form that every version of the call takes.
    const std::wstring given = wide(path);
    // Asked for its size, the call counts the terminating zero; when it fills the buffer, it does
    // not. For "C:\a.txt" that is 9, then 8, and the second resize drops the extra character.
    const DWORD needed = ::GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    std::wstring target(needed, L'\0');
    target.resize(::GetFullPathNameW(given.c_str(), needed, target.data(), nullptr));
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    // The structure already holds the first character of FileName, so there is room left for a
    // zero after the name.
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = replace ? TRUE : FALSE;
    rename->RootDirectory = nullptr;
    // Counted in bytes, without a terminating zero: 16 for a path of 8 characters.
    rename->FileNameLength = DWORD(nameBytes);
    std::memcpy(rename->FileName, target.data(), nameBytes);
    return ::SetFileInformationByHandle(file, FileRenameInfo, rename, DWORD(buffer.size())) != 0;
}

// The file goes when its last handle is closed, not at this call. A read-only file refuses the
// mark, so that attribute has to be cleared first.
void removeOnClose(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace corvane::os::win32
