// Loads any bytes as a shard list: no crash, no hang, and what was loaded
// survives a save and a second load unchanged. The input and the saved bytes
// (those that saving the list writes) are memory files that the loader reads
// from their start through an open descriptor, as it reads the list file once
// opened.
#include <algorithm>

#include "fuzz/FuzzSupport.h"
#include "storage/ShardListFile.h"

using namespace corvane;

namespace {

ShardRegistry load(fuzz::MemoryFile& file) {
    ShardRegistry registry;
    loadShardList(file.rewound(), registry);
    return registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile input;
    static fuzz::MemoryFile saved;
    input.fill(fuzz::bytesOf(data, size));
    const ShardRegistry loaded = load(input);
    saved.fill(formatShardList(loaded));
    const ShardRegistry reloaded = load(saved);
    fuzz::require(std::equal(loaded.begin(), loaded.end(), reloaded.begin(), reloaded.end()),
                  "a saved list loads back to the same registry");
    return 0;
}
