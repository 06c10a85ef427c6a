// Reads any bytes as the side file of shard options: no crash, no hang; a
// file read holds only values its keys' checks take, and what it holds
// written back reads back the same, keys of a later version included.
#include "fuzz/FuzzSupport.h"
#include "storage/ShardOptionsFile.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ShardOptionsTable read;
    try {
        read = parseShardOptions(fuzz::bytesOf(data, size), "fuzz.toml");
    } catch (const ShardOptionsDamaged&) {
        return 0;
    }
    fuzz::require(size <= LongestShardOptionsFile, "a file past the limit is refused");
    for (const auto& [name, options] : read.shards()) {
        fuzz::require(canHaveOptions(name), "every name can have options");
        fuzz::require(!options.empty(), "no shard is kept without options");
        for (const OptionKey key : optionKeys()) {
            for (const std::string& value : optionValues(options, key)) {
                fuzz::require(checkOptionValue(key, value) == OptionProblem::None,
                              "every value is one its key takes");
            }
        }
    }
    const std::string written = formatShardOptions(read);
    fuzz::require(parseShardOptions(written, "fuzz.toml") == read,
                  "a table written back reads back the same");
    return 0;
}
