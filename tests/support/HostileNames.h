#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/Shard.h"
#include "storage/ShardListFile.h"

namespace corvane::test {

// Names that a line of the shard list cannot hold: one that would inject a
// shard of its own, and one that would end the data part-way.
inline const std::vector<std::string> UnfitNames{
    "x\r\nInjected shard\r\n..\\evil\r\n0\r\n\r\n[ZEM FINESHARD]\r\n",
    "cut\x1a"
    "here"};
// A name that fits: a lone LF is an ordinary character of a line.
inline const std::string LoneLineFeed = "lone\nfeed";

// Names that a shard may bear and that a shell, a desktop or a command line
// would misread, or that look like options.
inline const std::vector<std::string> HostileShardNames{
    "Plain",
    "Two  spaces inside",
    " leading and trailing ",
    "double \" and single ' quotes",
    "100% %f %U %%",
    "back\\slash \\\\ and \\\"",
    "$HOME `id` $(id) ${x}",
    "Città d'Oro ☀ Ærø",
    "semi;colon=equals#hash[group]",
    "tab\there",
    "line\nbreak",
    "--help",
    "-",
    "-style",
    "--sync",
    "<>|&*?~()",
};

// The registry as a save and a load through `path` leave it.
inline ShardRegistry reloaded(const ShardRegistry& registry, const std::string& path) {
    saveShardList(path, registry);
    ShardRegistry loaded;
    loadShardList(path, loaded);
    return loaded;
}

// Two registries hold the same shards in the same order.
inline bool sameShards(const ShardRegistry& a, const ShardRegistry& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace corvane::test
