/*
 * Checks Unscramble, which shifts each byte of a text by a key, up or down according to the byte's
 * position and the direction flag. One table fixes the arithmetic on small inputs, and a round
 * trip over all byte values and keys shows that the two directions cancel out. A second table runs
 * the stored credit texts through the same function with their own keys and directions, so a
 * change to a text, key or direction must be matched there.
 */
#include <gtest/gtest.h>

#include "core/Credits.h"

namespace corvane {
namespace {

struct ScrambleCase {
    const char* name;
    // A std::string carries its length, so a case can hold zero bytes.
    std::string text;
    std::uint8_t key;
    bool direction;
    std::string expected;
};

class UnscrambleCases : public testing::TestWithParam<ScrambleCase> {};

TEST_P(UnscrambleCases, ChangesEachByteByItsPosition) {
    const ScrambleCase& c = GetParam();
    EXPECT_EQ(Unscramble(c.text, c.key, c.direction), c.expected);
}

// Positions count from 1. With direction true, odd positions gain the key and even ones lose it:
// 0x10 with key 3 gives 0x13, then 0x0d. Sums wrap modulo 256: 0xfe + 4 is 0x02, and 'A' + 255 is
// '@'.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnscrambleCases,
    testing::Values(
        ScrambleCase{"TrueRaisesOddLowersEven", "\x10\x10\x10\x10\x10", 3, true,
                     "\x13\x0d\x13\x0d\x13"},
        ScrambleCase{"FalseLowersOddRaisesEven", "\x10\x10\x10\x10\x10", 3, false,
                     "\x0d\x13\x0d\x13\x0d"},
        ScrambleCase{"WrapsPast255", "\xfe\x05", 4, true, std::string("\x02\x01", 2)},
        ScrambleCase{"WrapsBelowZero", std::string("\x01\xfd", 2), 4, false, "\xfd\x01"},
        ScrambleCase{"KeyZeroKeepsTheText", "Corvane", 0, true, "Corvane"},
        ScrambleCase{"Key255", "AA", 255, true, "@B"},
        ScrambleCase{"ZeroBytesAreCharacters", std::string(2, '\0'), 1, true, "\x01\xff"},
        ScrambleCase{"EmptyStaysEmpty", "", 200, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Unscramble, TheTwoDirectionsUndoEachOtherForEveryKey) {
    std::string everyByte;
    for (int b = 0; b < 256; ++b) {
        everyByte.push_back(static_cast<char>(b));
    }
    everyByte += "x";  // odd length: the last position is odd
    for (int key = 0; key < 256; ++key) {
        const auto k = static_cast<std::uint8_t>(key);
        for (const bool direction : {true, false}) {
            // The inner call's direction is negated for the outer one; the same direction twice
            // would shift each byte by twice the key.
            EXPECT_EQ(Unscramble(Unscramble(everyByte, k, direction), k, !direction), everyByte)
                << "key " << key << " direction " << direction;
        }
    }
}

struct CreditCase {
    const char* name;
    std::string_view scrambled;
    std::uint8_t key;
    bool direction;  // as the about box shows it
    std::string plain;
};

class StoredCredits : public testing::TestWithParam<CreditCase> {};

TEST_P(StoredCredits, UnscrambleToTheirPlainText) {
    const CreditCase& c = GetParam();
    EXPECT_EQ(Unscramble(c.scrambled, c.key, c.direction), c.plain);
    // A text stored in plain with key 0 would pass the check above, but not this one.
    EXPECT_NE(c.scrambled, c.plain);
}

INSTANTIATE_TEST_SUITE_P(Credits, StoredCredits,
                         testing::Values(CreditCase{"Name", credits::ScrambledName,
                                                    credits::NameKey, true,
                                                    "The Corvane developers"},
                                         CreditCase{"Nick", credits::ScrambledNick,
                                                    credits::NickKey, true, "Corvo Nero"},
                                         CreditCase{"Web", credits::ScrambledWeb, credits::WebKey,
                                                    false, "https://corvane.example.org"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane
