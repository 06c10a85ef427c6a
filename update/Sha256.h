#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// SHA-256, by OpenSSL's libcrypto, which uses the processor's SHA
// instructions where it has them. Digests are written as 64 lowercase hex
// digits, as the manifest and sha256sum write them.
namespace corvane::update {

class Sha256 {
public:
    // Throws IoError when libcrypto cannot be loaded.
    Sha256();
    ~Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;

    void add(const void* bytes, std::size_t size);
    void add(std::string_view bytes) { add(bytes.data(), bytes.size()); }
    // The digest of everything added, in hex; the hash then starts afresh.
    std::string finish();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

// The hex digest of `bytes`.
std::string sha256Of(std::string_view bytes);

// The hex digest of the file at `path`; nothing when it cannot be opened.
// Throws IoError when a read fails midway.
std::optional<std::string> sha256OfFile(const std::string& path);

// Whether `text` is a digest as written here: 64 lowercase hex digits.
bool isSha256Hex(std::string_view text);

}  // namespace corvane::update
