#include <windows.h>

#include "platform/FileStatus.h"
#include "platform/PathRules.h"

namespace corvane::os {

namespace {

std::uint64_t combine(DWORD high, DWORD low) {
    return (std::uint64_t(high) << 32) | low;
}

}  // namespace

std::optional<FileStatus> fileStatus(const std::string& path, Links links) {
    // No access asked: the status can be read even of a file that is open elsewhere.
    const DWORD flags =
        FILE_FLAG_BACKUP_SEMANTICS | (links == Links::Follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    const HANDLE file =
        ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO times{};
    const bool read = ::GetFileInformationByHandle(file, &info);
    const bool timesRead =
        ::GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times);
    ::CloseHandle(file);
    const DWORD special =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    if (!read || (info.dwFileAttributes & special) != 0) {
        return std::nullopt;
    }
    FileStatus status;
    status.size = combine(info.nFileSizeHigh, info.nFileSizeLow);
    status.modified = static_cast<std::int64_t>(
        combine(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
    status.changed = timesRead ? times.ChangeTime.QuadPart : 0;
    status.permissions = info.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
    status.volume = info.dwVolumeSerialNumber;
    status.index = combine(info.nFileIndexHigh, info.nFileIndexLow);
    return status;
}

std::vector<std::optional<FileStatus>> fileStatuses(const std::string& directory,
                                                    const std::vector<std::string>& names,
                                                    Links links) {
    const std::string prefix = path::withTrailingSeparator(directory);
    std::vector<std::optional<FileStatus>> statuses;
    statuses.reserve(names.size());
    for (const std::string& name : names) {
        statuses.push_back(fileStatus(prefix + name, links));
    }
    return statuses;
}

}  // namespace corvane::os
