/*
 * Wraps Win32 calls for directory queries, for reading files and for replacing a file as a whole.
 * ReplacingWriter collects bytes in a new file beside the target: tryOpen creates it, write fills
 * it, and commit flushes, closes and renames it over the target. A writer destroyed before its
 * commit succeeds deletes the new file. Both file classes keep their handle as an integer, with
 * one value that marks it closed, so their destructors know whether there is still something to
 * close. Failure to open comes back as a null pointer, while later failures throw IoError with the
 * path.
 */
#include <windows.h>

#include "platform/IoError.h"
#include "platform/Os.h"
#include "platform/Win32Error.h"

namespace corvane::os {

namespace {

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

std::intptr_t stored(HANDLE handle) {
    return reinterpret_cast<std::intptr_t>(handle);
}

// CreateFileA reports failure with this same value, so an open object never holds it and it can
// stand for "already closed".
const std::intptr_t Closed = stored(INVALID_HANDLE_VALUE);

bool isReadOnly(const std::string& path) {
    // A path whose attributes cannot be read counts as not read-only, so the open that follows
    // reports the real error.
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

std::string directoryOf(const std::string& path) {
    const std::size_t last = path.find_last_of("\\/:");
    // A bare name such as "a.dat" lies in the current directory. "D:\maps\a.dat" gives "D:\maps".
    if (last == std::string::npos) {
        return ".";
    }
    // A drive root keeps its separator ("C:\"), a drive-relative name its colon.
    const bool keep = path[last] == ':' || (last == 2 && path[1] == ':');
    return path.substr(0, keep ? last + 1 : last);
}

}  // namespace

std::string currentDirectory() {
    // With no buffer the call returns the size including the terminating null: 8 for "C:\work".
    const DWORD needed = ::GetCurrentDirectoryA(0, nullptr);
    std::string directory(needed, '\0');
    const DWORD length = ::GetCurrentDirectoryA(needed, directory.data());
    // On success the length excludes the null (7 of 8), so it is below `needed`. It is not below
    // when the first call failed (0) or the directory grew longer in between, and the result is
    // then empty.
    directory.resize(length < needed ? length : 0);
    return directory;
}

bool setCurrentDirectory(const std::string& path) {
    return ::SetCurrentDirectoryA(path.c_str()) != 0;
}

bool directoryExists(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::unique_ptr<ReadFile> ReadFile::open(const std::string& path) {
    const HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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
    // Delete sharing is left out here, unlike in open, so nobody can delete or rename the file
    // while it is held for update.
    const HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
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

std::size_t ReadFile::read(char* buffer, std::size_t size) {
    DWORD got = 0;
    // ReadFile takes a 32-bit count, so a larger request is cut to MAXDWORD and the caller gets
    // fewer bytes than asked for. Zero means the end of the file.
    const DWORD wanted = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    // The leading :: picks the Win32 function, as the plain name means this class here.
    if (!::ReadFile(handleOf(m_handle), buffer, wanted, &got, nullptr)) {
        throw IoError("read", m_path, lastErrorText());
    }
    return got;
}

void ReadFile::close() {
    const HANDLE handle = handleOf(m_handle);
    // Marked closed before the call, so that the destructor does not close the handle a second
    // time when this throws.
    m_handle = Closed;
    if (!::CloseHandle(handle)) {
        throw IoError("close", m_path, lastErrorText());
    }
}

std::unique_ptr<ReplacingWriter> ReplacingWriter::tryOpen(const std::string& path,
                                                          std::string& reason) {
    // Refused before a new file is made, since the rename in commit could not replace a read-only
    // target.
    if (isReadOnly(path)) {
        reason = errorText(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    char newPath[MAX_PATH];
    // The new file goes into the target's own directory, so that commit can rename it without
    // crossing volumes. The 0 asks the system for an unused name, and the call then also creates
    // the file, empty.
    if (::GetTempFileNameA(directoryOf(path).c_str(), "czm", 0, newPath) == 0) {
        reason = lastErrorText();
        return nullptr;
    }
    // The file exists already, hence TRUNCATE_EXISTING. Sharing is 0, so no one else can open it
    // while it is being written.
    const HANDLE handle = ::CreateFileA(newPath, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = lastErrorText();
        ::DeleteFileA(newPath);
        return nullptr;
    }
    return std::unique_ptr<ReplacingWriter>(new ReplacingWriter(stored(handle), path, newPath));
}

ReplacingWriter::~ReplacingWriter() {
    if (m_handle != Closed) {
        ::CloseHandle(handleOf(m_handle));
    }
    if (!m_newPath.empty()) {
        ::DeleteFileA(m_newPath.c_str());
    }
}

void ReplacingWriter::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!::WriteFile(handleOf(m_handle), bytes.data(), chunk, &written, nullptr)) {
            throw IoError("write", m_path, lastErrorText());
        }
        // Advances by what was really written, so a short write continues with the rest.
        bytes.remove_prefix(written);
    }
}

void ReplacingWriter::commit() {
    const HANDLE handle = handleOf(m_handle);
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete contents. If this throws, the handle is still open and the destructor closes it.
    if (!::FlushFileBuffers(handle)) {
        throw IoError("write", m_path, lastErrorText());
    }
    m_handle = Closed;
    // Closing has to come before the rename, which would fail on a file held open without sharing.
    if (!::CloseHandle(handle)) {
        throw IoError("close", m_path, lastErrorText());
    }
    if (!::MoveFileExA(m_newPath.c_str(), m_path.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        throw IoError("replace", m_path, lastErrorText());
    }
    // The new file now bears the target's name; clearing this keeps the destructor from trying to
    // delete it.
    m_newPath.clear();
}

}  // namespace corvane::os
