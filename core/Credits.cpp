/*
 * Holds the credits in scrambled form and the byte-wise routine that converts them in either
 * direction, leaving the length unchanged.
 */
#include "core/Credits.h"

namespace corvane {

std::string Unscramble(std::string_view text, std::uint8_t key, bool direction) {
    std::string result(text);
    for (std::size_t i = 0; i < result.size(); ++i) {
        // Index 0 is position 1, hence an even index means an odd position.
        const bool oddPosition = i % 2 == 0;  // positions count from 1
        const auto byte = static_cast<std::uint8_t>(result[i]);
        const bool add = oddPosition == direction;
        // The outer cast keeps the low eight bits: 0xF0 + 0x20 becomes 0x10, and subtracting 0x20
        // gives 0xF0 again.
        result[i] = static_cast<char>(static_cast<std::uint8_t>(add ? byte + key : byte - key));
    }
    return result;
}

namespace credits {

// The sv literals keep embedded zero bytes.
using namespace std::string_view_literals;

const std::string_view ScrambledName =
    "\372\302\013\172\351\311\030\320\007\310\013"
    "\172\012\277\034\277\022\311\026\277\030\315"sv;
const std::string_view ScrambledNick = "\200\062\257\071\254\343\213\050\257\062"sv;
const std::string_view ScrambledWeb =
    "\227\105\243\101\242\013\136\000\222\100\241\107\220\077"
    "\224\377\224\111\220\076\237\075\224\377\236\103\226"sv;

}  // namespace credits

}  // namespace corvane
