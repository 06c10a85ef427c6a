/*
 * Shows and edits a shard's options in the side file. Printing only reads, while setting and
 * unsetting share changeOptionsOf, which takes the list's lock, checks that the shard exists and
 * hands a copy of its options to the caller's change. Keys and items are parsed before the lock is
 * taken, so a malformed command never waits for another Corvane. A refused change is reported with
 * CannotStart and its copy is dropped.
 */
#include "cli/OptionsCommand.h"

#include <optional>
#include <vector>

#include "cli/DataFiles.h"
#include "cli/ExitStatus.h"
#include "core/StateHolder.h"
#include "core/VisibleText.h"
#include "platform/Directories.h"
#include "platform/PathRules.h"
#include "storage/ShardListChange.h"
#include "storage/ShardOptionsFile.h"

namespace corvane::cli {

namespace {

// The separator goes before each key but the first, so keys A and B give "A, B".
std::string knownKeys() {
    std::string keys;
    for (const OptionKey key : optionKeys()) {
        keys += (keys.empty() ? "" : ", ") + std::string(keyName(key));
    }
    return keys;
}

std::optional<OptionKey> keyOrSaySo(const std::string& name, std::ostream& errors) {
    const auto key = keyNamed(name);
    if (!key) {
        errors << "corvane: there is no option \"" << visibleText(name)
               << "\". The keys: " << knownKeys() << ".\n";
    }
    return key;
}

// The items KEY=VALUE taken apart; a folder made full from `startDirectory`.
std::optional<std::vector<OptionItem>> itemsOf(const StringList& given,
                                               const std::string& startDirectory,
                                               std::ostream& errors) {
    std::vector<OptionItem> items;
    for (const std::string& item : given) {
        // Only the first equals sign separates: K=a=b has the value "a=b", and K= has an empty
        // one.
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos) {
            errors << "corvane: \"" << visibleText(item) << "\" is no KEY=VALUE.\n";
            return std::nullopt;
        }
        const auto key = keyOrSaySo(item.substr(0, equals), errors);
        if (!key) {
            return std::nullopt;
        }
        std::string value = item.substr(equals + 1);
        const bool folder = *key == OptionKey::GameDir || *key == OptionKey::WinePrefix;
        // An empty value stays empty; prefixing it would turn it into the start directory itself.
        // From /work, the value uo becomes /work/uo.
        if (folder && !value.empty() && !path::isFullPath(value)) {
            value.insert(0, path::withTrailingSeparator(startDirectory));
        }
        // The order given is kept, because setShardOptions finds a refused item again by its
        // index.
        items.push_back({*key, std::move(value)});
    }
    return items;
}

// Runs `change` on the shard named `name`'s options in the side file, once
// the shard is known, all under the shard list's lock; a file that is
// damaged or cannot be written, or a lock another Corvane keeps, is reported.
template <class Change>
int changeOptionsOf(const std::string& name, std::ostream& errors, Change&& change) {
    const std::string dataDir = path::withTrailingSeparator(os::currentDirectory());
    return withStore(errors, [&] {
        int status = Success;
        try {
            // Held until the change is done, so the shard cannot leave the list between the lookup
            // and the write by a Corvane that takes the same lock.
            const ShardListLock lock(dataDir);
            if (readShardListUnder(lock).FindShard(name) == nullptr) {
                errors << unknownShardMessage(name) << '\n';
                // The cast keeps this return an int like the one at the end; a lambda with a
                // deduced return type needs them all alike.
                return int(CannotStart);
            }
            changeShardOptions(lock, [&](ShardOptionsTable& table) {
                // A copy, so a change that fails halfway leaves the table as it was; set is
                // reached only when the change returned Success.
                ShardOptions options = table.of(name);
                status = change(options);
                if (status == Success && !table.set(name, std::move(options))) {
                    errors << "corvane: "
                           << formatText(EnglishOwnTexts[OwnText::OptionsNameNotUtf8], {name})
                           << '\n';
                    status = CannotStart;
                }
            });
        } catch (const ShardOptionsDamaged& damaged) {
            // Caught here because withStore does not handle this exception.
            errors << "corvane: " << damaged.what() << '\n';
            return int(CannotStart);
        }
        return status;
    });
}

}  // namespace

int printShardOptions(const std::string& name, std::ostream& out, std::ostream& errors) {
    TForm00 state;
    if (!loadShardsHere(state, errors)) {
        return CannotStart;
    }
    // Without this check a mistyped name could pass for a shard that has no options.
    if (state.Shards.FindShard(name) == nullptr) {
        errors << unknownShardMessage(name) << '\n';
        return CannotStart;
    }
    const auto options = optionsHere(state, name, errors);
    if (!options) {
        return CannotStart;
    }
    for (const std::string& line : optionLines(*options)) {
        out << line << '\n';
    }
    return Success;
}

int setShardOptions(const std::string& name, const StringList& given,
                    const std::string& startDirectory, std::ostream& errors) {
    const auto items = itemsOf(given, startDirectory, errors);
    if (!items) {
        return CannotStart;
    }
    return changeOptionsOf(name, errors, [&](ShardOptions& options) {
        // An empty result means that all items were accepted; otherwise it holds the index of the
        // refused item and the reason.
        const auto problem = setOptionItems(options, *items, checkNewValue);
        if (!problem) {
            return int(Success);
        }
        const OptionItem& item = (*items)[problem->item];
        // The value is shown as it was tried, so a relative folder appears with the start
        // directory in front.
        errors << "corvane: " << keyName(item.key) << "=" << visibleText(item.value)
               << " cannot be used: " << optionProblemText(problem->problem, EnglishOwnTexts)
               << ".\n";
        return int(CannotStart);
    });
}

int unsetShardOption(const std::string& name, const std::string& keyName, std::ostream& errors) {
    const auto key = keyOrSaySo(keyName, errors);
    if (!key) {
        return CannotStart;
    }
    // Inside this function the parameter keyName hides the function of that name. An empty list of
    // values is what removes the option.
    return changeOptionsOf(name, errors, [&](ShardOptions& options) {
        setOptionValues(options, *key, {});
        return int(Success);
    });
}

}  // namespace corvane::cli
