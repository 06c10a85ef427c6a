#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// Turns a text into its scrambled form or back: at every odd position
// (counting from 1) the key is added to the byte and at every even one
// subtracted when `direction` is true, the other way round when it is false;
// the arithmetic wraps within the byte. The two directions undo each other.
std::string Unscramble(std::string_view text, std::uint8_t key, bool direction);

// The about box's credits. The program holds them only scrambled: each is its
// plain text passed through Unscramble with its key and the direction opposite
// to the one the about box shows it with.
namespace credits {

inline constexpr std::uint8_t NameKey = 0x5A;  // shown with direction true
inline constexpr std::uint8_t NickKey = 0xC3;  // shown with direction true
inline constexpr std::uint8_t WebKey = 0x2F;   // shown with direction false

extern const std::string_view ScrambledName;
extern const std::string_view ScrambledNick;
extern const std::string_view ScrambledWeb;

}  // namespace credits

}  // namespace corvane
