#include "storage/ShardListFile.h"

#include <algorithm>
#include <iterator>

#include "platform/DataFileText.h"
#include "platform/FileAccess.h"
#include "storage/LineReader.h"

namespace corvane {

namespace {

constexpr std::string_view LineEnd = "\r\n";

struct ShardBlock {
    ShardType shard;
    bool terminated = false;
    bool hasText = false;  // any line of the block held a character
};

// Reads one block. Its file entries gather in `entries`, which the caller
// keeps from block to block, so that the shard's own list is allocated once,
// at its size, instead of growing entry by entry.
ShardBlock readBlock(LineReader& in, StringList& entries) {
    ShardBlock block;
    const auto line = [&] {
        std::string text = os::fromDataFileBytes(in.readLine());
        block.hasText = block.hasText || !text.empty();
        return text;
    };
    block.shard.Name = line();
    block.shard.ExeName = line();
    block.shard.AllFiles = line() == "1";
    block.shard.Dir = line();
    entries.clear();
    while (!in.atEnd()) {
        std::string entry = line();
        if (entry == ShardTerminator) {
            block.terminated = true;
            break;
        }
        entries.push_back(std::move(entry));
    }
    block.shard.Files.assign(std::make_move_iterator(entries.begin()),
                             std::make_move_iterator(entries.end()));
    return block;
}

// Hands every line of the file for `registry`, without its line end, to `line`.
template <class Line>
void forEachLine(const ShardRegistry& registry, Line line) {
    line(ShardListHeader);
    for (const ShardType& shard : registry) {
        line(shard.Name);
        line(shard.ExeName);
        line(shard.AllFiles ? "1" : "0");
        line(shard.Dir);
        std::for_each(shard.Files.begin(), shard.Files.end(), line);
        line(ShardTerminator);
    }
}

}  // namespace

bool loadShardList(const std::string& path, ShardRegistry& registry) {
    const auto file = os::ReadFile::open(path);
    if (!file) {
        return false;
    }
    loadShardList(*file, registry);
    file->close();
    return true;
}

void loadShardList(os::ReadFile& file, ShardRegistry& registry) {
    LineReader in(file);
    if (!in.atEnd()) {
        in.readLine();  // the header, whatever it holds
    }
    StringList entries;
    while (!in.atEnd()) {
        ShardBlock block = readBlock(in, entries);
        // A block cut off by the end of the data keeps what it read; one that
        // read nothing but empty lines (blank lines after the last shard) is
        // no shard.
        if (block.terminated || block.hasText) {
            registry.append(std::move(block.shard));
        }
    }
}

std::string formatShardList(const ShardRegistry& registry) {
    // Measured first, so that the text is allocated once.
    std::size_t size = 0;
    forEachLine(registry,
                [&size](std::string_view value) { size += value.size() + LineEnd.size(); });
    std::string text;
    text.reserve(size);
    forEachLine(registry, [&text](std::string_view value) {
        os::appendForDataFile(text, value);
        text += LineEnd;
    });
    return text;
}

void saveShardList(const std::string& path, const ShardRegistry& registry) {
    const auto writer = os::ReplacingWriter::open(path);
    writer->write(formatShardList(registry));
    writer->commit();
}

}  // namespace corvane
