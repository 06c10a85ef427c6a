#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace corvane::test {

// The bytes of a configuration file: the directory as a short string of
// capacity 150, the filler byte, the language little-endian at offset 152.
inline std::string configBytes(std::string_view dir, char filler, std::int32_t language) {
    std::string bytes(156, '\0');
    bytes[0] = char(dir.size());
    dir.copy(bytes.data() + 1, dir.size());
    bytes[151] = filler;
    std::memcpy(bytes.data() + 152, &language, 4);
    return bytes;
}

// The bytes of a current-state file: the name, then the flag byte at 151.
inline std::string currentBytes(std::string_view name, char flag) {
    std::string bytes(152, '\0');
    bytes[0] = char(name.size());
    name.copy(bytes.data() + 1, name.size());
    bytes[151] = flag;
    return bytes;
}

}  // namespace corvane::test
