// SHA-256 by libcrypto: the standard's vectors, and files as sha256sum
// reads them.
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "update/Sha256.h"

namespace corvane::update {
namespace {

// Checks the hashing helpers three ways: short texts against known digests, a million bytes fed in
// pieces through one hasher, and files on disk against the same bytes hashed in memory.
TEST(Sha256, GivesTheStandardsDigests) {
    EXPECT_EQ(sha256Of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256Of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Added in pieces, the same as at once; finishing starts afresh.
    Sha256 hash;
    const std::string million(1000000, 'a');
    // 4093 is no multiple of SHA-256's 64-byte block, so pieces end inside blocks and the hasher
    // must carry the rest over. 244 full pieces cover 998692 bytes; substr cuts the last one to
    // 1308.
    for (std::size_t at = 0; at < million.size(); at += 4093) {
        hash.add(std::string_view(million).substr(at, 4093));
    }
    EXPECT_EQ(hash.finish(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_EQ(hash.finish(), sha256Of(""));
}

TEST(Sha256, OfAFileReadsItWholeAndNothingOfAMissingOne) {
    const test::TempDir dir;
    std::string bytes;
    // 3145735 bytes, seven past 3 MiB, so the file does not end on a round read size.
    for (int i = 0; i < (3 << 20) + 7; ++i) {
        bytes += static_cast<char>(i * 7 % 251);
    }
    EXPECT_EQ(sha256OfFile(dir.write("big", bytes)), sha256Of(bytes));
    EXPECT_EQ(sha256OfFile(dir.write("empty", "")), sha256Of(""));
    EXPECT_FALSE(sha256OfFile(dir.file("missing")));
    EXPECT_FALSE(sha256OfFile(dir.path()));  // a folder
    EXPECT_TRUE(isSha256Hex(sha256Of("x")));
    EXPECT_FALSE(isSha256Hex(std::string(63, 'a')));
    EXPECT_FALSE(isSha256Hex(std::string(64, 'A')));
}

}  // namespace
}  // namespace corvane::update
