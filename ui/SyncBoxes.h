#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/OwnTexts.h"
#include "update/ShardSync.h"

class QWidget;

// The window's side of a shard's update from its server: the update under a
// progress box with Cancel, the window's gauge showing the download by
// bytes, and what it did or why not in a message box.
namespace corvane {

// Told the bytes downloaded and how many there are in all.
using DownloadGauge = std::function<void(std::uint64_t done, std::uint64_t total)>;

// From now on, for this run of the window, a Start starts a subscribed
// shard with the files it has, without asking its server (--offline); the
// File menu's update still asks it.
void startOffline();
bool startsOffline();

enum class UpdateOutcome {
    NotSubscribed,  // nothing to do: the shard has no server
    Updated,        // up to date now, or was already
    NotUpdated,     // could not be updated: the message said why
    Cancelled,      // the player pressed Cancel
};

// Updates the shard `name` of `dataDir` from its server when it is
// subscribed, under a progress box whose Cancel stops it, `gauge` showing
// the download too. A failure is said in a message box, which before a
// Start (`beforeStart`) adds that the shard starts with the files it has;
// what the update did is said only from the File menu. Throws LockBusy.
// What a message box says of an update that failed: why, that the shard
// keeps its files, and before a Start that it starts with them.
std::string updateFailedText(const update::SyncProblem& problem, const std::string& name,
                             bool beforeStart, const OwnTextSet& texts);

UpdateOutcome updateWithProgressBox(QWidget* parent, const std::string& dataDir,
                                    const std::string& name, const DownloadGauge& gauge,
                                    bool beforeStart, const OwnTextSet& texts);

}  // namespace corvane
