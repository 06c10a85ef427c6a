#include "archive/ImportPlan.h"

#include <algorithm>
#include <map>

namespace corvane::archive {

namespace {

bool mayBeDescription(const ArchiveEntry& entry) {
    if (entry.kind != EntryKind::File) {
        return false;
    }
    const EntryName name = checkEntryName(entry.name, path::Style::Posix);
    return name.fault == NameFault::None && !name.parts.empty() && name.parts.size() <= 2 &&
           name.parts.back() == DescriptionFileName;
}

// Reads the current entry's data up to one byte past the description's
// limit, so that a longer one shows as too long.
std::string readDescription(ArchiveReader& reader) {
    std::string text(LongestDescription + 1, '\0');
    std::size_t got = 0;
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

std::string joined(const std::vector<std::string>& parts, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i) {
        path += (i == 0 ? "" : "/") + parts[i];
    }
    return path;
}

// The names taken so far, each as a file or a folder: a second file of one
// name, or a name that is a file for one entry and a folder for another,
// makes two entries of the same name.
class NamesTaken {
public:
    explicit NamesTaken(path::Style style) : m_style(style) {}

    // False when `entry` clashes with an entry taken before.
    bool take(const PlannedEntry& entry) {
        for (std::size_t depth = 1; depth < entry.parts.size(); ++depth) {
            if (!takeAs(joined(entry.parts, depth), true)) {
                return false;
            }
        }
        return takeAs(joined(entry.parts, entry.parts.size()), entry.directory);
    }

private:
    bool takeAs(const std::string& path, bool directory) {
        const auto [place, added] = m_taken.emplace(sameNameKey(path, m_style), directory);
        return added || (directory && place->second);
    }

    path::Style m_style;
    std::map<std::string, bool> m_taken;  // whether a folder
};

// Whether every entry sits in one top folder, from inside which it is then
// unpacked.
bool inOneTopFolder(const std::vector<PlannedEntry>& entries) {
    if (entries.empty()) {
        return false;
    }
    const std::string& top = entries.front().parts.front();
    return std::all_of(entries.begin(), entries.end(), [&top](const PlannedEntry& entry) {
        return entry.parts.front() == top && (entry.directory || entry.parts.size() > 1);
    });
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

// The one file at the top that `isExecutable` accepts; empty when none or
// several are.
template <typename Predicate>
std::string theOne(const std::vector<PlannedEntry>& entries, Predicate isExecutable) {
    std::string found;
    for (const PlannedEntry& entry : entries) {
        if (!entry.directory && entry.parts.size() == 1 && isExecutable(entry)) {
            if (!found.empty()) {
                return {};
            }
            found = entry.parts.front();
        }
    }
    return found;
}

}  // namespace

EntryList listEntries(ArchiveReader& reader) {
    EntryList list;
    ArchiveEntry entry;
    while (reader.next(entry)) {
        list.encrypted = list.encrypted || entry.encrypted;
        if (!entry.encrypted && mayBeDescription(entry)) {
            list.descriptions.emplace_back(list.entries.size(), readDescription(reader));
        }
        list.entries.push_back(entry);
    }
    return list;
}

ImportPlan planImport(const EntryList& list, path::Style style) {
    ImportPlan plan;
    plan.encrypted = list.encrypted;
    NamesTaken taken(style);
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        const ArchiveEntry& entry = list.entries[i];
        const auto skip = [&](SkipReason reason) {
            plan.skipped.push_back({entry.name, i + 1, reason});
        };
        if (entry.nameUnreadable) {
            skip(SkipReason::NameUnreadable);
            continue;
        }
        EntryName name = checkEntryName(entry.name, style);
        if (name.fault != NameFault::None) {
            skip(skipReasonOf(name.fault));
            continue;
        }
        if (const auto fault = kindFault(entry)) {
            skip(*fault);
            continue;
        }
        if (name.parts.empty()) {
            // A folder without a name ("./") is the one unpacked into; only
            // a file needs one.
            if (entry.kind != EntryKind::Directory) {
                skip(SkipReason::NoName);
            }
            continue;
        }
        PlannedEntry planned{i,
                             std::move(name.parts),
                             entry.kind == EntryKind::Directory,
                             entry.size.value_or(0),
                             entry.modified,
                             entry.executable};
        if (!plan.sameName && !taken.take(planned)) {
            plan.sameName = entry.name;
        }
        plan.entries.push_back(std::move(planned));
    }
    if (inOneTopFolder(plan.entries)) {
        for (PlannedEntry& entry : plan.entries) {
            entry.parts.erase(entry.parts.begin());
        }
        std::erase_if(plan.entries, [](const PlannedEntry& entry) { return entry.parts.empty(); });
    }
    // The description at the top is ours, not the shard's.
    const auto description = std::find_if(plan.entries.begin(), plan.entries.end(), [](auto& e) {
        return !e.directory && e.parts.size() == 1 && e.parts.front() == DescriptionFileName;
    });
    if (description != plan.entries.end()) {
        for (const auto& [index, text] : list.descriptions) {
            if (index == description->index) {
                plan.description = parseDescription(text);
                plan.descriptionBad = !plan.description;
            }
        }
        plan.entries.erase(description);
    }
    for (const PlannedEntry& entry : plan.entries) {
        if (!entry.directory) {
            ++plan.files;
            plan.bytes += entry.size;
            plan.filesInSubfolders += entry.parts.size() > 1 ? 1 : 0;
        }
    }
    const auto isExe = [](const PlannedEntry& entry) {
        return !entry.directory && entry.parts.size() == 1 && endsWithExe(entry.parts[0]);
    };
    plan.executable =
        std::any_of(plan.entries.begin(), plan.entries.end(), isExe)
            ? theOne(plan.entries, isExe)
            : theOne(plan.entries, [](const PlannedEntry& entry) { return entry.executable; });
    return plan;
}

}  // namespace corvane::archive
