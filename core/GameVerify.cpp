#include "core/GameVerify.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>

#include "core/StoreLock.h"
#include "platform/Directories.h"
#include "platform/FileAccess.h"
#include "platform/FileStatus.h"
#include "platform/IoError.h"
#include "platform/Listing.h"
#include "platform/PathRules.h"

namespace corvane {

namespace {

constexpr std::size_t ChunkSize = 1 << 20;

// One file to compare.
struct Pair {
    std::string source;
    std::string name;
    std::optional<os::FileStatus> sourceStatus;
};

// The shard's files as a Start copies them: an all-files shard's directory
// listed now; where a name comes twice, the last one, which a Start leaves.
std::vector<Pair> filesOf(const ShardType& shard) {
    std::vector<Pair> pairs;
    const StringList entries = shard.AllFiles ? os::listFiles(shard.Dir) : shard.Files;
    for (const std::string& entry : entries) {
        const std::string source =
            shard.AllFiles ? path::withTrailingSeparator(shard.Dir) + entry : entry;
        pairs.push_back({source, std::string(path::fileNamePart(entry)), std::nullopt});
    }
    std::unordered_map<std::string, std::size_t> last;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        last[pairs[i].name] = i;
    }
    std::vector<Pair> unique;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (last[pairs[i].name] == i) {
            unique.push_back(std::move(pairs[i]));
        }
    }
    return unique;
}

// Compares two open files chunk by chunk, telling `advance` of each chunk
// of the first; false from `advance` stops it. Throws IoError on a failed read.
class Comparison {
public:
    Comparison(const VerifyProgress& progress, std::uint64_t total)
        : m_progress(progress), m_total(total), m_one(ChunkSize), m_other(ChunkSize) {}

    bool cancelled() const { return m_cancelled; }

    // Whether the files hold the same bytes; false also once cancelled.
    bool same(os::ReadFile& first, os::ReadFile& second) {
        for (;;) {
            const std::size_t count = fill(first, m_one.data());
            const std::size_t got = fill(second, m_other.data());
            if (!advance(count)) {
                return false;
            }
            if (count != got ||
                !std::equal(m_one.begin(), m_one.begin() + count, m_other.begin())) {
                return false;
            }
            if (count < ChunkSize) {
                return true;
            }
        }
    }

    // Counts `bytes` as done, asking whether to go on.
    bool advance(std::uint64_t bytes) {
        m_done += bytes;
        if (m_progress && !m_progress(std::min(m_done, m_total), m_total)) {
            m_cancelled = true;
        }
        return !m_cancelled;
    }

private:
    // Reads a whole chunk, or what is left of the file.
    static std::size_t fill(os::ReadFile& file, char* buffer) {
        std::size_t filled = 0;
        while (filled < ChunkSize) {
            const std::size_t got = file.read(buffer + filled, ChunkSize - filled);
            if (got == 0) {
                break;
            }
            filled += got;
        }
        return filled;
    }

    const VerifyProgress& m_progress;
    std::uint64_t m_total;
    std::uint64_t m_done = 0;
    bool m_cancelled = false;
    std::vector<char> m_one;
    std::vector<char> m_other;
};

// What is wrong with the game file `name` against its shard file, if anything.
std::optional<FileFinding> check(const Pair& pair, const std::string& gameDir,
                                 Comparison& comparison) {
    FileFinding finding{pair.name, pair.source, Finding::Differs, {}};
    const std::string gamePath = gameDir + pair.name;
    const auto game = os::fileStatus(gamePath, os::Links::DoNotFollow);
    const auto source = pair.sourceStatus ? os::ReadFile::open(pair.source) : nullptr;
    if (!source) {
        finding.finding = Finding::SourceMissing;
    } else if (!game) {
        finding.finding = os::directoryExists(gamePath) ? Finding::NotRegular : Finding::Missing;
    } else if (game->isLink) {
        finding.finding = Finding::NotRegular;
    } else if (game->size != pair.sourceStatus->size) {
        finding.finding = Finding::Differs;
    } else if (const auto opened = os::ReadFile::open(gamePath); !opened) {
        finding.finding = Finding::Unreadable;
    } else {
        try {
            if (comparison.same(*source, *opened) || comparison.cancelled()) {
                return std::nullopt;
            }
        } catch (const IoError& error) {
            finding.finding = Finding::Unreadable;
            finding.reason = error.reason();
        }
        return finding;
    }
    // Not compared: its bytes count as done all the same.
    comparison.advance(pair.sourceStatus ? pair.sourceStatus->size : 0);
    return finding;
}

}  // namespace

