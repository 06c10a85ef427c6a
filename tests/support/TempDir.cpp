/*
 * Creates a randomly named directory for a test and removes it with its contents at the end. The
 * methods that take a name read it relative to that directory, with "/" between its parts, and get
 * the full path from file(). Paths are kept as text and become path objects only through pathOf,
 * so that names outside ASCII survive on Windows.
 */
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "platform/PathRules.h"

namespace corvane::test {

namespace fs = std::filesystem;

namespace {

// A path object for a path in the program's encoding: the bytes as they are
// on POSIX, UTF-8 on Windows (where a narrow path would be read in the ANSI
// code page).
fs::path pathOf(const std::string& path) {
#ifdef _WIN32
    return fs::path(std::u8string(path.begin(), path.end()));
#else
    return fs::path(path);
#endif
}

std::string textOf(const fs::path& path) {
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}

}  // namespace

TempDir::TempDir() : TempDir(textOf(fs::temp_directory_path())) {}

TempDir::TempDir(const std::string& parent) {
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = pathOf(parent) / ("corvane-test-" + std::to_string(entropy()));
        std::error_code error;
        // The result is false both when the name is taken and when creation fails, so either leads
        // to a new random name; a missing parent uses up the 100 attempts and ends in the
        // exception.
        if (fs::create_directory(candidate, error)) {
            m_path = textOf(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Read-only entries must not keep the directory alive.
    for (const auto& entry : fs::recursive_directory_iterator(pathOf(m_path), ignored)) {
        // An entry's rights are widened before the iterator steps on and descends into it, so a
        // directory of mode 000 can be listed by then.
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(pathOf(m_path), ignored);
}

std::string TempDir::file(std::string_view name) const {
    // Plain bytes: a path object would re-encode the name.
    std::string path = m_path + path::separator(path::NativeStyle) + std::string(name);
    // Starts after m_path, whose own separators stay as they are; in `name`, "shard/b.mul" becomes
    // "shard\b.mul" on Windows.
    std::replace(path.begin() + std::ptrdiff_t(m_path.size()), path.end(), '/',
                 path::separator(path::NativeStyle));
    return path;
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
    const std::string path = file(name);
    std::ofstream out(pathOf(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
    return path;
}

std::string TempDir::read(std::string_view name) const {
    std::ifstream in(pathOf(file(name)), std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempDir::exists(std::string_view name) const {
    return fs::exists(pathOf(file(name)));
}

void TempDir::makeDirectory(std::string_view name) const {
    // False means that the directory was already there, which is refused as well.
    if (!fs::create_directory(pathOf(file(name)))) {
        throw std::runtime_error("cannot create " + file(name));
    }
}

void TempDir::makeReadOnly(std::string_view name) const {
    fs::permissions(pathOf(file(name)),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

std::size_t TempDir::entryCount() const {
    // Counts the direct entries only; what lies inside subdirectories is left out.
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(pathOf(m_path)), fs::directory_iterator()));
}

}  // namespace corvane::test
