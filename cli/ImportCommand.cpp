/*
 * Adds a shard from an archive or updates an existing one. Everything that can be refused early
 * (name, executable, folder path, options file) is checked against a first reading of the list,
 * then the archive is unpacked, and the name is checked again on the list as it stands when the
 * folder is placed. Options and reports follow once the shard is in the list. Refusals found in
 * the second check leave as exceptions and become exit statuses at the end.
 */
#include "cli/ImportCommand.h"

#include "archive/ArchiveMessages.h"
#include "cli/DataFiles.h"
#include "cli/ExitStatus.h"
#include "cli/Interrupts.h"
#include "core/ListLine.h"
#include "core/LockWait.h"
#include "core/StateHolder.h"
#include "core/VisibleText.h"
#include "platform/DataFileText.h"
#include "platform/Directories.h"
#include "platform/IoError.h"
#include "storage/ShardListFile.h"
#include "storage/ShardOptionsFile.h"

namespace corvane::cli {

namespace {

using archive::ImportProblem;

// Another Corvane added a shard of the name, or removed the one to update,
// while the archive was unpacked.
struct NameTakenMeanwhile {
    // Thrown from inside the placing callback, which has no exit status to return; importShard
    // catches it and answers as the early check does.
    std::string name;
};
struct ShardGoneMeanwhile {
    std::string name;
};

std::string nameTakenMessage(const std::string& name) {
    return "corvane: a shard named \"" + visibleText(name) +
           "\" exists. Give --update to replace its files with the archive's, or --name for "
           "another name.";
}

// Only a cancelled import is told apart: it gives Interrupted (130), and every other kind gives
// ArchiveRefused (8).
int statusOf(const ImportProblem& problem) {
    switch (problem.kind()) {
        case ImportProblem::Kind::Cancelled:
            return Interrupted;
        default:
            return ArchiveRefused;
    }
}

}  // namespace

int importShard(const ImportRequest& request, const CopyProgress& bar, std::ostream& out,
                std::ostream& errors) {
    try {
        // Imports take turns; the shard list is read once this one's turn
        // has come, so that what the one before it added is seen.
        const archive::ImportArea area(os::currentDirectory());
        TForm00 state;
        if (!loadShardsHere(state, errors)) {
            return CannotStart;
        }
        const InterruptCatcher catcher;
        const archive::PreparedImport prepared =
            archive::prepareImport(request.archive, stopOnInterrupt(bar));
        // The command line wins over the archive: with --name B and an archive named A the shard
        // is B, without --name it is A. The executable chosen next serves new shards only; an
        // update makes its own choice below.
        const std::string name = request.name.empty() ? prepared.name : request.name;
        const std::string executable =
            !request.executable.empty() ? request.executable : prepared.executable;
        if (name.empty() || !fitsListLine(name) || !os::fitsDataFile(name)) {
            errors << "corvane: the shard list cannot hold the name \"" << visibleText(name)
                   << "\"; give another with --name.\n";
            return CannotStart;
        }
        // Once the next two checks have passed, existing is non-null exactly when --update was
        // given. It points into this first reading of the list and must not be used to change the
        // shard later.
        ShardType* existing = state.Shards.FindShard(name);
        if (existing != nullptr && !request.update) {
            errors << nameTakenMessage(name) << '\n';
            return NameTaken;
        }
        if (existing == nullptr && request.update) {
            errors << unknownShardMessage(name) << '\n';
            return CannotStart;
        }
        if (existing == nullptr &&
            (executable.empty() || !fitsListLine(executable) || !os::fitsDataFile(executable))) {
            errors << "corvane: the archive does not say which file the shard runs. Give it "
                      "with --executable.\n";
            return NoExecutable;
        }
        // An update reuses the shard's folder if it belongs to the import area; otherwise the
        // shard moves to a free one. The argument of value_or is evaluated even when the folder is
        // found.
        const std::string folder =
            existing != nullptr ? area.folderOf(existing->Dir).value_or(area.freeFolderFor(name))
                                : area.freeFolderFor(name);
        // The recorded path is what the shard list will store, so a path it cannot hold is refused
        // before anything is unpacked.
        if (!os::fitsDataFile(area.recordedPath(folder))) {
            errors << "corvane: "
                   << formatText(EnglishOwnTexts[OwnText::NotInCodePage],
                                 {visibleText(area.folderPath(folder))})
                   << '\n';
            return CannotStart;
        }
        // The new shard takes the archive's options: the side file must be
        // in order before anything is written.
        const bool takesOptions = existing == nullptr && !prepared.options.empty();
        if (takesOptions) {
            // Called for its exceptions alone: the result is dropped, and a damaged file ends the
            // import with CannotStart.
            loadShardOptions(state.BaseDir);
        }
        // The last step that is given the progress, and so the last that Ctrl+C stops through it.
        const auto unpacked = archive::unpackArchive(area, prepared, stopOnInterrupt(bar));
        // The list as it is now: the window may have added, changed or
        // removed a shard meanwhile.
        unpacked->placeAs(folder, [&](ShardRegistry& shards) {
            // Looked up anew, since shards is not the registry that existing points into. Both
            // throws come before the callback changes anything.
            ShardType* shard = shards.FindShard(name);
            if (request.update && shard == nullptr) {
                throw ShardGoneMeanwhile{name};
            }
            if (!request.update && shard != nullptr) {
                throw NameTakenMeanwhile{name};
            }
            if (shard != nullptr) {
                // Without --executable an update passes on describedExecutable, not the executable
                // computed above.
                archive::updateShard(
                    *shard,
                    !request.executable.empty() ? request.executable : prepared.describedExecutable,
                    area.recordedPath(folder));
            } else {
                shards.append(archive::importedShard(name, executable, area.recordedPath(folder)));
            }
        });
        tellTheWindowOfTheList(state.BaseDir);
        if (takesOptions) {
            changeShardOptions(state.BaseDir, [&](ShardOptionsTable& table) {
                // The shard is already in the list, so options that cannot be kept under this name
                // cost a message on out and the import still succeeds.
                if (!table.set(name, prepared.options)) {
                    out << formatText(EnglishOwnTexts[OwnText::OptionsNameNotUtf8], {name}) << '\n';
                }
            });
        }
        for (const std::string& line :
             archive::importReport(prepared, area.folderPath(folder), EnglishOwnTexts)) {
            out << line << '\n';
        }
        if (existing != nullptr) {
            out << archive::updatedMessage(name, request.archive, EnglishOwnTexts) << '\n';
        }
        return Success;
    } catch (const ImportProblem& problem) {
        errors << "corvane: "
               << archive::importProblemMessage(problem, request.archive, EnglishOwnTexts) << '\n';
        return statusOf(problem);
    } catch (const NameTakenMeanwhile& taken) {
        errors << nameTakenMessage(taken.name) << '\n';
        return NameTaken;
    } catch (const ShardGoneMeanwhile& gone) {
        errors << unknownShardMessage(gone.name) << '\n';
        return CannotStart;
    } catch (const LockBusy& busy) {
        errors << "corvane: " << lockBusyMessage(busy, EnglishOwnTexts) << '\n';
        return StoreInUse;
    } catch (const IoError& error) {
        errors << "corvane: " << visibleText(error.what()) << '\n';
        return CannotStart;
    } catch (const ShardOptionsDamaged& damaged) {
        errors << "corvane: " << damaged.what() << '\n';
        return CannotStart;
    }
}

}  // namespace corvane::cli
