// Reads any bytes as an archive (every format the import reads) and plans its
// import under both systems' rules: no crash, no hang, no sanitizer report;
// and whatever the entries say, every entry placed lands inside the shard's
// folder under names the system holds, never two files of one name, and the
// counts add up.
#include <set>

#include "archive/ImportPlan.h"
#include "fuzz/FuzzSupport.h"

// In the namespace, as libarchive's own "struct archive" is global.
namespace corvane {
namespace {

void planAndPlace(std::string_view bytes, path::Style style) {
    const archive::ArchiveOpener open = [bytes] {
        return std::make_unique<archive::ArchiveReader>(bytes);
    };
    const archive::ImportPlan plan = archive::planImport(open, style);
    fuzz::require(plan.skipped.size() <= archive::MostSkippedListed, "the listed are bounded");
    const auto reader = open();
    archive::ArchiveEntry entry;
    std::set<std::string> files;
    std::size_t index = 0;
    std::size_t placedFiles = 0;
    std::size_t placed = 0;
    for (; reader->next(entry); ++index) {
        const auto where = archive::placeEntry(entry, index, plan, style);
        if (!where) {
            continue;
        }
        ++placed;
        fuzz::require(!where->parts.empty(), "an entry placed has a name");
        std::string joined;
        for (const std::string& part : where->parts) {
            fuzz::require(archive::isHoldableName(part, style),
                          "every part is a name the system holds, never . or ..");
            joined += "/" + part;
        }
        if (!where->directory) {
            ++placedFiles;
            fuzz::require(plan.sameName || files.insert(archive::sameNameKey(joined, style)).second,
                          "two files of one name refuse the import");
        }
    }
    fuzz::require(index == plan.entryCount, "every entry is counted");
    fuzz::require(placed == plan.toUnpack && placedFiles == plan.files,
                  "the entries placed are those planned");
    fuzz::require(placed + plan.skippedCount <= plan.entryCount, "no entry is placed twice");
}

void readAndPlan(const std::uint8_t* data, std::size_t size) {
    try {
        planAndPlace(fuzz::bytesOf(data, size), path::Style::Posix);
        planAndPlace(fuzz::bytesOf(data, size), path::Style::Windows);
    } catch (const archive::ArchiveError&) {
        // Not an archive, or a damaged one: the import says so.
    } catch (const archive::ImportProblem&) {
        // More entries than an import reads.
    }
}

}  // namespace
}  // namespace corvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvane::readAndPlan(data, size);
    return 0;
}
