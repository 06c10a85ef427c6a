/*
 * Turns minisign's text forms into fixed-size byte arrays and checks Ed25519 signatures over them
 * with libsodium. Parsing and checking are separate steps: the parsers look at form alone and give
 * nothing for malformed text, while verifySignature works on values already parsed. It compares
 * key ids first, then checks the signature of the message, then the one that covers the trusted
 * comment. A key change is likewise only parsed here; that the old key signed it takes a
 * verifySignature call of its own.
 */
#include "update/Minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/IoError.h"
#include "update/LibSodiumOnDemand.h"

namespace corvane::update {

namespace {

constexpr std::string_view UntrustedPrefix = "untrusted comment: ";
constexpr std::string_view TrustedPrefix = "trusted comment: ";
constexpr std::string_view KeyChangeHeader = "Corvane key change 1";

// Exactly `size` bytes from the base64 `text` (with its padding, nothing
// around it); nothing otherwise.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text, std::size_t size) {
    // Base64 makes four characters of every three bytes, rounded up, so 42 bytes take at most 56
    // characters and 74 take 100. Longer text is turned away before anything is allocated; shorter
    // text fails the decoded count below.
    if (text.empty() || text.size() > 4 * ((size + 2) / 3)) {
        return std::nullopt;
    }
    loadLibSodium();
    std::vector<std::uint8_t> bytes(size);
    std::size_t decoded = 0;
    const char* end = nullptr;
    // Because an end pointer is passed, libsodium stops at the first character outside the
    // alphabet without reporting failure. Comparing that pointer with the end of the text is what
    // refuses trailing characters.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &decoded,
                          &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        decoded != size || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return bytes;
}

// The lines of `text`, each without its LF or CR LF; a last line without an
// end counts too.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        // Without a line feed, `end` is npos and npos + 1 wraps to 0, which would remove nothing
        // and loop forever. Text that ends in a line feed adds no empty last line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// The array's type sets how many bytes are read, so `from` must have N bytes left. The exact sizes
// asked of decodeBase64 guarantee that for the callers.
template <std::size_t N>
void copyInto(std::array<std::uint8_t, N>& into, const std::uint8_t* from) {
    std::memcpy(into.data(), from, N);
}

bool verifyEd25519(const std::uint8_t* signature, std::string_view message, const PublicKey& key) {
    return crypto_sign_verify_detached(signature,
                                       reinterpret_cast<const unsigned char*>(message.data()),
                                       message.size(), key.key.data()) == 0;
}

}  // namespace

std::string PublicKey::idHex() const {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string hex;
    // minisign prints the id as the little-endian number its bytes make,
    // without leading zeros.
    for (std::size_t i = id.size(); i-- > 0;) {
        hex += Digits[id[i] >> 4];
        hex += Digits[id[i] & 15];
    }
    // An id of zeros alone has no first nonzero digit, so the search gives npos and the minimum
    // picks the last digit: the result is "0", never empty.
    const std::size_t first = std::min(hex.find_first_not_of('0'), hex.size() - 1);
    return hex.substr(first);
}

std::optional<PublicKey> parsePublicKey(std::string_view text) {
    std::vector<std::string_view> lines = linesOf(text);
    // A .pub file has a comment line before the key, which is dropped here. A bare key line skips
    // this step, which is the form parseKeyChange passes in.
    if (lines.size() == 2 && lines[0].starts_with(UntrustedPrefix)) {
        lines.erase(lines.begin());
    }
    if (lines.size() != 1) {
        return std::nullopt;
    }
    // Two bytes of algorithm, eight of key id and 32 of key, hence the offsets 2 and 10 below.
    const auto bytes = decodeBase64(lines[0], 2 + 8 + 32);
    if (!bytes || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') {
        return std::nullopt;
    }
    PublicKey key;
    copyInto(key.id, bytes->data() + 2);
    copyInto(key.key, bytes->data() + 10);
    key.text = lines[0];
    return key;
}

