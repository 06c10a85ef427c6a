#include "archive/ImportPlan.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <random>
#include <set>

namespace corvane::archive {

static_assert(static_cast<std::size_t>(SkipReason::NameUnreadable) + 1 == SkipReasonCount,
              "SkipReasonCount counts every reason");

namespace {

std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

// Reads the current entry's data up to one byte past the description's
// limit, so that a longer one shows as too long.
std::string readDescription(ArchiveReader& reader) {
    std::string text(LongestDescription + 1, '\0');
    std::size_t got = 0;
    // A read may return less than was asked for, so only a full buffer or a read of 0 ends the
    // loop.
    while (got < text.size()) {
        const std::size_t read = reader.read(text.data() + got, text.size() - got);
        if (read == 0) {
            break;
        }
        got += read;
    }
    text.resize(got);
    return text;
}

// Nothing means that the entry can be unpacked. A file must declare its size because the plan adds
// the sizes up before any data is read.
std::optional<SkipReason> kindFault(const ArchiveEntry& entry) {
    switch (entry.kind) {
        case EntryKind::File:
            return entry.size ? std::nullopt : std::optional(SkipReason::SizeUnknown);
        case EntryKind::Directory:
            return std::nullopt;
        case EntryKind::Link:
            return SkipReason::Link;
        case EntryKind::Device:
            return SkipReason::Device;
        case EntryKind::Fifo:
            return SkipReason::Fifo;
        case EntryKind::Socket:
        case EntryKind::Other:
            return SkipReason::NotAFile;
    }
    return SkipReason::NotAFile;
}

// NotUtf8 has no reason of its own and is reported as NotHoldable. None would be too, so the
// caller checks for a fault first.
SkipReason skipReasonOf(NameFault fault) {
    switch (fault) {
        case NameFault::Parent:
            return SkipReason::Parent;
        case NameFault::Absolute:
            return SkipReason::Absolute;
        case NameFault::Drive:
            return SkipReason::Drive;
        case NameFault::Network:
            return SkipReason::Network;
        default:
            return SkipReason::NotHoldable;
    }
}

// What the import makes of an entry, the top folder not yet taken off: its
// parts below the archive's root, or why it stays in the archive; neither
// for a folder without a name ("./"), the one unpacked into.
struct Judged {
    std::vector<std::string> parts;
    std::optional<SkipReason> skip;
};

Judged judge(const ArchiveEntry& entry, path::Style style) {
    if (entry.nameUnreadable) {
        return {{}, SkipReason::NameUnreadable};
    }
    EntryName name = checkEntryName(entry.name, style);
    if (name.fault != NameFault::None) {
        return {{}, skipReasonOf(name.fault)};
    }
    if (const auto fault = kindFault(entry)) {
        return {{}, *fault};
    }
    if (name.parts.empty() && entry.kind != EntryKind::Directory) {
        return {{}, SkipReason::NoName};  // only a file needs a name
    }
    return {std::move(name.parts), std::nullopt};
}

std::string joined(const std::vector<std::string>& parts) {
    std::string path;
    for (const std::string& part : parts) {
        path += (path.empty() ? "" : "/") + part;
    }
    return path;
}

bool endsWithExe(const std::string& name) {
    if (name.size() < 4) {
        return false;
    }
    std::string extension = name.substr(name.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return extension == ".exe";
}

// A hash of an entry's name key, keyed anew in each process so that no
// archive can be made for its names to collide; the lowest bit says whether
// the entry is a folder.
std::uint64_t nameHash(const std::string& key, bool directory) {
    static const std::uint64_t seed = [] {
        std::random_device random;
        return (std::uint64_t(random()) << 32) ^ random();
    }();
    std::uint64_t hash = seed ^ 0xcbf29ce484222325;
    for (const char c : key) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
    }
    // The finaliser of MurmurHash3, so that every bit depends on every byte.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccd;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53;
    hash ^= hash >> 33;
    return (hash & ~std::uint64_t(1)) | (directory ? 1 : 0);
}

// What the entries amount to seen from one place: the archive's root, or
// inside its one top folder.
struct View {
    std::size_t files = 0;
    std::size_t filesInSubfolders = 0;
    std::size_t toUnpack = 0;
    std::uint64_t bytes = 0;
    RoomNeeded room;
    std::optional<std::size_t> descriptionIndex;
    std::string description;
    std::size_t exes = 0;
    std::string firstExe;
    std::size_t executables = 0;
    std::string firstExecutable;

