#include "update/SyncPlan.h"

#include <map>
#include <set>

#include "platform/ArchiveFile.h"
#include "platform/Directories.h"
#include "platform/FileStatus.h"
#include "platform/PathRules.h"
#include "update/HttpClient.h"

namespace corvane::update {

namespace {

constexpr char Separator = path::separator(path::NativeStyle);

void collect(const std::string& folder, const std::string& prefix, std::vector<LocalFile>& files) {
    for (const std::string& name : os::namesIn(folder).value_or(std::vector<std::string>{})) {
        std::string path = folder;
        path += Separator;
        path += name;
        if (const auto status = os::fileStatus(path, os::Links::DoNotFollow)) {
            if (!status->isLink) {
                files.push_back({prefix + name, path});
            }
        } else if (os::directoryExists(path)) {
            collect(path, prefix + name + "/", files);
        }
    }
}

std::string joinedName(const std::vector<std::string>& parts) {
    std::string name;
    for (const std::string& part : parts) {
        name += (name.empty() ? "" : "/") + part;
    }
    return name;
}

// Whether the file at `path` has the execute bit that `file` asks for; on
// Windows, where no file has one, always.
bool executableAsListed(const std::string& path, const ManifestFile& file) {
    if (path::NativeStyle == path::Style::Windows) {
        return true;
    }
    const auto status = os::fileStatus(path, os::Links::DoNotFollow);
    return status && os::isExecutable(*status) == file.executable;
}

}  // namespace

std::vector<LocalFile> filesUnder(const std::string& folder) {
    std::vector<LocalFile> files;
    std::string root = folder;
    while (root.size() > 1 && root.back() == Separator) {
        root.pop_back();
    }
    collect(root, "", files);
    return files;
}

SyncPlan planSync(const Manifest& manifest, const std::vector<LocalFile>& local, HashCache& hashes,
                  const HashingProgress& progress) {
    std::uint64_t total = 0;
    std::vector<std::optional<os::FileStatus>> statuses;
    for (const LocalFile& file : local) {
        statuses.push_back(os::fileStatus(file.path, os::Links::DoNotFollow));
        total += statuses.back() ? statuses.back()->size : 0;
    }
    // What each local file holds, by name, and a file that holds each digest.
    std::map<std::string, std::pair<std::string, std::string>> byName;  // digest, path
    std::map<std::string, std::string> holderOf;
    std::uint64_t done = 0;
    for (std::size_t i = 0; i < local.size(); ++i) {
        if (const auto digest = hashes.digest(local[i].name, local[i].path)) {
            byName[local[i].name] = {*digest, local[i].path};
            holderOf.emplace(*digest, local[i].path);
        }
        done += statuses[i] ? statuses[i]->size : 0;
        if (progress && !progress(done, total)) {
            throw TransferCancelled();
        }
    }
    SyncPlan plan;
    plan.unchanged = local.size() == manifest.files.size();
    std::set<std::string> downloading;
    for (const ManifestFile& file : manifest.files) {
        PlannedFile planned{&file, std::nullopt};
        if (const auto holder = holderOf.find(file.sha256); holder != holderOf.end()) {
            planned.localSource = holder->second;
        } else if (downloading.insert(file.sha256).second) {
            plan.downloads.push_back(&file);
        }
        const auto here = byName.find(joinedName(file.parts));
        plan.unchanged = plan.unchanged && here != byName.end() &&
                         here->second.first == file.sha256 &&
                         executableAsListed(here->second.second, file);
        plan.files.push_back(planned);
    }
    return plan;
}

}  // namespace corvane::update
