#include "core/GameStore.h"

#include <sstream>

#include "platform/IoError.h"
#include "platform/Os.h"
#include "platform/PathRules.h"
#include "platform/StoreFiles.h"

namespace corvane {

namespace {

constexpr std::string_view ManifestHeader = "Corvane originals 1";

// A stable name for a game directory's store: FNV-1a of its path.
std::string storeKey(const std::string& gameDir) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : gameDir) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    static constexpr char Digits[] = "0123456789abcdef";
    std::string key(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) {
        key[static_cast<std::size_t>(i)] = Digits[hash & 15];
    }
    return key;
}

std::string readAll(const std::string& path) {
    const auto file = os::ReadFile::open(path);
    if (!file) {
        return {};
    }
    std::string bytes;
    char buffer[65536];
    while (const std::size_t count = file->read(buffer, sizeof buffer)) {
        bytes.append(buffer, count);
    }
    file->close();
    return bytes;
}

// A name is stored with its length first, so that any byte may occur in it.
void writeName(std::ostream& out, const std::string& name) {
    out << name.size() << ' ' << name << '\n';
}

bool readName(std::istream& in, std::string& name) {
    std::size_t length = 0;
    if (!(in >> length) || in.get() != ' ' || length > 4096) {
        return false;
    }
    name.resize(length);
    return in.read(name.data(), static_cast<std::streamsize>(length)) && in.get() == '\n';
}

void check(const os::OsResult& result, const char* action, const std::string& path) {
    if (!result) {
        throw IoError(action, path, result.reason);
    }
}

}  // namespace

GameStore::GameStore(const std::string& dataDir, const std::string& gameDir)
    : m_gameDir(gameDir),
      m_originalsDir(path::withTrailingSeparator(dataDir) + "Originals"),
      m_storeDir(path::withTrailingSeparator(m_originalsDir) + storeKey(gameDir)),
      m_manifest(path::withTrailingSeparator(m_storeDir) + "manifest") {
    const std::string bytes = readAll(m_manifest);
    if (bytes.empty()) {
        return;
    }
    std::istringstream in(bytes);
    std::string header;
    std::string recordedDir;
    std::getline(in, header);
    bool valid = header == ManifestHeader && readName(in, recordedDir);
    char kind = 0;
    while (valid && in >> kind) {
        StoreEntry entry;
        entry.keptOriginal = kind == 'K';
        valid = (kind == 'K' || kind == 'A') && in >> entry.size >> entry.modified &&
                in.get() == ' ' && readName(in, entry.name);
        m_positions.emplace(entry.name, m_entries.size());
        m_entries.push_back(std::move(entry));
    }
    if (!valid) {
        throw IoError("read", m_manifest, "The manifest is damaged");
    }
}

StoreEntry* GameStore::find(const std::string& name) {
    const auto found = m_positions.find(name);
    return found == m_positions.end() ? nullptr : &m_entries[found->second];
}

std::string GameStore::keptPath(const std::string& name) const {
    return path::withTrailingSeparator(path::withTrailingSeparator(m_storeDir) + "Kept") + name;
}

os::OsResult GameStore::makeDirectories() {
    if (m_directoriesMade) {
        return {};
    }
    for (const std::string& directory : {m_originalsDir, m_storeDir, keptPath("")}) {
        if (os::OsResult made = os::makeDirectory(directory); !made) {
            return made;
        }
    }
    m_directoriesMade = true;
    return {};
}

os::OsResult GameStore::keep(const std::string& name) const {
    const std::string gameFile = m_gameDir + name;
    const std::string kept = keptPath(name);
    os::OsResult linked = os::linkOrCopy(gameFile, kept);
    if (!linked && os::fileStatus(kept, os::Links::DoNotFollow)) {
        // A kept file without a record is left from a Start that was killed
        // before recording it, so the game file is still that original and
        // the stale one can go.
        if (os::OsResult removed = os::removeFile(kept); !removed) {
            return removed;
        }
        linked = os::linkOrCopy(gameFile, kept);
    }
    return linked;
}

