// Reads any bytes as an archive's description file: no crash, no hang; a
// description read writes back to text that reads back the same, and what
// it holds is what the import may use (a name the shard list can hold, an
// executable that is a bare file name).
#include "archive/EntryNames.h"
#include "archive/ShardDescription.h"
#include "core/ListLine.h"
#include "fuzz/FuzzSupport.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = archive::parseDescription(fuzz::bytesOf(data, size));
    if (!read) {
        return 0;
    }
    fuzz::require(size <= archive::LongestDescription, "a description past the limit is bad");
    fuzz::require(fitsListLine(read->name), "the name fits a line of the shard list");
    fuzz::require(
        read->executable.empty() || archive::isHoldableName(read->executable, path::Style::Windows),
        "the executable is a bare file name on every system");
    const auto again = archive::parseDescription(archive::formatDescription(*read));
    fuzz::require(again && again->name == read->name && again->executable == read->executable,
                  "a description written back reads back the same");
    return 0;
}
