#include "ui/widgets/DirectoryList.h"

#include "platform/Listing.h"
#include "platform/Os.h"
#include "platform/PathRules.h"
#include "storage/ListLine.h"
#include "ui/Handlers.h"
#include "ui/LocalText.h"

namespace corvane {

DirectoryList::DirectoryList(QWidget* parent)
    : QListWidget(parent), m_directory(os::currentDirectory()) {
    showEntries({});
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const std::string path = fromByteArray(item->data(PathRole).toByteArray());
        runHandler([&] { setDirectory(path); });
    });
}

void DirectoryList::setDirectory(const std::string& path) {
    std::vector<std::string> subdirectories = os::listDirectories(path);
    // A directory the shard list cannot hold is never offered.
    std::erase_if(subdirectories, [](const std::string& name) { return !fitsListLine(name); });
    m_directory = os::enterDirectory(path);
    showEntries(subdirectories);
    if (m_onChange) {
        m_onChange();
    }
}

void DirectoryList::showEntries(const std::vector<std::string>& subdirectories) {
    clear();
    const std::vector<std::string> chain = path::directoryChain(m_directory);
    int level = 0;
    for (const std::string& directory : chain) {
        const std::string_view name = level == 0 ? directory : path::fileNamePart(directory);
        addEntry(directory, toQString(name), level++, true);
    }
    setCurrentRow(level - 1);
    const std::string parent = path::withTrailingSeparator(m_directory);
    for (const std::string& name : subdirectories) {
        addEntry(parent + name, toQString(name), level, false);
    }
}

void DirectoryList::addEntry(const std::string& path, const QString& name, int level, bool open) {
    auto* item = new QListWidgetItem(QString(level * 2, QLatin1Char(' ')) + name, this);
    item->setIcon(style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
    item->setData(PathRole, toByteArray(path));
}

}  // namespace corvane
