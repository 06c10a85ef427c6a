#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/OwnTexts.h"
#include "core/Shard.h"

// A shard's options beyond the designed record: what its client is started
// with, and where. They live in a side file of their own beside the shard
// list (storage/ShardOptionsFile.h), under the shard's name; the command line
// names each by its key.
namespace corvane {

struct ShardOptions {
    StringList arguments;    // argument: each one argument of the client, in order
    std::string gameDir;     // game-dir: a game directory of its own, with a separator
    StringList environment;  // env: NAME=VALUE, set for the client
    std::string winePrefix;  // wine-prefix (Linux): the WINEPREFIX of a Windows client
    StringList wrapper;      // wrapper (Linux): the words of a command the client runs under
    std::string updateUrl;   // update-url: where the shard's updates come from
    std::string updateKey;   // update-key: the minisign public key that signs them
    // update-downloads: the files an update downloads at once, 1 to 16; 0
    // when unset, for DefaultUpdateDownloads.
    unsigned updateDownloads = 0;
    // Keys that this version does not know (a later one's), as the side file
    // held them (TOML), so that a rewrite gives them back unchanged.
    std::string otherKeys;

    bool empty() const { return *this == ShardOptions{}; }
    bool operator==(const ShardOptions&) const = default;
};

enum class OptionKey {
    Argument,
    GameDir,
    Environment,
    WinePrefix,
    Wrapper,
    UpdateUrl,
    UpdateKey,
    UpdateDownloads,
};

// The files an update downloads at once when update-downloads is unset, and
// the most it can be.
inline constexpr unsigned DefaultUpdateDownloads = 6;
inline constexpr unsigned MostUpdateDownloads = 16;

// The files an update of a shard with `options` downloads at once.
unsigned updateDownloadsOf(const ShardOptions& options);

// The keys this system knows, in the order the options are listed. The
// Wine prefix and the wrapper are Linux's alone; Windows keeps them as keys
// it does not know.
const std::vector<OptionKey>& optionKeys();

std::string_view keyName(OptionKey key);
// The key of that name among this system's; nothing for any other name.
std::optional<OptionKey> keyNamed(std::string_view name);
// Whether the key holds a list (argument, env, wrapper) rather than one text.
bool isListKey(OptionKey key);
// Whether the key holds a whole number (update-downloads), which the side
// file keeps as one.
bool isNumberKey(OptionKey key);
// Whether the key is the shard's own, which an exported archive carries to
// other players (argument, env and the update subscription), rather than
// this player's (game-dir, wine-prefix, wrapper, which name this machine's
// folders and programs, and update-downloads, which suits this player's link).
bool isCarriedKey(OptionKey key);

// Why a value cannot be an option's.
enum class OptionProblem {
    None,
    NotUtf8,           // the side file holds UTF-8 text
    ControlCharacter,  // a NUL, a line break or another control character
    Empty,             // a text key, or a word of the wrapper, left empty
    NotFullPath,       // a folder given relative to the current directory
    NotInCodePage,     // a game directory that the data files cannot hold (Windows)
    NoSuchDirectory,   // a game directory that does not exist
    NotEnvironment,    // env without a NAME before its "="
    NotUrl,            // update-url that is no http or https address
    NotPublicKey,      // update-key that is no minisign public key
    NotCount,          // update-downloads that is no whole number from 1 to 16
    GivenTwice,        // a key of one text given twice at once
};

// Whether `value` can be the value of `key` (an item of it, for a list).
// Checks the text alone: whether a game directory exists is the business of
// whoever sets it (see checkNewGameDir).
OptionProblem checkOptionValue(OptionKey key, std::string_view value);

// checkOptionValue, and for a game directory that it exists: what the
// window and the command line check before they set one.
OptionProblem checkNewValue(OptionKey key, std::string_view value);

// The values `key` has: the items of a list, or the one text (none when it
// is not set).
StringList optionValues(const ShardOptions& options, OptionKey key);

// Makes `values` the values of `key`, checked by the caller: a list becomes
// exactly them, a text the first (a game directory with a separator after
// it); none unsets the key.
void setOptionValues(ShardOptions& options, OptionKey key, StringList values);

// One option as the command line and the description file give it.
struct OptionItem {
    OptionKey key;
    std::string value;
};

// Where a set of items went wrong: the item, and why.
struct ItemProblem {
    std::size_t item = 0;
    OptionProblem problem = OptionProblem::None;
};

// Sets the options `items` give: the items of one list key, given
// together, replace that list; a text key given twice is refused. Every item
// is checked with `check` first; on a problem nothing is changed.
std::optional<ItemProblem> setOptionItems(ShardOptions& options,
                                          const std::vector<OptionItem>& items,
                                          OptionProblem (*check)(OptionKey, std::string_view));

// "KEY=VALUE" a line, in the keys' order, a list's items one a line in
// their order; the keys that are not set give none.
StringList optionLines(const ShardOptions& options);

// Why `problem` refuses a value, in the language of `texts`.
std::string_view optionProblemText(OptionProblem problem, const OwnTextSet& texts);

// `text` with "%GAMEDIR%" and "%SHARDDIR%" replaced by those folders, given
// without their trailing separator (a root keeps it).
std::string withFoldersExpanded(std::string_view text, const std::string& gameDir,
                                const std::string& shardDir);

}  // namespace corvane