    // Adds the entry number `index` at `parts` below this place.
    void add(const std::vector<std::string>& parts, const ArchiveEntry& entry, std::size_t index,
             const std::optional<std::string>& descriptionText) {
        if (parts.empty()) {
            return;  // the place itself
        }
        const bool directory = entry.kind == EntryKind::Directory;
        if (directory) {
            ++toUnpack;
            room.addFolder();
            return;
        }
        // The description at the top is ours, not the shard's.
        if (parts.size() == 1 && parts.front() == DescriptionFileName && !descriptionIndex) {
            descriptionIndex = index;
            description = descriptionText.value_or("");
            return;
        }
        ++toUnpack;
        ++files;
        bytes = saturatingSum(bytes, entry.size.value_or(0));
        room.addFile(entry.size.value_or(0));
        if (parts.size() > 1) {
            ++filesInSubfolders;
            return;
        }
        if (endsWithExe(parts.front()) && exes++ == 0) {
            firstExe = parts.front();
        }
        if (entry.executable && executables++ == 0) {
            firstExecutable = parts.front();
        }
    }

    // The one ".exe" at the top, else the one file with an execute bit.
    std::string executable() const {
        if (exes > 0) {
            return exes == 1 ? firstExe : std::string();
        }
        return executables == 1 ? firstExecutable : std::string();
    }
};

// Makes the plan entry by entry.
class Planner {
public:
    explicit Planner(path::Style style) : m_style(style) {}

    // Whether the data of `entry`, at `parts`, may be the description file
    // of the top (of the root or of the one top folder), so that add wants
    // its text.
    bool mayBeDescription(const ArchiveEntry& entry, const std::vector<std::string>& parts) const {
        return entry.kind == EntryKind::File && !entry.encrypted && !parts.empty() &&
               parts.back() == DescriptionFileName &&
               (parts.size() == 1 || (parts.size() == 2 && (m_top.empty() || parts[0] == m_top)));
    }

    void add(const ArchiveEntry& entry, Judged judged,
             const std::optional<std::string>& descriptionText) {
        const std::size_t index = m_plan.entryCount++;
        if (m_plan.entryCount > MostEntries) {
            throw ImportProblem(ImportProblem::Kind::TooManyEntries, {}, m_plan.entryCount,
                                MostEntries);
        }
        m_plan.encrypted = m_plan.encrypted || entry.encrypted;
        if (judged.skip) {
            skip(entry, index, *judged.skip);
            return;
        }
        const std::vector<std::string>& parts = judged.parts;
        if (parts.empty()) {
            return;  // the folder unpacked into
        }
        const bool directory = entry.kind == EntryKind::Directory;
        if (m_top.empty()) {
            m_top = parts.front();
        }
        m_oneTop = m_oneTop && parts.front() == m_top && (directory || parts.size() > 1);
        m_hashes.push_back(nameHash(sameNameKey(joined(parts), m_style), directory));
        m_flat.add(parts, entry, index, descriptionText);
        if (parts.front() == m_top) {
            m_inside.add({parts.begin() + 1, parts.end()}, entry, index, descriptionText);
        }
    }

    // The plan, and the hashes of names that two entries may share.
    ImportPlan finish(std::set<std::uint64_t>& shared) {
        std::sort(m_hashes.begin(), m_hashes.end());
        for (std::size_t i = 1; i < m_hashes.size(); ++i) {
            // Two of one name, one of them a file (a folder may be listed twice).
            if ((m_hashes[i] >> 1) == (m_hashes[i - 1] >> 1) &&
                ((m_hashes[i] & 1) == 0 || (m_hashes[i - 1] & 1) == 0)) {
                shared.insert(m_hashes[i] >> 1);
            }
        }
        m_hashes.clear();
        m_plan.fromInsideTopFolder = !m_top.empty() && m_oneTop;
        const View& view = m_plan.fromInsideTopFolder ? m_inside : m_flat;
        m_plan.files = view.files;
        m_plan.filesInSubfolders = view.filesInSubfolders;
        m_plan.toUnpack = view.toUnpack;
        m_plan.bytes = view.bytes;
        m_plan.room = view.room;
        m_plan.executable = view.executable();
        m_plan.descriptionIndex = view.descriptionIndex;
        if (view.descriptionIndex) {
            m_plan.description = parseDescription(view.description);
            m_plan.descriptionBad = !m_plan.description;
        }
        return std::move(m_plan);
    }

private:
    void skip(const ArchiveEntry& entry, std::size_t index, SkipReason reason) {
        if (m_plan.skippedCount++ < MostSkippedListed) {
            m_plan.skipped.push_back({entry.name, index + 1, reason});
        } else {
            ++m_plan.skippedBeyond[static_cast<std::size_t>(reason)];
        }
    }

