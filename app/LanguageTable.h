#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "app/ShortString.h"

namespace corvane {

inline constexpr std::size_t TextCount = 43;
using TextTable = std::array<ShortString<50>, TextCount>;

// One built-in language: the interface texts and the help file's name.
struct TextSet {
    std::array<std::string_view, TextCount> texts;
    std::string_view helpFile;
};

extern const TextSet EnglishTexts;
extern const TextSet ItalianTexts;

}  // namespace corvane
