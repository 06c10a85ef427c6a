// Reads any bytes as an archive (every format the import reads) and plans its
// import under both systems' rules: no crash, no hang, no sanitizer report;
// and whatever the entries say, every entry planned lands inside the
// shard's folder under names the system holds, never two of one name, and
// the counts add up.
#include <set>

#include "archive/ImportPlan.h"
#include "fuzz/FuzzSupport.h"

// In the namespace, as libarchive's own "struct archive" is global.
namespace corvane {
namespace {

void checkPlan(const archive::EntryList& list, path::Style style) {
    const archive::ImportPlan plan = archive::planImport(list, style);
    std::set<std::string> files;
    std::size_t counted = 0;
    for (const archive::PlannedEntry& entry : plan.entries) {
        fuzz::require(!entry.parts.empty(), "an entry planned has a name");
        fuzz::require(entry.index < list.entries.size(), "an entry planned is in the archive");
        std::string joined;
        for (const std::string& part : entry.parts) {
            fuzz::require(archive::isHoldableName(part, style),
                          "every part is a name the system holds, never . or ..");
            joined += "/" + part;
        }
        if (!entry.directory) {
            ++counted;
            fuzz::require(plan.sameName || files.insert(archive::sameNameKey(joined, style)).second,
                          "two files of one name refuse the import");
        }
    }
    fuzz::require(counted == plan.files, "the files counted are those planned");
    fuzz::require(plan.entries.size() + plan.skipped.size() <= list.entries.size(),
                  "no entry is planned twice");
}

void readAndPlan(const std::uint8_t* data, std::size_t size) {
    try {
        archive::ArchiveReader reader(fuzz::bytesOf(data, size));
        const archive::EntryList list = archive::listEntries(reader);
        checkPlan(list, path::Style::Posix);
        checkPlan(list, path::Style::Windows);
    } catch (const archive::ArchiveError&) {
        // Not an archive, or a damaged one: the import says so.
    }
}

}  // namespace
}  // namespace corvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvane::readAndPlan(data, size);
    return 0;
}
