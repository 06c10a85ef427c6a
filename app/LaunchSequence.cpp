#include "app/LaunchSequence.h"

#include <cerrno>
#include <cstring>

#include "platform/IoError.h"
#include "platform/Launch.h"
#include "platform/Listing.h"
#include "platform/Os.h"
#include "platform/PathRules.h"

namespace corvane {

namespace {

// Makes an all-files shard's directory current and lists it afresh.
void refreshFileList(ShardType& shard) {
    if (!os::setCurrentDirectory(shard.Dir)) {
        throw IoError("change to directory", shard.Dir, std::strerror(errno));
    }
    shard.Files = os::listFiles(os::currentDirectory());
}

std::string sourceOf(const ShardType& shard, const std::string& entry) {
    return shard.AllFiles ? path::withTrailingSeparator(shard.Dir) + entry : entry;
}

}  // namespace

CurrentDirectoryKeeper::CurrentDirectoryKeeper() : m_directory(os::currentDirectory()) {}

CurrentDirectoryKeeper::~CurrentDirectoryKeeper() {
    os::setCurrentDirectory(m_directory);
}

CopyOutcome copyShardFiles(TForm00& state, ShardType& shard, bool closeOnStart,
                           const CopyProgress& progress) {
    state.Current.LastShard = shard.Name;
    state.Current.CloseOnStart = closeOnStart ? 1 : 0;
    if (shard.AllFiles) {
        refreshFileList(shard);
    }

    CopyOutcome outcome;
    outcome.gameDir = state.Config.UODir.str();
    outcome.total = shard.Files.size();
    const auto report = [&](std::size_t done) {
        if (progress) {
            progress(done, outcome.total);
        }
    };
    report(0);
    for (std::size_t i = 0; i < outcome.total; ++i) {
        const std::string& entry = shard.Files[i];
        const std::string source = sourceOf(shard, entry);
        const auto copied =
            os::copyFile(source, outcome.gameDir + std::string(path::fileNamePart(entry)));
        if (!copied && outcome.failed++ == 0) {
            outcome.firstFailed = source;
            outcome.firstReason = copied.reason;
        }
        report(i + 1);
    }
    return outcome;
}

std::string launchCommandFor(const TForm00& state, const ShardType& shard) {
    return state.Config.UODir.str() + shard.ExeName;
}

void launchClient(const std::string& command) {
    os::shellOpen(command);
}

std::string copyFailureMessage(const CopyOutcome& outcome, const OwnTextSet& texts) {
    const std::string_view where = outcome.gameDir.empty()
                                       ? texts[OwnText::CurrentDirectoryName]
                                       : std::string_view(outcome.gameDir);
    const OwnText pattern = outcome.total == 1 ? OwnText::CopyFailedOne : OwnText::CopyFailedMany;
    return formatText(texts[pattern], {std::to_string(outcome.failed), std::to_string(outcome.total),
                                       where, outcome.firstFailed, outcome.firstReason});
}

}  // namespace corvane