std::vector<FileToCopy> VerifyReport::toRepair() const {
    std::vector<FileToCopy> files;
    for (const FileFinding& file : this->files) {
        if (file.finding != Finding::SourceMissing) {
            files.push_back({file.source, file.name});
        }
    }
    return files;
}

VerifyReport verifyShardFiles(const TForm00& state, const ShardType& shard,
                              const std::string& gameDir, const VerifyProgress& progress) {
    VerifyReport report;
    report.gameDir = gameDir;
    std::vector<Pair> pairs = filesOf(shard);
    const GameStore store(dataDirectoryOf(state), report.gameDir);
    std::uint64_t total = 0;
    for (Pair& pair : pairs) {
        pair.sourceStatus = os::fileStatus(pair.source, os::Links::Follow);
        total += pair.sourceStatus ? pair.sourceStatus->size : 0;
    }
    Comparison comparison(progress, total);
    if (!comparison.advance(0)) {
        report.cancelled = true;
        return report;
    }
    for (const Pair& pair : pairs) {
        if (auto finding = check(pair, report.gameDir, comparison)) {
            report.files.push_back(std::move(*finding));
        }
        if (comparison.cancelled()) {
            report.cancelled = true;
            return report;
        }
        ++report.checked;
    }
    report.originals = store.originalFaults();
    return report;
}

std::string repairDoneMessage(const CopyOutcome& copied, const OwnTextSet& texts) {
    return formatText(texts[OwnText::RepairDone],
                      {std::to_string(copied.total - copied.failed), copied.gameDir});
}

std::vector<std::string> verifyLines(const VerifyReport& report, const OwnTextSet& texts) {
    std::vector<std::string> lines;
    for (const FileFinding& file : report.files) {
        switch (file.finding) {
            case Finding::Differs:
                lines.push_back(formatText(texts[OwnText::FindingDiffers], {file.name}));
                break;
            case Finding::Missing:
                lines.push_back(formatText(texts[OwnText::FindingMissing], {file.name}));
                break;
            case Finding::NotRegular:
                lines.push_back(formatText(texts[OwnText::FindingNotRegular], {file.name}));
                break;
            case Finding::Unreadable:
                lines.push_back(
                    formatText(texts[OwnText::FindingUnreadable], {file.name, file.reason}));
                break;
            case Finding::SourceMissing:
                lines.push_back(formatText(texts[OwnText::FindingSourceMissing], {file.source}));
                break;
        }
    }
    for (const OriginalFault& original : report.originals) {
        lines.push_back(formatText(texts[original.missing ? OwnText::FindingOriginalMissing
                                                          : OwnText::FindingOriginalChanged],
                                   {original.name}));
    }
    return lines;
}

std::string verifySummary(const VerifyReport& report, const std::string& shardName,
                          const OwnTextSet& texts) {
    const std::string_view where = report.gameDir.empty() ? texts[OwnText::CurrentDirectoryName]
                                                          : std::string_view(report.gameDir);
    if (report.cancelled) {
        return formatText(texts[OwnText::VerifyCancelled], {shardName});
    }
    std::string summary = report.files.empty()
                              ? formatText(texts[OwnText::VerifyAllRight],
                                           {shardName, where, std::to_string(report.checked)})
                              : formatText(texts[OwnText::VerifyWrong],
                                           {shardName, where, std::to_string(report.files.size()),
                                            std::to_string(report.checked)});
    if (!report.originals.empty()) {
        summary += '\n';
        summary += formatText(texts[OwnText::VerifyOriginalsWrong],
                              {std::to_string(report.originals.size())});
    }
    return summary;
}

}  // namespace corvane
