#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// minisign's public keys and signatures (Ed25519, the message prehashed
// with BLAKE2b-512 or, in its legacy form, not), read as outside input and
// checked with libsodium; and the statement by which an operator's old key
// names the key that follows it.
namespace corvane::update {

struct PublicKey {
    std::array<std::uint8_t, 8> id{};
    std::array<std::uint8_t, 32> key{};
    std::string text;  // the base64 line, "RW..."

    // The key's id as minisign prints it: uppercase hex digits, without
    // leading zeros.
    std::string idHex() const;
    bool operator==(const PublicKey& other) const { return id == other.id && key == other.key; }
};

// A public key from its base64 line, or from the whole of a minisign .pub
// file; nothing when it is no Ed25519 key of minisign's form.
std::optional<PublicKey> parsePublicKey(std::string_view text);

struct Signature {
    bool prehashed = false;  // "ED": the signature is of the message's BLAKE2b-512
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 64> signature{};
    std::string trustedComment;
    std::array<std::uint8_t, 64> commentSignature{};  // of signature and trusted comment
};

// The largest signature file read.
inline constexpr std::size_t MaxSignatureSize = std::size_t(16) << 10;

// A .minisig file's contents; nothing when they are not of its form or
// larger than MaxSignatureSize.
std::optional<Signature> parseSignature(std::string_view text);

enum class Verdict {
    Good,
    OtherKey,  // made by another key than the one given
    Bad,       // the message or the trusted comment is not what was signed
};

// Whether `signature` is `key`'s of `message` and of its trusted comment.
// Throws IoError when libsodium cannot be loaded.
Verdict verifySignature(const PublicKey& key, const Signature& signature, std::string_view message);

// The statement that an operator's old key makes to hand its shards over to
// a new one, signed with minisign by the old key:
//   Corvane key change 1
//   old-key=RW...
//   new-key=RW...
struct KeyChange {
    PublicKey oldKey;
    PublicKey newKey;
};

inline constexpr std::size_t MaxKeyChangeSize = 4096;

// A statement's text; nothing when it is not of that form.
std::optional<KeyChange> parseKeyChange(std::string_view text);
std::string keyChangeText(const PublicKey& oldKey, const PublicKey& newKey);

}  // namespace corvane::update
