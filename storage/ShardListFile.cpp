#include "storage/ShardListFile.h"

#include <algorithm>

#include "platform/Os.h"
#include "storage/LineReader.h"

namespace corvane {

namespace {

constexpr std::string_view LineEnd = "\r\n";

struct ShardBlock {
    ShardType shard;
    bool terminated = false;
    bool hasText = false;  // any line of the block held a character
};

ShardBlock readBlock(LineReader& in) {
    ShardBlock block;
    const auto line = [&] {
        std::string text = in.readLine();
        block.hasText = block.hasText || !text.empty();
        return text;
    };
    block.shard.Name = line();
    block.shard.ExeName = line();
    block.shard.AllFiles = line() == "1";
    block.shard.Dir = line();
    while (!in.atEnd()) {
        std::string entry = line();
        if (entry == ShardTerminator) {
            block.terminated = true;
            break;
        }
        block.shard.Files.push_back(std::move(entry));
    }
    return block;
}

}  // namespace

bool loadShardList(const std::string& path, ShardRegistry& registry) {
    const auto file = os::ReadFile::open(path);
    if (!file) {
        return false;
    }
    LineReader in(*file);
    if (!in.atEnd()) {
        in.readLine();  // the header, whatever it holds
    }
    while (!in.atEnd()) {
        ShardBlock block = readBlock(in);
        // A block cut off by the end of the data keeps what it read; one that
        // read nothing but empty lines (blank lines after the last shard) is
        // no shard.
        if (block.terminated || block.hasText) {
            registry.append(std::move(block.shard));
        }
    }
    file->close();
    return true;
}

std::string formatShardList(const ShardRegistry& registry) {
    std::string text;
    const auto line = [&text](std::string_view value) {
        text += value;
        text += LineEnd;
    };
    line(ShardListHeader);
    for (const ShardType& shard : registry) {
        line(shard.Name);
        line(shard.ExeName);
        line(shard.AllFiles ? "1" : "0");
        line(shard.Dir);
        std::for_each(shard.Files.begin(), shard.Files.end(), line);
        line(ShardTerminator);
    }
    return text;
}

void saveShardList(const std::string& path, const ShardRegistry& registry) {
    const auto writer = os::ReplacingWriter::open(path);
    writer->write(formatShardList(registry));
    writer->commit();
}

}  // namespace corvane
