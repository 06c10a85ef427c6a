#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

// 64-bit FNV-1a of `bytes`: the stable hash that names files and channels
// after a path or a name (a game directory's store, a long shortcut name).
constexpr std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

}  // namespace corvane
