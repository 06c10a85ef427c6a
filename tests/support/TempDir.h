#pragma once

#include <string>
#include <string_view>

namespace corvane::test {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir();
    // The same under the directory `parent`.
    explicit TempDir(const std::string& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, without a trailing separator.
    const std::string& path() const { return m_path; }
    // `name` inside the directory; "/" in `name` separates its parts and
    // becomes the system's separator ("a/b/" is "a\b\" on Windows).
    std::string file(std::string_view name) const;
    std::string write(std::string_view name, std::string_view bytes) const;
    std::string read(std::string_view name) const;
    bool exists(std::string_view name) const;
    // Creates the directory `name` inside the directory.
    void makeDirectory(std::string_view name) const;
    // Takes every write bit away: read-only, as the read-only attribute on Windows.
    void makeReadOnly(std::string_view name) const;
    // How many entries the directory holds.
    std::size_t entryCount() const;

private:
    std::string m_path;
};

}  // namespace corvane::test
