/*
 * Spares hashing a file again by keeping its SHA-256 together with the status it had. The
 * constructor loads the saved lines into m_read, digest and remember collect entries in m_kept,
 * and save writes m_kept alone, so it belongs after the last of those calls. Lookups consult
 * m_read only.
 */
#include "update/HashCache.h"

#include <sstream>

#include "platform/FileAccess.h"
#include "platform/IoError.h"
#include "update/Sha256.h"

namespace corvane::update {

namespace {

constexpr std::string_view Header = "Corvane hashes 1";

bool sameFileAsBefore(const os::FileStatus& now, const os::FileStatus& before) {
    return now.size == before.size && now.modified == before.modified &&
           now.changed == before.changed && now.isSameFileAs(before) && !now.isLink;
}

}  // namespace

HashCache::HashCache(std::string file) : m_file(std::move(file)) {
    std::istringstream lines(os::readAll(m_file));
    std::string line;
    if (!std::getline(lines, line) || line != Header) {
        return;
    }
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Entry entry;
        std::string name;
        fields >> entry.digest >> entry.status.size >> entry.status.modified >>
            entry.status.changed >> entry.status.volume >> entry.status.index;
        // A number that fails to parse leaves the stream failed, so get() does not return a space
        // and the line is skipped. Otherwise get() eats the one separator and getline takes the
        // rest, which keeps a name such as "a b.txt" whole.
        if (fields.get() != ' ' || !std::getline(fields, name) || name.empty() ||
            !isSha256Hex(entry.digest)) {
            continue;
        }
        m_read[name] = entry;
    }
}

std::optional<std::string> HashCache::digest(const std::string& name, const std::string& path) {
    const auto status = os::fileStatus(path, os::Links::DoNotFollow);
    if (!status || status->isLink) {
        return std::nullopt;
    }
    if (const auto known = m_read.find(name);
        known != m_read.end() && sameFileAsBefore(*status, known->second.status)) {
        m_kept[name] = known->second;
        return known->second.digest;
    }
    auto digest = sha256OfFile(path);
    // Changed while it was read: not remembered, so that it is read again.
    const auto after = os::fileStatus(path, os::Links::DoNotFollow);
    if (digest && after && sameFileAsBefore(*after, *status)) {
        m_kept[name] = {*digest, *status};
    }
    // Returned even when it was not remembered.
    return digest;
}

// The file's content is not read here: the digest must belong to what the file holds now, or later
// runs will return a wrong one for as long as the status matches.
void HashCache::remember(const std::string& name, const std::string& path,
                         const std::string& digest) {
    if (const auto status = os::fileStatus(path, os::Links::DoNotFollow)) {
        m_kept[name] = {digest, *status};
    }
}

bool HashCache::save() const {
    std::string text = std::string(Header) + "\n";
    for (const auto& [name, entry] : m_kept) {
        // A line break would split the entry in two; left out, the file is simply hashed again
        // next time.
        if (name.find('\n') != std::string::npos) {
            continue;
        }
        // The constructor reads the fields in this same order; the name comes last because it may
        // contain spaces.
        text += entry.digest + " " + std::to_string(entry.status.size) + " " +
                std::to_string(entry.status.modified) + " " + std::to_string(entry.status.changed) +
                " " + std::to_string(entry.status.volume) + " " +
                std::to_string(entry.status.index) + " " + name + "\n";
    }
    std::string reason;
    auto writer = os::ReplacingWriter::tryOpen(m_file, reason, os::ReplacingWriter::InPlace::Never);
    if (!writer) {
        return false;
    }
    try {
        writer->write(text);
        writer->commit();
        return true;
    } catch (const IoError&) {
        return false;
    }
}

}  // namespace corvane::update
