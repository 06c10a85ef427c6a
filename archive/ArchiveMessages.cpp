/*
 * Turns the outcome of an import or export into lines for the user, and writes the result of an
 * import into a shard record. Each message is picked from the OwnTextSet by its OwnText key,
 * through forCount where a number decides the wording, and filled in by formatText. Names, paths
 * and reasons pass through visibleText on their way into a message, while the shard record takes
 * its strings as given. Nothing here keeps state, so the functions can be called in any order.
 */
#include "archive/ArchiveMessages.h"

#include "core/VisibleText.h"

namespace corvane::archive {

namespace {

// There is no default case, so a compiler can warn when a SkipReason is added without a text.
// importReport uses the result both for entries it names and for those it only counts.
OwnText skipText(SkipReason reason) {
    switch (reason) {
        case SkipReason::Parent:
            return OwnText::SkipParent;
        case SkipReason::Absolute:
            return OwnText::SkipAbsolute;
        case SkipReason::Drive:
            return OwnText::SkipDrive;
        case SkipReason::Network:
            return OwnText::SkipNetwork;
        case SkipReason::NotHoldable:
            return OwnText::SkipNotHoldable;
        case SkipReason::Link:
            return OwnText::SkipLink;
        case SkipReason::Device:
            return OwnText::SkipDevice;
        case SkipReason::Fifo:
            return OwnText::SkipFifo;
        case SkipReason::NotAFile:
            return OwnText::SkipNotAFile;
        case SkipReason::SizeUnknown:
            return OwnText::SkipSizeUnknown;
        case SkipReason::NoName:
            return OwnText::SkipNoName;
        case SkipReason::NameUnreadable:
            return OwnText::SkipNameUnreadable;
    }
    // Reached only by a value that is none of the cases above, which a cast from an integer can
    // produce.
    return OwnText::SkipNotAFile;
}

// Bytes as whole megabytes, rounded up.
std::string megabytes(std::uint64_t bytes) {
    // Adding MB - 1 before the division rounds up: 1 byte gives 1, 1048576 bytes give 1, 1048577
    // give 2, and 0 stays 0.
    constexpr std::uint64_t MB = std::uint64_t(1) << 20;
    return std::to_string((bytes + MB - 1) / MB);
}

// An entry as a message names it: by its name, or by its place when it has
// none that can be read.
std::string entryLabel(const std::string& name, std::size_t number, const OwnTextSet& texts) {
    return name.empty() ? formatText(texts[OwnText::UnnamedEntry], {std::to_string(number)})
                        : visibleText(name);
}

// Takes the archive's name as it came, since the escaping is done here.
std::string damagedMessage(const ImportProblem& problem, const std::string& archive,
                           const OwnTextSet& texts) {
    // Entries count from 1, so 0 means the damage came before any entry and there is none to name.
    if (problem.entryNumber() == 0) {
        return formatText(texts[OwnText::ArchiveDamagedAtStart],
                          {visibleText(archive), visibleText(problem.detail())});
    }
    // Tells damage inside the entry's data from damage met after it, where the entry is only the
    // last one reached. entryLabel has already escaped the name.
    return formatText(
        texts[problem.inEntry() ? OwnText::ArchiveDamagedIn : OwnText::ArchiveDamagedAfter],
        {visibleText(archive), entryLabel(problem.entry(), problem.entryNumber(), texts),
         visibleText(problem.detail())});
}

}  // namespace

std::string importProblemMessage(const ImportProblem& problem, const std::string& archive,
                                 const OwnTextSet& texts) {
    using Kind = ImportProblem::Kind;
    const std::string shownArchive = visibleText(archive);
    const std::string detail = visibleText(problem.detail());
    switch (problem.kind()) {
        case Kind::Unreadable:
            return formatText(texts[OwnText::ArchiveUnreadable], {shownArchive, detail});
        case Kind::Encrypted:
            return formatText(texts[OwnText::ArchiveEncrypted], {shownArchive});
        case Kind::Damaged:
            // Passes archive and not shownArchive, so that the name goes through visibleText once.
            return damagedMessage(problem, archive, texts);
        case Kind::SameName:
            return formatText(texts[OwnText::ArchiveSameName], {shownArchive, detail});
        case Kind::NoRoom:
            // The need is rounded up and the room down, so a shortage never shows as two equal
            // numbers: 10.5 MiB needed with 10.4 free reads 11 and 10. forCount gets the same
            // rounded-down figure that is printed, so wording and number agree.
            return formatText(texts[forCount(OwnText::ArchiveNoRoom, problem.available() >> 20)],
                              {shownArchive, megabytes(problem.needed()),
                               std::to_string(problem.available() >> 20), detail});
        case Kind::WrongSize:
            return formatText(texts[OwnText::ArchiveWrongSize], {shownArchive, detail});
        case Kind::Failed:
            return formatText(texts[OwnText::ImportFailed], {shownArchive, detail});
        case Kind::Cancelled:
            return formatText(texts[OwnText::ImportCancelled], {shownArchive});
        case Kind::TooDemanding:
            // Rounded as for NoRoom, but here detail stands before the available amount; the order
            // of the values has to fit the text.
            return formatText(texts[OwnText::ArchiveTooDemanding],
                              {shownArchive, megabytes(problem.needed()), detail,
                               std::to_string(problem.available() >> 20)});
        case Kind::Unsupported:
            return formatText(texts[OwnText::ArchiveUnsupported], {shownArchive, detail});
        case Kind::TooManyEntries:
            // For this kind available() is a number of entries, not bytes, so it is printed
            // unshifted.
            return formatText(texts[OwnText::ArchiveTooManyEntries],
                              {shownArchive, std::to_string(problem.available())});
    }
    // Only for a kind outside the cases above: the bare reason is still better than an empty
    // message.
    return detail;
}

std::vector<std::string> importReport(const PreparedImport& prepared, const std::string& folder,
                                      const OwnTextSet& texts) {
    const ImportPlan& plan = prepared.plan;
    std::vector<std::string> lines;
    std::string unpacked = formatText(texts[forCount(OwnText::ImportUnpacked, plan.files)],
                                      {std::to_string(plan.files), visibleText(folder)});
    if (plan.filesInSubfolders > 0) {
        // Joined to the first line and not pushed as its own, so the report opens with one line
        // about the unpacked files.
        unpacked +=
            ' ' + formatText(texts[forCount(OwnText::ImportInSubfolders, plan.filesInSubfolders)],
                             {std::to_string(plan.filesInSubfolders)});
    }
    lines.push_back(unpacked);
    if (plan.descriptionBad) {
        lines.emplace_back(texts[OwnText::ImportDescriptionBad]);
    }
    if (plan.skippedCount > 0) {
        // The total comes first, then the entries known by name, then the rest by reason. With 3
        // entries in skipped and 2 more links counted in skippedBeyond, this adds five lines: the
        // total, three names, and one line for the 2 links.
        lines.push_back(formatText(texts[forCount(OwnText::ImportSkipped, plan.skippedCount)],
                                   {std::to_string(plan.skippedCount)}));
        for (const SkippedEntry& entry : plan.skipped) {
            lines.push_back(entryLabel(entry.name, entry.number, texts) + " (" +
                            std::string(texts[skipText(entry.reason)]) + ")");
        }
        // Beyond the names listed, a count for each reason.
        for (std::size_t reason = 0; reason < SkipReasonCount; ++reason) {
            // The index is the numeric value of a SkipReason, so the enumerators must run from 0
            // without gaps up to SkipReasonCount. Reasons with no further entries get no line.
            if (const std::size_t more = plan.skippedBeyond[reason]; more > 0) {
                lines.push_back(formatText(
                    texts[forCount(OwnText::ImportSkippedBeyond, more)],
                    {std::to_string(more), texts[skipText(static_cast<SkipReason>(reason))]}));
            }
        }
    }
    return lines;
}

std::string updateConfirmMessage(const std::string& shard, const std::string& archive,
                                 const OwnTextSet& texts) {
    return formatText(texts[OwnText::UpdateConfirm], {visibleText(shard), visibleText(archive)});
}

std::string updatedMessage(const std::string& shard, const std::string& archive,
                           const OwnTextSet& texts) {
    return formatText(texts[OwnText::ShardUpdated], {visibleText(shard), visibleText(archive)});
}

std::string exportedMessage(const std::string& shard, const std::string& zip, std::size_t files,
                            const OwnTextSet& texts) {
    return formatText(texts[forCount(OwnText::ExportDone, files)],
                      {visibleText(shard), visibleText(zip), std::to_string(files)});
}

std::string exportProblemMessage(const ExportProblem& problem, const std::string& shard,
                                 const std::string& zip, const OwnTextSet& texts) {
    // Cancelling has its own text, which names only the zip; every other kind shows the shard and
    // the problem's own words.
    if (problem.kind() == ExportProblem::Kind::Cancelled) {
        return formatText(texts[OwnText::ExportCancelled], {visibleText(zip)});
    }
    return formatText(texts[OwnText::ExportFailed],
                      {visibleText(shard), visibleText(problem.what())});
}

// An empty executable is stored as it is, unlike in updateShard, as a new record has no earlier
// value to keep.
ShardType importedShard(const std::string& name, const std::string& executable,
                        const std::string& folder) {
    return {name, executable, true, folder, {}};
}

void updateShard(ShardType& shard, const std::string& executable, const std::string& folder) {
    // An empty name means the archive names no executable, so the shard keeps the one it had.
    if (!executable.empty()) {
        shard.ExeName = executable;
    }
    // These three change together: the shard now takes all files of the new folder, and a list
    // left over from the old one would no longer match it.
    shard.AllFiles = true;
    shard.Dir = folder;
    shard.Files.clear();
}

}  // namespace corvane::archive
