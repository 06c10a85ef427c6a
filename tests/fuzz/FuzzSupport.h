#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/TempDir.h"

// What every fuzz target shares: real files for the loaders, and failing loudly.
namespace corvane::fuzz {

// The process's scratch directory, where the inputs become files: created at
// the first use, removed with everything in it when the process exits.
const test::TempDir& scratch();

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Aborts with `what` when a property does not hold, so that libFuzzer keeps
// the input as a crash.
void require(bool holds, std::string_view what);

}  // namespace corvane::fuzz
