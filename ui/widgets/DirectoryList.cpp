/*
 * Presents a directory's ancestors and subdirectories as a flat list that looks like a tree.
 * Double-clicks and program calls both go through setDirectory, which reads, enters, refills the
 * list and then notifies. Each entry carries its depth, which the delegate turns into an indent,
 * and its full path, which a double-click opens.
 */
#include "ui/widgets/DirectoryList.h"

#include <QStyledItemDelegate>

#include "core/ListLine.h"
#include "platform/Directories.h"
#include "platform/Listing.h"
#include "platform/PathRules.h"
#include "ui/Handlers.h"
#include "ui/LocalText.h"

namespace corvane {

namespace {

// Draws each entry, picture and name, indented by its depth, as a tree.
class TreeIndent : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Moving the left edge shifts picture and name together: an entry at depth 3 starts 24
        // pixels in.
        option->rect.setLeft(option->rect.left() +
                             index.data(DirectoryList::LevelRole).toInt() * IndentPerLevel);
    }

private:
    static constexpr int IndentPerLevel = 8;
};

}  // namespace

DirectoryList::DirectoryList(QWidget* parent)
    : QListWidget(parent), m_directory(os::currentDirectory()) {
    setItemDelegate(new TreeIndent(this));
    showEntries({});
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The path is copied out first, because setDirectory clears the list and so deletes this
        // item.
        const std::string path = fromByteArray(item->data(PathRole).toByteArray());
        runHandler([&] { setDirectory(path); });
    });
}

void DirectoryList::setDirectory(const std::string& path) {
    // Listing and entering both come before any member changes, so a throw from either leaves the
    // old directory on show.
    std::vector<std::string> subdirectories = os::listDirectories(path);
    // A directory the shard list cannot hold is never offered.
    std::erase_if(subdirectories, [](const std::string& name) { return !fitsListLine(name); });
    // The returned form is kept instead of `path`, which may end in a separator.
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
        // The root has no last part to show, so it appears as its whole path. For /usr/share the
        // rows are /, usr and share at levels 0, 1 and 2.
        const std::string_view name = level == 0 ? directory : path::fileNamePart(directory);
        addEntry(directory, toQString(name), level++, true);
    }
    // `level` now equals the chain's length, so the row before it is the current directory; its
    // subdirectories all share the next depth.
    setCurrentRow(level - 1);
    // At a root the path already ends in a separator, and joining by hand would double it.
    const std::string parent = path::withTrailingSeparator(m_directory);
    for (const std::string& name : subdirectories) {
        addEntry(parent + name, toQString(name), level, false);
    }
}

void DirectoryList::addEntry(const std::string& path, const QString& name, int level, bool open) {
    // Constructing the item with the list as parent appends it, so the order of calls is the order
    // of rows.
    auto* item = new QListWidgetItem(name, this);
    item->setData(LevelRole, level);
    item->setIcon(style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
    item->setData(PathRole, toByteArray(path));
}

}  // namespace corvane
