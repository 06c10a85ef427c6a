/*
 * Wraps reading and changing the side file of shard options so that a ShardOptionsDamaged
 * exception ends in a message box here and does not reach the caller. Changes run as a callback on
 * the file's table, under a lock the caller already holds.
 */
#include "ui/ShardOptionsSteps.h"

#include "core/StateHolder.h"
#include "storage/ShardOptionsFile.h"
#include "ui/LocalText.h"
#include "ui/Messages.h"

namespace corvane {

namespace {

void sayDamaged(const ShardOptionsDamaged& damaged) {
    showMessage(toQString(damaged.message(Form00->ownTexts())));
}

// Runs `step`, a change of the side file under `lock`; a damaged file is
// named instead.
template <class Step>
void changeOrSaySo(const ShardListLock& lock, Step&& step) {
    try {
        changeShardOptions(lock, step);
    } catch (const ShardOptionsDamaged& damaged) {
        sayDamaged(damaged);
    }
}

}  // namespace

std::optional<ShardOptions> shardOptionsOrSaySo(const std::string& name) {
    try {
        return readShardOptions(Form00->BaseDir, name);
    } catch (const ShardOptionsDamaged& damaged) {
        sayDamaged(damaged);
        return std::nullopt;
    }
}

bool shardOptionsReadableOrSaySo() {
    // The name does not matter: only whether the read throws does, and the options found are
    // discarded.
    return shardOptionsOrSaySo({}).has_value();
}

void storeEditedOptions(const ShardListLock& lock, const std::string& previousName) {
    const std::string& name = Form00->Setup.EditShard.Name;
    const ShardOptions& options = Form00->Setup.EditOptions;
    // False only after a rename that left no shard with the old name. The shard list must already
    // hold the edit, or the old name would still be found and its options kept.
    const bool previousStays = previousName.empty() || previousName == name ||
                               Form00->Shards.FindShard(previousName) != nullptr;
    changeOrSaySo(lock, [&](ShardOptionsTable& table) {
        if (!previousStays) {
            table.remove(previousName);
        }
        // A name the table cannot take is reported, but the removal above still stands.
        if (!table.set(name, options)) {
            showMessage(
                toQString(formatText(Form00->ownTexts()[OwnText::OptionsNameNotUtf8], {name})));
        }
    });
}

void forgetOptionsOf(const ShardListLock& lock, const std::string& name) {
    // Shards can share a name, so the options stay while another bears it. The deleted shard must
    // already be out of the list.
    if (Form00->Shards.FindShard(name) == nullptr) {
        changeOrSaySo(lock, [&](ShardOptionsTable& table) { table.remove(name); });
    }
}

}  // namespace corvane
