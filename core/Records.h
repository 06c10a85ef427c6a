#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/ShortString.h"

namespace corvane {

// The configuration file's record, held in memory as its exact byte image.
struct ConfigRecord {
    ShortString<150> UODir;  // the game directory
    std::uint8_t filler;     // not interpreted, written back as held
    std::int32_t Language;   // 1 Italian, anything else English
};

// The current-state file's record, held in memory as its exact byte image.
struct CurrentRecord {
    ShortString<150> LastShard;  // name of the shard started last
    std::uint8_t CloseOnStart;   // 0 false, any other byte true

    bool closeOnStart() const { return CloseOnStart != 0; }
};

// The records are the files' byte images: the compiler checks the layout.
static_assert(std::endian::native == std::endian::little, "Language is stored little-endian");
static_assert(sizeof(ShortString<150>) == 151);
static_assert(sizeof(ConfigRecord) == 156);
static_assert(offsetof(ConfigRecord, UODir) == 0);
static_assert(offsetof(ConfigRecord, filler) == 151);
static_assert(offsetof(ConfigRecord, Language) == 152);
static_assert(sizeof(CurrentRecord) == 152);
static_assert(offsetof(CurrentRecord, LastShard) == 0);
static_assert(offsetof(CurrentRecord, CloseOnStart) == 151);

}  // namespace corvane
