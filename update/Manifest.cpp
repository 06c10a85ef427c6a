#include "update/Manifest.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "archive/EntryNames.h"
#include "update/Sha256.h"

namespace corvane::update {

namespace {

using nlohmann::json;
using Kind = ManifestProblem::Kind;

// Deeper than a manifest ever nests: a hostile one may nest far more.
constexpr int MaxDepth = 16;

[[noreturn]] void badField(const std::string& field) {
    throw ManifestProblem(Kind::BadField, field);
}

const json& field(const json& object, const char* name, json::value_t kind,
                  const std::string& where) {
    const auto found = object.find(name);
    if (found == object.end() || found->type() != kind) {
        badField(where + name);
    }
    return *found;
}

std::string textField(const json& object, const char* name, const std::string& where = {}) {
    return field(object, name, json::value_t::string, where).get<std::string>();
}

std::uint64_t numberField(const json& object, const char* name, const std::string& where = {}) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_number_unsigned()) {
        badField(where + name);
    }
    return found->get<std::uint64_t>();
}

std::int64_t timeField(const json& object, const char* name) {
    const auto seconds = utcTimeFrom(textField(object, name));
    if (!seconds) {
        badField(name);
    }
    return *seconds;
}

bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

ManifestFile fileOf(const json& entry, std::size_t index) {
    const std::string where = "files[" + std::to_string(index) + "].";
    if (!entry.is_object()) {
        badField(where.substr(0, where.size() - 1));
    }
    ManifestFile file;
    file.path = textField(entry, "path", where);
    file.size = numberField(entry, "size", where);
    file.sha256 = textField(entry, "sha256", where);
    if (!isSha256Hex(file.sha256)) {
        badField(where + "sha256");
    }
    if (const auto executable = entry.find("executable"); executable != entry.end()) {
        if (!executable->is_boolean()) {
            badField(where + "executable");
        }
        file.executable = executable->get<bool>();
    }
    archive::EntryName name = archive::checkEntryName(file.path);
    if (name.fault != archive::NameFault::None || name.parts.empty()) {
        throw ManifestProblem(Kind::BadPath, file.path);
    }
    file.parts = std::move(name.parts);
    return file;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

}  // namespace

std::uint64_t Manifest::bytes() const {
    std::uint64_t total = 0;
    for (const ManifestFile& file : files) {
        total += file.size;
    }
    return total;
}

Manifest readManifest(std::string_view text) {
    if (text.size() > MaxManifestSize) {
        throw ManifestProblem(Kind::TooLarge, std::to_string(text.size()));
    }
    json document;
    try {
        document = json::parse(text, [](int depth, json::parse_event_t, json&) {
            if (depth > MaxDepth) {
                throw ManifestProblem(Kind::NotJson,
                                      "nested more than " + std::to_string(MaxDepth) + " deep");
            }
            return true;
        });
    } catch (const json::exception& error) {
        throw ManifestProblem(Kind::NotJson, error.what());
    }
    if (!document.is_object()) {
        throw ManifestProblem(Kind::NotJson, "not an object");
    }
    Manifest manifest;
    const std::uint64_t format = numberField(document, "format");
    if (format != ManifestFormat) {
        if (format > ManifestFormat) {
            throw ManifestProblem(Kind::NewFormat, std::to_string(format));
        }
        badField("format");
    }
    manifest.name = textField(document, "name");
    if (manifest.name.empty() || hasControlCharacter(manifest.name)) {
        badField("name");
    }
    manifest.executable = textField(document, "executable");
    if (!archive::isHoldableName(manifest.executable, path::Style::Windows)) {
        badField("executable");
    }
    manifest.version = numberField(document, "version");
    if (manifest.version == 0) {
        badField("version");
    }
    manifest.created = timeField(document, "created");
    manifest.expires = timeField(document, "expires");
    const json& files = field(document, "files", json::value_t::array, {});
    archive::NamesTaken taken;
    manifest.files.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        ManifestFile file = fileOf(files[i], i);
        if (!taken.take(file.parts, false)) {
            throw ManifestProblem(Kind::SameName, file.path);
        }
        manifest.files.push_back(std::move(file));
    }
    return manifest;
}

std::string manifestText(const Manifest& manifest) {
    // Keys in this order, for a reader's eyes (a reader takes them in any
    // order), laid out as the JSON library's dump(1) would. Written by hand:
    // the library's insertion-ordered type would be a second copy of it in
    // each program.
    const auto quoted = [](const std::string& text) { return json(text).dump(); };
    const auto flag = [](bool value) { return value ? "true" : "false"; };
    std::string text = "{\n \"format\": " + std::to_string(manifest.format) + ",\n";
    text += " \"name\": " + quoted(manifest.name) + ",\n";
    text += " \"executable\": " + quoted(manifest.executable) + ",\n";
    text += " \"version\": " + std::to_string(manifest.version) + ",\n";
    text += " \"created\": " + quoted(utcTimeText(manifest.created)) + ",\n";
    text += " \"expires\": " + quoted(utcTimeText(manifest.expires)) + ",\n";
    if (manifest.files.empty()) {
        return text + " \"files\": []\n}\n";
    }
    text += " \"files\": [\n";
    for (std::size_t i = 0; i < manifest.files.size(); ++i) {
        const ManifestFile& file = manifest.files[i];
        text += "  {\n   \"path\": " + quoted(file.path) + ",\n";
        text += "   \"size\": " + std::to_string(file.size) + ",\n";
        text += "   \"sha256\": " + quoted(file.sha256) + ",\n";
        text += std::string("   \"executable\": ") + flag(file.executable) + "\n  }";
        text += i + 1 < manifest.files.size() ? ",\n" : "\n";
    }
    return text + " ]\n}\n";
}

std::string objectPath(std::string_view sha256) {
    return "objects/" + std::string(sha256.substr(0, 2)) + "/" + std::string(sha256);
}

std::string utcTimeText(std::int64_t seconds) {
    const std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const std::int64_t inDay = seconds - days * 86400;
    // The civil date of `days`, by Howard Hinnant's algorithm.
    const std::int64_t shifted = days + 719468;
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(shifted - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
    const auto clock = static_cast<unsigned>(inDay);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02u:%02u:%02uZ",
                  static_cast<long long>(year), month, day, clock / 3600, clock / 60 % 60,
                  clock % 60);
    return text;
}

std::optional<std::int64_t> utcTimeFrom(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SSZ, every digit where it belongs.
    constexpr std::string_view Form = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != Form.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < Form.size(); ++i) {
        if (Form[i] == 'd' ? text[i] < '0' || text[i] > '9' : text[i] != Form[i]) {
            return std::nullopt;
        }
    }
    const auto number = [text](std::size_t from, std::size_t count) {
        unsigned value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            value = value * 10 + unsigned(text[i] - '0');
        }
        return value;
    };
    const unsigned year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const unsigned hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    static constexpr unsigned DaysIn[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month < 1 || month > 12 || day < 1 || day > DaysIn[month - 1] ||
        (month == 2 && day == 29 && !leap) || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return daysFromCivil(year, month, day) * 86400 + std::int64_t(hour) * 3600 +
           std::int64_t(minute) * 60 + second;
}

}  // namespace corvane::update
