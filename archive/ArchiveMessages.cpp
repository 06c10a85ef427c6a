#include "archive/ArchiveMessages.h"

namespace corvane::archive {

namespace {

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
    }
    return OwnText::SkipNotAFile;
}

// Bytes as whole megabytes, rounded up.
std::string megabytes(std::uint64_t bytes) {
    constexpr std::uint64_t MB = std::uint64_t(1) << 20;
    return std::to_string((bytes + MB - 1) / MB);
}

}  // namespace

std::string importProblemMessage(const ImportProblem& problem, const std::string& archive,
                                 const OwnTextSet& texts) {
    using Kind = ImportProblem::Kind;
    switch (problem.kind()) {
        case Kind::Unreadable:
            return formatText(texts[OwnText::ArchiveUnreadable], {archive, problem.detail()});
        case Kind::Encrypted:
            return formatText(texts[OwnText::ArchiveEncrypted], {archive});
        case Kind::SameName:
            return formatText(texts[OwnText::ArchiveSameName], {archive, problem.detail()});
        case Kind::NoRoom:
            return formatText(texts[forCount(OwnText::ArchiveNoRoom, problem.available() >> 20)],
                              {archive, megabytes(problem.needed()),
                               std::to_string(problem.available() >> 20), problem.detail()});
        case Kind::WrongSize:
            return formatText(texts[OwnText::ArchiveWrongSize], {archive, problem.detail()});
        case Kind::Failed:
            return formatText(texts[OwnText::ImportFailed], {archive, problem.detail()});
        case Kind::Cancelled:
            return formatText(texts[OwnText::ImportCancelled], {archive});
        case Kind::Busy:
            return formatText(texts[OwnText::ImportBusy], {problem.detail()});
    }
    return problem.detail();
}

std::vector<std::string> importReport(const PreparedImport& prepared, const std::string& folder,
                                      const OwnTextSet& texts) {
    const ImportPlan& plan = prepared.plan;
    std::vector<std::string> lines;
    std::string unpacked = formatText(texts[forCount(OwnText::ImportUnpacked, plan.files)],
                                      {std::to_string(plan.files), folder});
    if (plan.filesInSubfolders > 0) {
        unpacked +=
            ' ' + formatText(texts[forCount(OwnText::ImportInSubfolders, plan.filesInSubfolders)],
                             {std::to_string(plan.filesInSubfolders)});
    }
    lines.push_back(unpacked);
    if (plan.descriptionBad) {
        lines.emplace_back(texts[OwnText::ImportDescriptionBad]);
    }
    if (!plan.skipped.empty()) {
        lines.push_back(formatText(texts[forCount(OwnText::ImportSkipped, plan.skipped.size())],
                                   {std::to_string(plan.skipped.size())}));
        for (const SkippedEntry& entry : plan.skipped) {
            lines.push_back(entry.name + " (" + std::string(texts[skipText(entry.reason)]) + ")");
        }
    }
    return lines;
}

std::string exportProblemMessage(const ExportProblem& problem, const std::string& shard,
                                 const std::string& zip, const OwnTextSet& texts) {
    if (problem.kind() == ExportProblem::Kind::Cancelled) {
        return formatText(texts[OwnText::ExportCancelled], {zip});
    }
    return formatText(texts[OwnText::ExportFailed], {shard, problem.what()});
}

ShardType importedShard(const std::string& name, const std::string& executable,
                        const std::string& folder) {
    return {name, executable, true, folder, {}};
}

void updateShard(ShardType& shard, const std::string& executable, const std::string& folder) {
    if (!executable.empty()) {
        shard.ExeName = executable;
    }
    shard.AllFiles = true;
    shard.Dir = folder;
    shard.Files.clear();
}

}  // namespace corvane::archive