os::OsResult GameStore::prepare(const std::string& name, const os::FileStatus& written,
                                bool present) {
    if (StoreEntry* entry = find(name)) {
        entry->size = written.size;
        entry->modified = written.modified;
        return {};
    }
    StoreEntry entry{name, false, written.size, written.modified};
    if (present) {
        // An original: keep it first.
        if (os::OsResult made = makeDirectories(); !made) {
            return made;
        }
        if (os::OsResult kept = keep(name); !kept) {
            return kept;
        }
        entry.keptOriginal = true;
    }
    m_positions.emplace(name, m_entries.size());
    m_entries.push_back(std::move(entry));
    return {};
}

bool GameStore::restoreRecord(const StoreEntry& entry) {
    StoreEntry* recorded = find(entry.name);
    if (recorded == nullptr) {
        return false;
    }
    *recorded = entry;
    return true;
}

void GameStore::save() {
    if (m_entries.empty()) {
        check(os::removeFile(m_manifest), "remove", m_manifest);
        return;
    }
    check(makeDirectories(), "create", m_storeDir);
    std::ostringstream out;
    out << ManifestHeader << '\n';
    writeName(out, m_gameDir);
    for (const StoreEntry& entry : m_entries) {
        out << (entry.keptOriginal ? 'K' : 'A') << ' ' << entry.size << ' ' << entry.modified
            << ' ';
        writeName(out, entry.name);
    }
    const auto writer = os::ReplacingWriter::open(m_manifest);
    writer->write(out.str());
    writer->commit();
}

void GameStore::removeCopyLeftovers() const {
    if (!m_entries.empty()) {
        os::removeStaleReplacementsIn(
            m_gameDir.empty() ? "." : m_gameDir,
            [&](const std::string& name) { return m_positions.contains(name); });
    }
}

std::size_t GameStore::originalsKept() const {
    std::size_t count = 0;
    for (const StoreEntry& entry : m_entries) {
        count += entry.keptOriginal ? 1 : 0;
    }
    return count;
}

std::size_t GameStore::filesAdded() const {
    return m_entries.size() - originalsKept();
}

RestoreOutcome GameStore::restore() {
    removeCopyLeftovers();
    RestoreOutcome outcome;
    std::vector<StoreEntry> remaining;
    for (StoreEntry& entry : m_entries) {
        const std::string gameFile = m_gameDir + entry.name;
        const std::string kept = keptPath(entry.name);
        const auto now = os::fileStatus(gameFile, os::Links::DoNotFollow);
        const auto original =
            entry.keptOriginal ? os::fileStatus(kept, os::Links::DoNotFollow) : std::nullopt;
        const bool asWritten =
            now && !now->isLink && now->size == entry.size && now->modified == entry.modified;
        // Already done by a restore that was interrupted before it could
        // clear the manifest, or never written by a Start that was. A kept
        // copy (from another file system) is not the same file as the
        // original still in place: it passes the quick check instead.
        const bool done =
            entry.keptOriginal
                ? !original || (now && (now->isSameFileAs(*original) || now->looksLike(*original)))
                : !now;
        os::OsResult result;
        if (done) {
            if (original) {
                result = os::removeFile(kept);
            }
        } else if (!asWritten) {
            result = {false, "changed since Corvane wrote it"};
        } else if (entry.keptOriginal) {
            result = os::moveReplacing(kept, gameFile);
            outcome.putBack += result ? 1 : 0;
        } else {
            result = os::removeFile(gameFile);
            outcome.removed += result ? 1 : 0;
        }
        if (!result) {
            outcome.leftAlone.push_back(entry.name + ": " + result.reason);
            remaining.push_back(std::move(entry));
        }
    }
    m_entries = std::move(remaining);
    m_positions.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        m_positions.emplace(m_entries[i].name, i);
    }
    save();
    return outcome;
}

std::string restoreMessage(const std::string& gameDir, const RestoreOutcome& outcome,
                           const OwnTextSet& texts) {
    if (outcome.nothingToDo()) {
        return formatText(texts[OwnText::NothingToRestore], {gameDir});
    }
    std::string message =
        formatText(texts[OwnText::RestoreDone],
                   {std::to_string(outcome.putBack), std::to_string(outcome.removed), gameDir});
    if (!outcome.leftAlone.empty()) {
        message += '\n';
        message +=
            formatText(texts[OwnText::RestoreLeftAlone],
                       {std::to_string(outcome.leftAlone.size()), outcome.leftAlone.front()});
    }
    return message;
}

}  // namespace corvane
