#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/Problem.h"

// The manifest that a shard's operator publishes: what the shard is (its
// name and executable), which version of its files, when it was made and
// until when it holds, and every file with its size, SHA-256 and execute
// bit. JSON, UTF-8:
//
//     {"format": 1, "name": "Alpha", "executable": "client.exe",
//      "version": 12, "created": "2026-12-20T10:00:00Z",
//      "expires": "2027-01-19T10:00:00Z",
//      "files": [{"path": "maps/map0.mul", "size": 1024,
//                 "sha256": "9f86...", "executable": false}]}
//
// Each file's bytes lie beside it at objects/<first two hex>/<sha256>. The
// manifest is read as outside input: limited in size, keys it does not know
// skipped (a later version may add some), and anything else out of place,
// a path above all, refuses it.
namespace corvane::update {

inline constexpr int ManifestFormat = 1;
inline constexpr std::size_t MaxManifestSize = std::size_t(4) << 20;
inline constexpr std::string_view ManifestFileName = "manifest.json";
inline constexpr std::string_view SignatureSuffix = ".minisig";

struct ManifestFile {
    std::string path;                // as the manifest writes it, "/" between parts
    std::vector<std::string> parts;  // the path taken apart, as checked
    std::uint64_t size = 0;
    std::string sha256;
    bool executable = false;
};

struct Manifest {
    int format = ManifestFormat;
    std::string name;
    std::string executable;
    std::uint64_t version = 0;
    std::int64_t created = 0;  // seconds since 1970, UTC
    std::int64_t expires = 0;
    std::vector<ManifestFile> files;

    std::uint64_t bytes() const;
};

// Why a manifest was refused; `detail` names the field or the path.
enum class ManifestProblemKind {
    TooLarge,
    NotJson,    // detail: the parser's reason
    NewFormat,  // detail: the format number, which a later Corvane reads
    BadField,   // detail: the field missing or of the wrong kind
    BadPath,    // detail: the path, which could land outside the folder
    SameName,   // detail: the path that two files share
};

class ManifestProblem : public Problem<ManifestProblemKind> {
public:
    using Problem::Problem;
};

// The manifest that `text` holds. Throws ManifestProblem.
Manifest readManifest(std::string_view text);

// The manifest's text, as --publish writes it.
std::string manifestText(const Manifest& manifest);

// Where the bytes of the file of digest `sha256` lie, relative to the
// manifest: "objects/9f/9f86...".
std::string objectPath(std::string_view sha256);

// Seconds since 1970 as "2026-12-20T10:00:00Z", and back; nothing back when
// `text` is not of exactly that form.
std::string utcTimeText(std::int64_t seconds);
std::optional<std::int64_t> utcTimeFrom(std::string_view text);

}  // namespace corvane::update