    path::Style m_style;
    ImportPlan m_plan;
    std::string m_top;  // the first entry's top part
    bool m_oneTop = true;
    View m_flat;
    View m_inside;
    std::deque<std::uint64_t> m_hashes;  // of every entry's name, for the same-name check
};

// The first name that two entries of the archive share, of those whose
// hashes `shared` holds; nothing when the hashes only collided.
std::optional<std::string> findSameName(ArchiveReader& reader,
                                        const std::set<std::uint64_t>& shared, path::Style style) {
    std::map<std::string, bool> seen;  // the candidates' keys, and whether a folder
    ArchiveEntry entry;
    while (reader.next(entry)) {
        const Judged judged = judge(entry, style);
        if (judged.skip || judged.parts.empty()) {
            continue;
        }
        const bool directory = entry.kind == EntryKind::Directory;
        const std::string key = sameNameKey(joined(judged.parts), style);
        if (shared.count(nameHash(key, directory) >> 1) == 0) {
            continue;
        }
        const auto [place, added] = seen.emplace(key, directory);
        if (!added && !(directory && place->second)) {
            return entry.name;
        }
    }
    return std::nullopt;
}

}  // namespace

void RoomNeeded::addFile(std::uint64_t size) {
    for (int i = 0; i < Units; ++i) {
        const std::uint64_t unit = std::uint64_t(1) << (SmallestUnitBits + i);
        // Rounded up without overflow: the size's own units, and one more
        // for what is left.
        const std::uint64_t rounded = size - size % unit;
        m_bytes[i] = saturatingSum(saturatingSum(m_bytes[i], rounded), size % unit != 0 ? unit : 0);
    }
}

void RoomNeeded::addFolder() {
    for (int i = 0; i < Units; ++i) {
        m_bytes[i] = saturatingSum(m_bytes[i], std::uint64_t(1) << (SmallestUnitBits + i));
    }
}

std::uint64_t RoomNeeded::forUnit(std::uint64_t unit) const {
    int i = 0;
    while (i + 1 < Units && (std::uint64_t(1) << (SmallestUnitBits + i)) < unit) {
        ++i;
    }
    return m_bytes[i];
}

ImportPlan planImport(const ArchiveOpener& open, path::Style style,
                      const ArchiveProgress& progress) {
    Planner planner(style);
    std::set<std::uint64_t> shared;
    {
        const std::unique_ptr<ArchiveReader> reader = open();
        ArchiveEntry entry;
        while (reader->next(entry)) {
            Judged judged = judge(entry, style);
            std::optional<std::string> description;
            if (!judged.skip && planner.mayBeDescription(entry, judged.parts)) {
                description = readDescription(*reader);
            }
            planner.add(entry, std::move(judged), description);
            if (progress && !progress(reader->position(), reader->size())) {
                throw ImportProblem(ImportProblem::Kind::Cancelled);
            }
        }
    }
    ImportPlan plan = planner.finish(shared);
    if (!shared.empty()) {
        plan.sameName = findSameName(*open(), shared, style);
    }
    return plan;
}

std::optional<PlacedEntry> placeEntry(const ArchiveEntry& entry, std::size_t index,
                                      const ImportPlan& plan, path::Style style) {
    if (plan.descriptionIndex == index) {
        return std::nullopt;
    }
    Judged judged = judge(entry, style);
    if (judged.skip) {
        return std::nullopt;
    }
    std::vector<std::string>& parts = judged.parts;
    if (plan.fromInsideTopFolder && !parts.empty()) {
        parts.erase(parts.begin());
    }
    if (parts.empty()) {
        return std::nullopt;  // the folder unpacked into
    }
    return PlacedEntry{std::move(parts), entry.kind == EntryKind::Directory, entry.size.value_or(0),
                       entry.modified, entry.executable};
}

}  // namespace corvane::archive
