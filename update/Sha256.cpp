// The low-level SHA-256 functions rather than EVP's: they run the same
// code, and linked statically (Windows) they bring the hash alone, where
// EVP brings its provider machinery, 3.4 MB of it.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "update/Sha256.h"

#include <openssl/sha.h>

#include <vector>

#include "platform/FileAccess.h"
#include "update/LibCryptoOnDemand.h"

namespace corvane::update {

namespace {

constexpr std::size_t BlockSize = std::size_t(1) << 20;

}  // namespace

struct Sha256::Context {
    SHA256_CTX state;
};

Sha256::Sha256() : m_context(std::make_unique<Context>()) {
    // Must come before SHA256_Init, the first call here into libcrypto; when it throws, no object
    // is made.
    loadLibCrypto();
    SHA256_Init(&m_context->state);
}

// Defaulted here, where Context is complete, as destroying the unique_ptr needs. A moved-from hash
// has no context, so add and finish must not be called on it.
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::add(const void* bytes, std::size_t size) {
    SHA256_Update(&m_context->state, bytes, size);
}

std::string Sha256::finish() {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256_Final(digest, &m_context->state);
    // SHA256_Final uses the state up; without a new start the next input could not be hashed.
    SHA256_Init(&m_context->state);
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * sizeof digest);
    for (const unsigned char byte : digest) {
        // High four bits first: 0xA7 (167) gives 167 >> 4 = 10, "a", then 167 & 15 = 7, "7".
        hex += Digits[byte >> 4];
        hex += Digits[byte & 15];
    }
    return hex;
}

std::string sha256Of(std::string_view bytes) {
    Sha256 hash;
    hash.add(bytes);
    return hash.finish();
}

std::optional<std::string> sha256OfFile(const std::string& path) {
    const auto file = os::ReadFile::open(path);
    if (!file) {
        return std::nullopt;
    }
    Sha256 hash;
    std::vector<char> block(BlockSize);
    // The last block may be short, so just the bytes got are added; a read of zero bytes ends the
    // loop.
    while (const std::size_t got = file->read(block.data(), block.size())) {
        hash.add(block.data(), got);
    }
    return hash.finish();
}

bool isSha256Hex(std::string_view text) {
    return text.size() == 64 &&
           text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace corvane::update
