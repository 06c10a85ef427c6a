/*
 * Opens, reads, replaces, links, moves and removes files for the rest of the program. A
 * ReplacingWriter gathers its bytes in a new file beside the target; commit() flushes and closes
 * it and moves it over the target, which keeps its old content until then. Where the directory
 * takes no new file, the target itself may be truncated and rewritten, and an empty m_newPath
 * marks that case. The openers report failure as null, the members that read, write, close or
 * commit throw IoError, and linking, moving and removing return an OsResult.
 */
#include <windows.h>

#include "platform/FileAccess.h"
#include "platform/IoError.h"
#include "platform/PathRules.h"
#include "platform/win32/FilesWin32.h"
#include "platform/win32/Win32Error.h"

namespace corvane::os {

namespace {

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

std::intptr_t stored(HANDLE handle) {
    return reinterpret_cast<std::intptr_t>(handle);
}

// Marks an m_handle that owns nothing any more, so that the destructors do not close a handle that
// close() or commit() has already given up.
const std::intptr_t Closed = stored(INVALID_HANDLE_VALUE);

using win32::isReadOnly;

// Opens an existing data file. Only a file on disk counts: a pipe, the
// console or another device is a file that cannot be opened.
HANDLE openOnDisk(const std::string& path, DWORD access, DWORD sharing) {
    const HANDLE handle = ::CreateFileW(win32::wide(path).c_str(), access, sharing, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

OsResult lastFailure() {
    return {false, lastErrorText()};
}

}  // namespace

std::unique_ptr<ReadFile> ReadFile::open(const std::string& path) {
    // Full sharing lets others write, rename or delete the file while it is read.
    const HANDLE handle =
        openOnDisk(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (handle == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    return std::unique_ptr<ReadFile>(new ReadFile(stored(handle), path));
}

std::unique_ptr<ReadFile> ReadFile::openForUpdate(const std::string& path) {
    // Checked here too, since under Wine an administrator could open it.
    if (isReadOnly(path)) {
        return nullptr;
    }
    // Deletion is not shared here: nobody can remove or rename the file while it is open for
    // update.
    const HANDLE handle =
        openOnDisk(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (handle == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    return std::unique_ptr<ReadFile>(new ReadFile(stored(handle), path));
}

ReadFile::~ReadFile() {
    if (m_handle != Closed) {
        ::CloseHandle(handleOf(m_handle));
    }
}

// One call may give less than `size`, and 0 at the end of the file. A request above MAXDWORD is
// cut to it, so a caller that needs more has to call again.
std::size_t ReadFile::read(char* buffer, std::size_t size) {
    DWORD got = 0;
    const DWORD wanted = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    if (!::ReadFile(handleOf(m_handle), buffer, wanted, &got, nullptr)) {
        throw IoError("read", m_path, lastErrorText());
    }
    return got;
}

void ReadFile::close() {
    const HANDLE handle = handleOf(m_handle);
    // Given up before the call that may fail: after the throw, the destructor must not close the
    // same handle again.
    m_handle = Closed;
    if (!::CloseHandle(handle)) {
        throw IoError("close", m_path, lastErrorText());
    }
}

std::unique_ptr<ReplacingWriter> ReplacingWriter::tryOpen(const std::string& path,
                                                          std::string& reason, InPlace rewrite) {
    const DWORD attributes = win32::attributesOf(path);
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // Refused before a byte is written, rather than at the move in commit().
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        reason = errorText(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto made =
        win32::makeNewFile(path::withTrailingSeparator(path::directoryOf(path)), GENERIC_WRITE);
    if (!made) {
        // The error is the one makeNewFile stopped at; it is read before another system call can
        // replace it.
        const DWORD error = ::GetLastError();
        reason = errorText(error);
        // Rewriting in place needs all three: a file that exists, a directory that denied the new
        // one, and a caller that permits it. Its old content is lost as soon as the open succeeds,
        // so a later failure cannot bring it back.
        if (!exists || error != ERROR_ACCESS_DENIED || rewrite == InPlace::Never) {
            return nullptr;
        }
        // No new file can be made beside it, but the file itself is writable:
        // rewrite it in place, truncating it first.
        const HANDLE inPlace = ::CreateFileW(win32::wide(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                             TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (inPlace == INVALID_HANDLE_VALUE) {
            reason = lastErrorText();
            return nullptr;
        }
        return std::unique_ptr<ReplacingWriter>(new ReplacingWriter(stored(inPlace), path, {}));
    }
    // release() hands the handle to the writer; otherwise `made` would close it on return.
    return std::unique_ptr<ReplacingWriter>(
        new ReplacingWriter(stored(made->handle.release()), path, std::move(made->path)));
}

ReplacingWriter::~ReplacingWriter() {
    if (m_handle != Closed) {
        ::CloseHandle(handleOf(m_handle));
    }
    // Deleted after the handle is closed, since the new file is open without sharing. The name is
    // still set when commit() was never called or failed, and empty after a successful commit() or
    // for a rewrite in place.
    if (!m_newPath.empty()) {
        ::DeleteFileW(win32::wide(m_newPath).c_str());
    }
}

void ReplacingWriter::write(std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit count. With 64-bit sizes, 5 GiB go as a request for 4294967295
        // bytes and, if that is met in full, one for the remaining 1073741825.
        const DWORD chunk = bytes.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!::WriteFile(handleOf(m_handle), bytes.data(), chunk, &written, nullptr)) {
            throw IoError("write", m_path, lastErrorText());
        }
        bytes.remove_prefix(written);
    }
}

// The order matters: the bytes reach the disk before the move, so that the target's name does not
// come to stand for content still in the cache, and the unshared handle is closed before
// MoveFileExW opens the new file by name.
void ReplacingWriter::commit() {
    const HANDLE handle = handleOf(m_handle);
    if (!::FlushFileBuffers(handle)) {
        throw IoError("write", m_path, lastErrorText());
    }
    m_handle = Closed;
    if (!::CloseHandle(handle)) {
        throw IoError("close", m_path, lastErrorText());
    }
    if (m_newPath.empty()) {
        return;  // rewritten in place
    }
    if (!::MoveFileExW(win32::wide(m_newPath).c_str(), win32::wide(m_path).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        throw IoError("replace", m_path, lastErrorText());
    }
    // Reached only once the move has succeeded; after a failed one the name stays set and the
    // destructor deletes the new file.
    m_newPath.clear();
}

OsResult linkOrCopy(const std::string& existing, const std::string& path, KeepAs keepAs) {
    if (keepAs == KeepAs::LinkWherePossible) {
        if (::CreateHardLinkW(win32::wide(path).c_str(), win32::wide(existing).c_str(), nullptr)) {
            return {};
        }
        const DWORD error = ::GetLastError();
        // These errors mean that no link can be made here: another volume, a file system without
        // hard links, or a file with as many names as it may have. They lead on to the copy;
        // others, such as a `path` that already exists, are returned.
        if (error != ERROR_NOT_SAME_DEVICE && error != ERROR_INVALID_FUNCTION &&
            error != ERROR_NOT_SUPPORTED && error != ERROR_TOO_MANY_LINKS) {
            return {false, errorText(error)};
        }
    }
    // TRUE makes the copy fail on an existing `path`, just as the link would.
    if (!::CopyFileW(win32::wide(existing).c_str(), win32::wide(path).c_str(), TRUE)) {
        return lastFailure();
    }
    return {};
}

OsResult moveReplacing(const std::string& from, const std::string& to) {
    // The read-only attribute would keep the destination from being replaced.
    ::SetFileAttributesW(win32::wide(to).c_str(), FILE_ATTRIBUTE_NORMAL);
    // Between volumes the move becomes a copy followed by the deletion of `from`.
    if (!::MoveFileExW(win32::wide(from).c_str(), win32::wide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
        return lastFailure();
    }
    return {};
}

std::string replacedFile(const std::string& path) {
    return path;
}

OsResult removeFile(const std::string& path) {
    const std::wstring name = win32::wide(path);
    ::SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
    // A file that is already gone counts as removed. A missing directory gives another error and
    // is still a failure.
    if (!::DeleteFileW(name.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
        return lastFailure();
    }
    return {};
}

void removeStaleReplacements(const std::string& path) {
    // The empty function is never called: the function below ignores that argument.
    removeStaleReplacementsIn(path::directoryOf(path), {});
}

// The new files carry no target's name: all of them go.
void removeStaleReplacementsIn(const std::string& directory,
                               const std::function<bool(const std::string&)>& /*isTarget*/) {
    const std::string prefix = path::withTrailingSeparator(directory);
    WIN32_FIND_DATAW found;
    // The search is only a first sieve: wildcards are matched against short 8.3 names too, so
    // isReplacementName checks each long name found before anything is removed.
    const HANDLE search = ::FindFirstFileExW(
        win32::wide(prefix + std::string(win32::ReplacementPrefix) + "*.tmp").c_str(),
        FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const std::string name = win32::utf8(found.cFileName);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            win32::isReplacementName(name)) {
            win32::discardNewFile(prefix + name);
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

}  // namespace corvane::os
