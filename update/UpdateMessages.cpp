#include "update/UpdateMessages.h"

namespace corvane::update {

namespace {

// Bytes as whole megabytes, rounded up.
std::string megabytes(std::uint64_t bytes) {
    constexpr std::uint64_t MB = std::uint64_t(1) << 20;
    return std::to_string((bytes + MB - 1) / MB);
}

}  // namespace

std::string syncProblemMessage(const SyncProblem& problem, const std::string& shard,
                               const OwnTextSet& texts) {
    using Kind = SyncProblem::Kind;
    const SyncProblem::Details& d = problem.details();
    switch (problem.kind()) {
        case Kind::Unreachable:
            return formatText(texts[OwnText::SyncUnreachable], {shard, d.url, d.detail});
        case Kind::TooLarge:
            return formatText(texts[OwnText::SyncTooLarge], {shard, d.url});
        case Kind::BadSignature:
            return formatText(texts[OwnText::SyncBadSignature], {shard, d.url});
        case Kind::OtherKey:
            return formatText(texts[OwnText::SyncOtherKey], {shard, d.url, d.detail});
        case Kind::BadKeyChange:
            return formatText(texts[OwnText::SyncBadKeyChange], {shard, d.url});
        case Kind::BadManifest:
            return formatText(texts[OwnText::SyncBadManifest], {shard, d.url, d.detail});
        case Kind::NewFormat:
            return formatText(texts[OwnText::SyncNewFormat], {shard, d.detail});
        case Kind::Expired:
            return formatText(texts[OwnText::SyncExpired], {shard, d.url, d.detail});
        case Kind::Older:
            return formatText(texts[OwnText::SyncOlder],
                              {shard, std::to_string(d.version), std::to_string(d.accepted)});
        case Kind::WrongHash:
            return formatText(texts[OwnText::SyncWrongHash],
                              {shard, d.path, d.url, d.expected, d.actual});
        case Kind::DownloadFailed:
            return formatText(texts[OwnText::SyncDownloadFailed], {shard, d.path, d.url, d.detail});
        case Kind::NoRoom:
            return formatText(
                texts[OwnText::SyncNoRoom],
                {shard, megabytes(d.needed), std::to_string(d.available >> 20), d.path});
        case Kind::Failed:
            return formatText(texts[OwnText::SyncFailed], {shard, d.path, d.detail});
        case Kind::Busy:
            return formatText(texts[OwnText::SyncBusy], {shard});
        case Kind::Cancelled:
            return formatText(texts[OwnText::SyncCancelled], {shard});
    }
    return formatText(texts[OwnText::SyncFailed], {shard, d.path, d.detail});
}

std::string syncResultMessage(const SyncResult& result, const std::string& shard,
                              const OwnTextSet& texts) {
    const std::string version = std::to_string(result.version);
    if (!result.updated) {
        return formatText(texts[OwnText::SyncUpToDate], {shard, version});
    }
    return formatText(texts[OwnText::SyncUpdated],
                      {shard, version, std::to_string(result.filesDownloaded),
                       megabytes(result.bytesDownloaded)});
}

std::string publishProblemMessage(const PublishProblem& problem, const OwnTextSet& texts) {
    using Kind = PublishProblem::Kind;
    switch (problem.kind()) {
        case Kind::NoFolder:
            return formatText(texts[OwnText::PublishNoFolder], {problem.detail()});
        case Kind::OutInsideFolder:
            return formatText(texts[OwnText::PublishOutInside], {problem.detail()});
        case Kind::NotAFile:
            return formatText(texts[OwnText::PublishNotAFile], {problem.detail()});
        case Kind::BadName:
            return formatText(texts[OwnText::PublishBadName], {problem.detail()});
        case Kind::SameName:
            return formatText(texts[OwnText::PublishSameName], {problem.detail()});
        case Kind::NoExecutable:
            return std::string(texts[OwnText::PublishNoExecutable]);
        case Kind::NotNewer:
            return formatText(texts[OwnText::PublishNotNewer], {problem.detail()});
        case Kind::Failed:
            break;
    }
    return formatText(texts[OwnText::PublishFailed], {problem.detail()});
}

std::vector<std::string> publishReport(const PublishResult& result, const PublishRequest& request,
                                       const OwnTextSet& texts) {
    return {formatText(texts[OwnText::PublishDone],
                       {std::to_string(request.version), result.name, request.out,
                        std::to_string(result.files), megabytes(result.bytes),
                        std::to_string(result.objectsWritten)}),
            formatText(texts[OwnText::PublishSign], {result.manifest})};
}

}  // namespace corvane::update
