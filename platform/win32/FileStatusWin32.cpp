#include <windows.h>

#include <algorithm>
#include <unordered_map>

#include "platform/FileStatus.h"
#include "platform/PathRules.h"
#include "platform/win32/FilesWin32.h"

namespace corvane::os {

using win32::Handle;
using win32::wide;

namespace {

Handle openForStatus(const std::string& path, Links links) {
    // No access asked: the status can be read even of a file that is open elsewhere.
    const DWORD flags =
        FILE_FLAG_BACKUP_SEMANTICS | (links == Links::Follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    return Handle(::CreateFileW(wide(path).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, flags, nullptr));
}

// A name as the file system compares names: letter case ignored.
std::wstring comparable(std::wstring_view name) {
    std::wstring upper(name.size(), L'\0');
    const int length =
        ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.data(), int(name.size()),
                        upper.data(), int(upper.size()), nullptr, nullptr, 0);
    upper.resize(std::size_t(std::max(length, 0)));
    return upper;
}

// Whether the system would open `name` as another name than it reads: with
// a trailing dot or blank (which it drops), a separator, a stream or a
// wildcard. Such a name is looked up on its own.
bool isPlainName(std::string_view name) {
    return !name.empty() && name.back() != '.' && name.back() != ' ' &&
           name.find_first_of("\\/:*?\"<>|") == std::string_view::npos;
}

// What a directory's listing tells of one entry.
struct ListedEntry {
    FileStatus status;
    DWORD attributes = 0;
};

// The entries of one directory, each with its status, read through one open
// handle a buffer at a time rather than a file at a time.
class DirectoryStatuses {
public:
    // False when the directory cannot be opened or read to its end.
    bool read(const std::string& directory) {
        const Handle handle(
            ::CreateFileW(wide(directory.empty() ? "." : directory).c_str(), FILE_LIST_DIRECTORY,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION self{};
        if (!handle.valid() || !::GetFileInformationByHandle(handle.get(), &self)) {
            return false;
        }
        alignas(LARGE_INTEGER) static thread_local char buffer[64 * 1024];
        FILE_INFO_BY_HANDLE_CLASS next = FileIdBothDirectoryRestartInfo;
        while (::GetFileInformationByHandleEx(handle.get(), next, buffer, sizeof buffer)) {
            next = FileIdBothDirectoryInfo;
            for (std::size_t offset = 0;;) {
                const auto& entry =
                    *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer + offset);
                add(entry, self.dwVolumeSerialNumber);
                if (entry.NextEntryOffset == 0) {
                    break;
                }
                offset += entry.NextEntryOffset;
            }
        }
        return ::GetLastError() == ERROR_NO_MORE_FILES;
    }

    const ListedEntry* find(std::string_view name) const {
        const auto found = m_entries.find(comparable(wide(name)));
        return found == m_entries.end() ? nullptr : &found->second;
    }

private:
    void add(const FILE_ID_BOTH_DIR_INFO& entry, DWORD volume) {
        ListedEntry listed;
        listed.attributes = entry.FileAttributes;
        listed.status.size = std::uint64_t(entry.EndOfFile.QuadPart);
        listed.status.modified = entry.LastWriteTime.QuadPart;
        listed.status.changed = entry.ChangeTime.QuadPart;
        listed.status.permissions = entry.FileAttributes & FILE_ATTRIBUTE_READONLY;
        listed.status.volume = volume;
        listed.status.index = std::uint64_t(entry.FileId.QuadPart);
        const std::wstring_view name(entry.FileName, entry.FileNameLength / sizeof(wchar_t));
        const std::wstring_view shortName(entry.ShortName, entry.ShortNameLength / sizeof(wchar_t));
        if (!shortName.empty()) {
            m_entries.emplace(comparable(shortName), listed);
        }
        m_entries.emplace(comparable(name), listed);
    }

    std::unordered_map<std::wstring, ListedEntry> m_entries;
};

// Below this many names in one directory, each file's own status is cheaper
// than reading the whole directory.
constexpr std::size_t FewestNamesForListing = 4;

}  // namespace

std::optional<FileStatus> fileStatus(const std::string& path, Links links) {
    const Handle file = openForStatus(path, links);
    return file.valid() ? win32::statusOf(file.get()) : std::nullopt;
}

std::vector<std::optional<FileStatus>> fileStatuses(const std::string& directory,
                                                    const std::vector<std::string>& names,
                                                    Links links) {
    std::vector<std::optional<FileStatus>> statuses(names.size());
    // The names by the directory that holds them, each directory read once.
    const std::string prefix = path::withTrailingSeparator(directory);
    std::unordered_map<std::string, std::vector<std::size_t>> byDirectory;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view name = path::fileNamePart(names[i]);
        const std::string held = directory.empty() && name.size() < names[i].size()
                                     ? names[i].substr(0, names[i].size() - name.size())
                                     : prefix;
        byDirectory[held].push_back(i);
    }
    for (const auto& [held, indexes] : byDirectory) {
        DirectoryStatuses listing;
        const bool listable = held.empty() || held.back() == '\\' || held.back() == '/';
        const bool listed =
            listable && indexes.size() >= FewestNamesForListing && listing.read(held);
        for (const std::size_t i : indexes) {
            const std::string_view name = path::fileNamePart(names[i]);
            const std::string fullPath = directory.empty() ? names[i] : prefix + names[i];
            if (!listed || !isPlainName(name)) {
                statuses[i] = fileStatus(fullPath, links);
            } else if (const ListedEntry* entry = listing.find(name)) {
                constexpr DWORD Special = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
                if ((entry->attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
                    // A link: the listing cannot tell what it leads to.
                    statuses[i] =
                        links == Links::Follow ? fileStatus(fullPath, links) : std::nullopt;
                } else if ((entry->attributes & Special) == 0) {
                    statuses[i] = entry->status;
                }
            }
        }
    }
    return statuses;
}

}  // namespace corvane::os
