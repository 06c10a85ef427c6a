#include "app/LaunchSequence.h"

#include <cerrno>
#include <cstring>

#include "platform/FileStatus.h"
#include "platform/IoError.h"
#include "platform/Launch.h"
#include "platform/Listing.h"
#include "platform/Os.h"
#include "platform/PathRules.h"
#include "storage/ListLine.h"

namespace corvane {

namespace {

// Makes an all-files shard's directory current and lists it afresh into its
// Files, leaving out the names that the shard list could not load back as
// they are; those are returned.
StringList refreshFileList(ShardType& shard) {
    if (!os::setCurrentDirectory(shard.Dir)) {
        throw IoError("change to directory", shard.Dir, std::strerror(errno));
    }
    StringList listed = os::listFiles(os::currentDirectory());
    StringList unfit;
    shard.Files.clear();
    for (std::string& name : listed) {
        (fitsFileEntry(name) ? shard.Files : unfit).push_back(std::move(name));
    }
    return unfit;
}

// `text` with every control character shown as '?', so that it stays on one line.
std::string printable(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') {
            c = '?';
        }
    }
    return text;
}

std::string sourceOf(const ShardType& shard, const std::string& entry) {
    return shard.AllFiles ? path::withTrailingSeparator(shard.Dir) + entry : entry;
}

// The quick check: a destination that is a regular file of the source's size,
// modification time and permissions is taken to hold the source's bytes
// already, as the copy keeps all three. The same file is never taken as in
// place, so that the copy reports it.
bool alreadyInPlace(const std::string& source, const std::string& destination) {
    const auto from = os::regularFileStatus(source, os::Links::Follow);
    const auto to = os::regularFileStatus(destination, os::Links::DoNotFollow);
    return from && to && !from->isSameFileAs(*to) && from->looksLike(*to);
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
    const StringList unfit = shard.AllFiles ? refreshFileList(shard) : StringList();

    CopyOutcome outcome;
    outcome.gameDir = state.Config.UODir.str();
    const std::size_t toCopy = shard.Files.size();
    outcome.total = unfit.size() + toCopy;
    if (!unfit.empty()) {
        outcome.failed = unfit.size();
        outcome.firstFailed = sourceOf(shard, unfit.front());
        outcome.firstNameUnfit = true;
    }
    const auto report = [&](std::size_t done) {
        if (progress) {
            progress(done, toCopy);
        }
    };
    report(0);
    for (std::size_t i = 0; i < toCopy; ++i) {
        const std::string& entry = shard.Files[i];
        const std::string source = sourceOf(shard, entry);
        const std::string destination = outcome.gameDir + std::string(path::fileNamePart(entry));
        if (alreadyInPlace(source, destination)) {
            ++outcome.skipped;
        } else if (const auto copied = os::copyFile(source, destination);
                   !copied && outcome.failed++ == 0) {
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
    const std::string_view where = outcome.gameDir.empty() ? texts[OwnText::CurrentDirectoryName]
                                                           : std::string_view(outcome.gameDir);
    const OwnText pattern = outcome.total == 1 ? OwnText::CopyFailedOne : OwnText::CopyFailedMany;
    const std::string_view reason =
        outcome.firstNameUnfit ? texts[OwnText::NameNotStorable] : outcome.firstReason;
    return formatText(texts[pattern],
                      {std::to_string(outcome.failed), std::to_string(outcome.total), where,
                       printable(outcome.firstFailed), reason});
}

}  // namespace corvane
