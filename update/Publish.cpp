/*
 * Publishes a folder in stages: it checks the request, lists the files, checks all their names,
 * copies each file's content to a path made from its digest, and writes the manifest last. That
 * order means a manifest is put in place only after the objects it names. A run that stops partway
 * may leave objects behind, which the next run finds by digest and does not copy again. Failures
 * leave as PublishProblem, with IoError from the copying and manifest stages turned into its
 * Failed kind.
 */
#include "update/Publish.h"

#include <algorithm>
#include <vector>

#include "archive/EntryNames.h"
#include "platform/ArchiveFile.h"
#include "platform/Directories.h"
#include "platform/FileAccess.h"
#include "platform/IoError.h"
#include "platform/PathRules.h"
#include "update/Manifest.h"
#include "update/Sha256.h"

namespace corvane::update {

namespace {

using Kind = PublishProblem::Kind;

constexpr char Separator = path::separator(path::NativeStyle);

[[noreturn]] void failed(const std::string& path, const std::string& reason) {
    throw PublishProblem(Kind::Failed, "\"" + path + "\": " + reason);
}

// Stops at one character so that a root folder "/" stays itself. The trimming also matters for the
// default name: "/srv/Alpha/" has to become "/srv/Alpha" for its last part to be "Alpha".
std::string withoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && path.back() == Separator) {
        path.pop_back();
    }
    return path;
}

// Every file under `folder`, by its name relative to it ("/" between
// parts), refusing what is no file or folder.
void collect(const std::string& folder, const std::string& prefix,
             std::vector<std::pair<std::string, std::string>>& files) {
    for (const std::string& name : os::namesIn(folder).value_or(std::vector<std::string>{})) {
        std::string path = folder;
        path += Separator;
        path += name;
        // Links are not followed, so a link is seen as one and refused below, even when it leads
        // to a regular file.
        const auto status = os::fileStatus(path, os::Links::DoNotFollow);
        if (status && !status->isLink) {
            files.emplace_back(prefix + name, path);
        } else if (!status && os::directoryExists(path)) {
            // The prefix grows with each level while the path stays native: inside "maps" it is
            // "maps/", which gives "maps/map0.mul".
            collect(path, prefix + name + "/", files);
        } else {
            throw PublishProblem(Kind::NotAFile, path);
        }
    }
}

// Copies `source` into OUT as the object of `digest`, unless OUT holds it.
bool writeObject(const std::string& out, const std::string& source, const std::string& digest,
                 std::uint64_t size) {
    std::string object = out;
    for (const char c : objectPath(digest)) {
        object += c == '/' ? Separator : c;
    }
    // The digest is in the object's name, so a file of that name and the expected size counts as
    // held. One of another size is replaced.
    if (const auto there = os::fileStatus(object, os::Links::DoNotFollow);
        there && there->size == size) {
        return false;
    }
    const std::string folder = object.substr(0, object.rfind(Separator));
    // The result for the outer folder is not looked at, since a missing outer folder makes the
    // next call fail, and that one is reported.
    os::makeDirectory(folder.substr(0, folder.rfind(Separator)));
    if (const os::OsResult made = os::makeDirectory(folder); !made) {
        failed(folder, made.reason);
    }
    // A copy, never a link: the operator's next change to the file must
    // not change what is served.
    const std::string partial = object + ".partial";
    // An earlier run that was interrupted may have left its partial copy here.
    os::removeFile(partial);
    if (const os::OsResult copied = os::linkOrCopy(source, partial, os::KeepAs::Copy); !copied) {
        failed(partial, copied.reason);
    }
    // The object gets its final name only once the copy is complete, so an interrupted copy leaves
    // just the ".partial" file.
    if (const os::OsResult placed = os::moveReplacing(partial, object); !placed) {
        failed(object, placed.reason);
    }
    return true;
}

// The executable an import would find among the files at the top: the one
// ".exe", else the one file with an execute bit; none when there are none
// or several.
class SoleExecutable {
public:
    void see(const std::string& name, bool executable) {
        // Only ASCII letters are lowered, whatever the locale, so "CLIENT.EXE" counts as an ".exe"
        // too. The name is stored as it was written.
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
        if (lower.ends_with(".exe")) {
            m_exes.push_back(name);
        }
        if (executable) {
            m_executables.push_back(name);
        }
    }

    std::string found() const {
        // Execute bits matter only when there is no ".exe" at all. With client.exe and an
        // executable run.sh the answer is client.exe; with two ".exe" files it is empty, even if
        // just one file has an execute bit.
        const auto& candidates = m_exes.empty() ? m_executables : m_exes;
        return candidates.size() == 1 ? candidates.front() : std::string();
    }

private:
    std::vector<std::string> m_exes;
    std::vector<std::string> m_executables;
};

