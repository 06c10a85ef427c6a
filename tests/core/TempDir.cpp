/*
 * Gives a test its own directory and helpers to write, read and look up files in it by relative
 * name. The constructor creates the directory, and the destructor removes the whole tree, ignoring
 * errors.
 */
#include "core/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace corvane::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "corvane-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so `pattern` holds the real name only after this
    // call.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Read-only entries must not keep the directory alive.
    for (const auto& entry : fs::recursive_directory_iterator(m_path, ignored)) {
        // A directory gets its permissions before the iterator steps into it, so an unreadable one
        // can still be emptied.
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(m_path, ignored);
}

std::string TempDir::file(std::string_view name) const {
    return m_path + "/" + std::string(name);
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
    const std::string path = file(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
    return path;
}

std::string TempDir::read(std::string_view name) const {
    // A missing file reads as an empty string; exists() tells the two apart.
    std::ifstream in(file(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempDir::exists(std::string_view name) const {
    return fs::exists(file(name));
}

}  // namespace corvane::test
