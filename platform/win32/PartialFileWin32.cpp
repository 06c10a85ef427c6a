#include <windows.h>

#include "platform/PartialFile.h"
#include "platform/win32/FilesWin32.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Error.h"

namespace corvane::os {

namespace {

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

std::unique_ptr<PartialFile> PartialFile::open(const std::string& path, std::string& reason) {
    // A link is opened as itself, and then refused as no regular file.
    const HANDLE file =
        ::CreateFileW(win32::wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason = lastErrorText();
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    LARGE_INTEGER size{};
    LARGE_INTEGER end{};
    if (::GetFileType(file) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(file, &information) ||
        (information.dwFileAttributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
        !::GetFileSizeEx(file, &size) || !::SetFilePointerEx(file, {}, &end, FILE_END)) {
        reason = "Not a regular file";
        ::CloseHandle(file);
        return nullptr;
    }
    return std::unique_ptr<PartialFile>(new PartialFile(reinterpret_cast<std::intptr_t>(file),
                                                        static_cast<std::uint64_t>(size.QuadPart)));
}

PartialFile::~PartialFile() {
    if (m_handle != 0) {
        ::CloseHandle(handleOf(m_handle));
    }
}

bool PartialFile::write(const char* bytes, std::size_t size, std::string& reason) {
    if (!win32::writeAll(handleOf(m_handle), bytes, size, reason)) {
        return false;
    }
    m_size += size;
    return true;
}

bool PartialFile::truncate(std::string& reason) {
    if (!::SetFilePointerEx(handleOf(m_handle), {}, nullptr, FILE_BEGIN) ||
        !::SetEndOfFile(handleOf(m_handle))) {
        reason = lastErrorText();
        return false;
    }
    m_size = 0;
    return true;
}

OsResult PartialFile::close() {
    const HANDLE file = handleOf(m_handle);
    m_handle = 0;
    if (!::CloseHandle(file)) {
        return {false, lastErrorText()};
    }
    return {};
}

}  // namespace corvane::os
