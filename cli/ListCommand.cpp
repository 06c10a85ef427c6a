/*
 * Prints the sorted shard names itself and passes every other mode on to runToolkitFreeMode. The
 * list is read from the current directory, so enterDataDirectory has to succeed first.
 */
#include "cli/ListCommand.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandModes.h"
#include "cli/DataFiles.h"
#include "cli/ExitStatus.h"
#include "common/NameOrder.h"
#include "core/StateHolder.h"
#include "platform/ConsoleText.h"

namespace corvane::cli {

namespace {

int listShards() {
    TForm00 state;
    if (!loadShardsHere(state, std::cerr)) {
        return CannotStart;
    }
    // These views borrow the names held in state.Shards, which must stay unchanged until sorting
    // is done. The sort yields positions: for "b", "A" it gives 1, 0.
    std::vector<std::string_view> names;
    names.reserve(state.Shards.size());
    for (const ShardType& shard : state.Shards) {
        names.emplace_back(shard.Name);
    }
    std::string out;
    for (const std::size_t position : sortedOrder(names)) {
        out += state.Shards[position].Name;
        out += '\n';
    }
    os::writeText(stdout, out);
    return Success;
}

}  // namespace

int runCommandMode(const CommandLine& commandLine) {
    if (commandLine.mode != Mode::List) {
        return runToolkitFreeMode(commandLine);
    }
    return enterDataDirectory(commandLine) ? listShards() : CannotStart;
}

}  // namespace corvane::cli
