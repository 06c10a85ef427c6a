#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/OwnTexts.h"
#include "core/ShardListLock.h"
#include "core/ShardOptions.h"

// The side file of shard options, beside the shard list, which stays as
// designed: TOML (UTF-8), one table a shard name under "shards", each
// option under its key (see core/ShardOptions.h):
//
//     version = 1
//
//     [shards.Alpha]
//     argument = [ '-ip', '127.0.0.1' ]
//     game-dir = '/games/alpha/'
//     update-downloads = 4
//
// It is read as outside input: limited in size, every key and type checked,
// and a file out of order refused with its line. Keys this version does not
// know are kept and written back as they were; comments are not.
namespace corvane {

inline constexpr std::string_view ShardOptionsFileName = "ShardOptions.toml";
inline constexpr std::size_t LongestShardOptionsFile = std::size_t(1) << 20;

// A side file that cannot be taken as it is: its path, the line where it
// goes wrong (0 for the file as a whole) and why.
class ShardOptionsDamaged : public std::runtime_error {
public:
    ShardOptionsDamaged(std::string path, std::size_t line, std::string reason);
    // A value that its key's check refuses.
    ShardOptionsDamaged(std::string path, std::size_t line, OptionKey key, OptionProblem problem);

    const std::string& path() const { return m_path; }
    std::size_t line() const { return m_line; }
    // The whole message in the language of `texts`.
    std::string message(const OwnTextSet& texts) const;

private:
    std::string m_path;
    std::size_t m_line;
    std::string m_reason;
    std::optional<OptionKey> m_key;
    OptionProblem m_problem = OptionProblem::None;
};

// What the side file holds: each shard name's options, and the keys of a
// later version beside them.
class ShardOptionsTable {
public:
    using Shards = std::map<std::string, ShardOptions, std::less<>>;

    // The options of the shards named `name`; none when it has none.
    const ShardOptions& of(std::string_view name) const;
    // Makes `options` those of the shards named `name`; empty options remove
    // its table. False, changing nothing, for a name that the file cannot
    // hold (see canHaveOptions).
    [[nodiscard]] bool set(const std::string& name, ShardOptions options);
    void remove(std::string_view name);

    const Shards& shards() const { return m_shards; }
    // The top-level keys of a later version, as TOML.
    std::string otherKeys;

    bool operator==(const ShardOptionsTable&) const = default;

private:
    Shards m_shards;
};

// Whether the side file can hold options for a shard of that name: TOML's
// keys are UTF-8, while a name in the shard list may be any bytes.
bool canHaveOptions(std::string_view name);

// The table that `text`, the side file at `path`, holds. Throws
// ShardOptionsDamaged.
ShardOptionsTable parseShardOptions(std::string_view text, const std::string& path);

// The side file's text for `table`.
std::string formatShardOptions(const ShardOptionsTable& table);

// The side file of the data directory `dataDir`.
std::string shardOptionsPath(const std::string& dataDir);

// The data directory's side file; an empty table when there is none.
// Throws ShardOptionsDamaged for a file that is too large, cannot be opened
// or read, or is out of order.
ShardOptionsTable loadShardOptions(const std::string& dataDir);

// The options of the shards named `name` in the data directory, as
// loadShardOptions reads them.
ShardOptions readShardOptions(const std::string& dataDir, std::string_view name);

// Every change of the side file goes through here: under the lock of the
// shard list and its side files, it is read, `change` changes the table, and
// the table is written back with the replacing writer when it changed.
// Throws ShardOptionsDamaged (nothing is written then), IoError (the
// previous file stays) and LockBusy (see ShardListLock).
void changeShardOptions(const std::string& dataDir,
                        const std::function<void(ShardOptionsTable&)>& change);
// The same as a part of a change of the list, under its `lock`, held.
void changeShardOptions(const ShardListLock& lock,
                        const std::function<void(ShardOptionsTable&)>& change);

}  // namespace corvane