// Zero stands for no usable manifest, so a first publication passes the version check with any
// version from 1 up.
std::uint64_t versionIn(const std::string& manifestFile) {
    const std::string text = os::readAll(manifestFile);
    if (text.empty()) {
        return 0;
    }
    try {
        return readManifest(text).version;
    } catch (const ManifestProblem&) {
        return 0;  // not one of ours: replaced
    }
}

}  // namespace

PublishResult publish(const PublishRequest& request) {
    const std::string folder = withoutTrailingSeparator(request.folder);
    if (!os::directoryExists(folder)) {
        throw PublishProblem(Kind::NoFolder, request.folder);
    }
    const std::string out = path::withTrailingSeparator(request.out);
    // Remembers whether this call created OUT, so that the refusal below removes only a folder
    // that was not there before.
    const bool madeOut = !os::directoryExists(out) && os::makeDirectory(out);
    if (os::canonicalDirectory(out).starts_with(os::canonicalDirectory(folder))) {
        if (madeOut) {
            os::removeEmptyDirectory(out);
        }
        throw PublishProblem(Kind::OutInsideFolder, request.out);
    }
    PublishResult result;
    result.manifest = out + std::string(ManifestFileName);
    // The version must rise strictly: when OUT holds 12, both 11 and 12 are refused and 13 is
    // accepted.
    if (const std::uint64_t existing = versionIn(result.manifest); existing >= request.version) {
        throw PublishProblem(Kind::NotNewer, std::to_string(existing));
    }
    std::vector<std::pair<std::string, std::string>> files;
    collect(folder, "", files);
    Manifest manifest;
    manifest.name = request.name.empty() ? std::string(path::fileNamePart(folder)) : request.name;
    manifest.version = request.version;
    manifest.created = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // The validity is converted from hours to the manifest's seconds; the default of 720 hours
    // adds 2,592,000.
    manifest.expires = manifest.created +
                       std::chrono::duration_cast<std::chrono::seconds>(request.validity).count();
    // Names every player's system holds: Windows', the strictest; all of
    // them checked before anything is written.
    archive::NamesTaken taken(path::Style::Windows);
    // Kept in step with `files`: parts[i] belongs to files[i], and the copying loop relies on
    // that.
    std::vector<std::vector<std::string>> parts;
    for (const auto& [name, path] : files) {
        const archive::EntryName checked = archive::checkEntryName(name, path::Style::Windows);
        if (checked.fault != archive::NameFault::None) {
            throw PublishProblem(Kind::BadName, name);
        }
        if (!taken.take(checked.parts, false)) {
            throw PublishProblem(Kind::SameName, name);
        }
        parts.push_back(checked.parts);
    }
    SoleExecutable executables;
    try {
        for (std::size_t i = 0; i < files.size(); ++i) {
            const auto& [name, path] = files[i];
            const auto status = os::fileStatus(path, os::Links::DoNotFollow);
            const auto digest = sha256OfFile(path);
            if (!status || !digest) {
                failed(path, "it cannot be read");
            }
            const bool executable = os::isExecutable(*status);
            manifest.files.push_back({name, parts[i], status->size, *digest, executable});
            // A single part means the file lies at the top of the folder. Programs in sub-folders
            // are not candidates for the executable.
            if (parts[i].size() == 1) {
                executables.see(parts[i].front(), executable);
            }
            result.objectsWritten += writeObject(out, path, *digest, status->size) ? 1 : 0;
            result.bytes += status->size;
        }
    } catch (const IoError& error) {
        failed(error.fileName(), error.reason());
    }
    // A name in the request wins over the one found. This check comes after the copying, so a
    // refusal here can leave new objects in OUT, while the earlier manifest and its signature are
    // still untouched.
    manifest.executable = request.executable.empty() ? executables.found() : request.executable;
    if (!archive::isHoldableName(manifest.executable, path::Style::Windows)) {
        throw PublishProblem(Kind::NoExecutable, {});
    }
    result.files = manifest.files.size();
    result.name = manifest.name;
    result.executable = manifest.executable;
    try {
        // The old signature goes before the new manifest is written. Stopping between the two
        // leaves a manifest without a signature, not a new manifest beside a signature made for
        // the old one.
        os::removeFile(result.manifest + std::string(SignatureSuffix));
        const auto writer = os::ReplacingWriter::open(result.manifest);
        writer->write(manifestText(manifest));
        writer->commit();
    } catch (const IoError& error) {
        failed(error.fileName(), error.reason());
    }
    return result;
}

}  // namespace corvane::update
