#include "ui/ArchiveBoxes.h"

#include <QDir>
#include <QFileDialog>

#include "core/StateHolder.h"
#include "platform/PathRules.h"
#include "ui/LocalText.h"
#include "ui/Messages.h"
#include "ui/ProgressBox.h"

namespace corvane {

namespace {

// The toolkit's own file dialog, the same on every system and driven by the
// tests as a player drives it.
std::optional<std::string> chooseFile(QFileDialog& dialog, const char* objectName) {
    dialog.setObjectName(QLatin1String(objectName));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(programTitle());
    // The second test protects front(), which must not be called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // Qt returns paths with forward slashes; the callers get the system's separators.
    return toBytes(QDir::toNativeSeparators(dialog.selectedFiles().front()));
}

// Only the file name goes into the label, so a long directory does not widen it:
// "/home/player/moonglow-2.7z" shows as "moonglow-2.7z".
QString progressLabel(OwnText text, const std::string& file, const OwnTextSet& texts) {
    return toQString(formatText(texts[text], {std::string(path::fileNamePart(file))}));
}

}  // namespace

std::optional<std::string> chooseArchive(QWidget* parent, const OwnTextSet& texts) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(toQString(texts[OwnText::ArchiveFilter]) +
                         QStringLiteral(" (*.zip *.7z *.rar *.tar.gz *.tgz *.tar.xz *.txz *.tar)"));
    return chooseFile(dialog, "ArchiveChooser");
}

std::optional<std::string> chooseZip(QWidget* parent, const std::string& suggested,
                                     const OwnTextSet& texts) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(toQString(texts[OwnText::ZipFilter]) + QStringLiteral(" (*.zip)"));
    // A name typed without a suffix gets one: "britain" becomes "britain.zip".
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    dialog.selectFile(toQString(suggested));
    return chooseFile(dialog, "ZipChooser");
}

archive::PreparedImport prepareWithProgressBox(const std::string& archive, QWidget* parent,
                                               const OwnTextSet& texts) {
    ProgressBox box(progressLabel(OwnText::ImportReading, archive, texts),
                    toQString(texts[OwnText::ConfirmCancel]), "ImportReading", parent);
    return archive::prepareImport(
        archive, [&box](std::uint64_t done, std::uint64_t total) { return box.step(done, total); });
}

std::unique_ptr<archive::UnpackedFolder> unpackWithProgressBox(
    const archive::ImportArea& area, const archive::PreparedImport& prepared, QWidget* parent,
    const OwnTextSet& texts) {
    ProgressBox box(progressLabel(OwnText::ImportProgress, prepared.archivePath, texts),
                    toQString(texts[OwnText::ConfirmCancel]), "ImportProgress", parent);
    // The callback's return value is the answer from step(): true carries on, false asks the
    // unpacking to stop.
    return archive::unpackArchive(area, prepared, [&box](std::uint64_t done, std::uint64_t total) {
        return box.step(done, total);
    });
}

archive::ExportOutcome exportWithProgressBox(const ShardType& shard, const ShardOptions& options,
                                             const std::string& zip, QWidget* parent,
                                             const OwnTextSet& texts) {
    ProgressBox box(progressLabel(OwnText::ExportProgress, zip, texts),
                    toQString(texts[OwnText::ConfirmCancel]), "ExportProgress", parent);
    return archive::exportShard(
        Form00->BaseDir, shard, options, zip,
        [&box](std::uint64_t done, std::uint64_t total) { return box.step(done, total); });
}

}  // namespace corvane
