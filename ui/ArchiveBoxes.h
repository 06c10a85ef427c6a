#pragma once

#include <memory>
#include <optional>
#include <string>

#include "archive/ShardExport.h"
#include "archive/ShardImport.h"
#include "core/OwnTexts.h"

class QWidget;

// The window's side of archives: choosing the archive to import or the zip to
// export to, and the work under a progress box with Cancel.
namespace corvane {

// Asks for an archive to import; nothing when the player cancels.
std::optional<std::string> chooseArchive(QWidget* parent, const OwnTextSet& texts);

// Asks where to write a zip, suggesting `suggested`; nothing when the
// player cancels.
std::optional<std::string> chooseZip(QWidget* parent, const std::string& suggested,
                                     const OwnTextSet& texts);

// Reads the entries of `archive` (see prepareImport) under a progress box
// whose Cancel stops it (ImportProblem, Cancelled).
archive::PreparedImport prepareWithProgressBox(const std::string& archive, QWidget* parent,
                                               const OwnTextSet& texts);

// Unpacks `prepared` (see unpackArchive) under a progress box whose Cancel
// stops it (ImportProblem, Cancelled).
std::unique_ptr<archive::UnpackedFolder> unpackWithProgressBox(
    const archive::ImportArea& area, const archive::PreparedImport& prepared, QWidget* parent,
    const OwnTextSet& texts);

// Exports `shard` with its `options` (see exportShard) under a progress box
// whose Cancel stops it (ExportProblem, Cancelled).
archive::ExportOutcome exportWithProgressBox(const ShardType& shard, const ShardOptions& options,
                                             const std::string& zip, QWidget* parent,
                                             const OwnTextSet& texts);

}  // namespace corvane