std::optional<Signature> parseSignature(std::string_view text) {
    if (text.size() > MaxSignatureSize) {
        return std::nullopt;
    }
    const std::vector<std::string_view> lines = linesOf(text);
    if (lines.size() != 4 || !lines[0].starts_with(UntrustedPrefix) ||
        !lines[2].starts_with(TrustedPrefix)) {
        return std::nullopt;
    }
    // The first blob has the key's layout with a 64-byte signature in place of the key; the second
    // is a bare signature without algorithm or id.
    const auto signed_ = decodeBase64(lines[1], 2 + 8 + 64);
    const auto comment = decodeBase64(lines[3], 64);
    if (!signed_ || !comment || (*signed_)[0] != 'E' ||
        ((*signed_)[1] != 'd' && (*signed_)[1] != 'D')) {
        return std::nullopt;
    }
    Signature signature;
    signature.prehashed = (*signed_)[1] == 'D';
    copyInto(signature.keyId, signed_->data() + 2);
    copyInto(signature.signature, signed_->data() + 10);
    // The prefix is left out because the comment's signature covers only the text after it.
    signature.trustedComment = lines[2].substr(TrustedPrefix.size());
    copyInto(signature.commentSignature, comment->data());
    return signature;
}

Verdict verifySignature(const PublicKey& key, const Signature& signature,
                        std::string_view message) {
    // The id only tells which key to try and proves nothing by itself. Comparing it first lets a
    // caller tell a signature by another key from a damaged one.
    if (signature.keyId != key.id) {
        return Verdict::OtherKey;
    }
    loadLibSodium();
    // sodium_init returns 1 when the library is already initialised, so repeated calls are fine
    // and only a negative result is a failure.
    if (sodium_init() < 0) {
        throw IoError("start", "libsodium", "it could not be initialised");
    }
    std::string signedBytes(message);
    if (signature.prehashed) {
        // The greatest digest length is 64 bytes, which makes this BLAKE2b-512, here without a
        // key. A different length would give a different digest and no prehashed signature would
        // match.
        unsigned char digest[crypto_generichash_BYTES_MAX];
        crypto_generichash(digest, sizeof digest,
                           reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                           nullptr, 0);
        signedBytes.assign(reinterpret_cast<const char*>(digest), sizeof digest);
    }
    if (!verifyEd25519(signature.signature.data(), signedBytes, key)) {
        return Verdict::Bad;
    }
    // The second signature is over the 64 raw signature bytes followed directly by the comment.
    // This ties the comment to this one signature, so a comment taken from another signature gives
    // Bad.
    std::string commented(reinterpret_cast<const char*>(signature.signature.data()),
                          signature.signature.size());
    commented += signature.trustedComment;
    return verifyEd25519(signature.commentSignature.data(), commented, key) ? Verdict::Good
                                                                            : Verdict::Bad;
}

std::optional<KeyChange> parseKeyChange(std::string_view text) {
    if (text.size() > MaxKeyChangeSize) {
        return std::nullopt;
    }
    const std::vector<std::string_view> lines = linesOf(text);
    if (lines.size() != 3 || lines[0] != KeyChangeHeader || !lines[1].starts_with("old-key=") ||
        !lines[2].starts_with("new-key=")) {
        return std::nullopt;
    }
    // Both labels are eight characters long. Each rest is a single line already, so a key with its
    // own comment line cannot appear here.
    auto oldKey = parsePublicKey(lines[1].substr(8));
    auto newKey = parsePublicKey(lines[2].substr(8));
    if (!oldKey || !newKey) {
        return std::nullopt;
    }
    return KeyChange{std::move(*oldKey), std::move(*newKey)};
}

// Relies on the text that parsePublicKey stored. A PublicKey filled in by its bytes alone has an
// empty text, and the statement made from it would not parse again.
std::string keyChangeText(const PublicKey& oldKey, const PublicKey& newKey) {
    return std::string(KeyChangeHeader) + "\nold-key=" + oldKey.text + "\nnew-key=" + newKey.text +
           "\n";
}

}  // namespace corvane::update
