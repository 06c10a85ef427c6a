// Loads any bytes as a shard list: no crash, no hang, and what was loaded
// survives a save and a second load unchanged.
#include <algorithm>

#include "fuzz/FuzzSupport.h"
#include "storage/ShardListFile.h"

using namespace corvane;

namespace {

ShardRegistry load(const std::string& path) {
    ShardRegistry registry;
    fuzz::require(loadShardList(path, registry), "the list file opens");
    return registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ShardRegistry loaded =
        load(fuzz::scratch().write("input.zem", fuzz::bytesOf(data, size)));
    const std::string saved = fuzz::scratch().file("saved.zem");
    saveShardList(saved, loaded);
    const ShardRegistry reloaded = load(saved);
    fuzz::require(std::equal(loaded.begin(), loaded.end(), reloaded.begin(), reloaded.end()),
                  "a saved list loads back to the same registry");
    return 0;
}
