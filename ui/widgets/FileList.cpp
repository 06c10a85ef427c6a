#include "ui/widgets/FileList.h"

#include "core/ListLine.h"
#include "platform/Listing.h"

namespace corvane {

FileList::FileList(QWidget* parent) : TextList(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void FileList::setDirectory(const std::string& path) {
    std::vector<std::string> names = os::listFiles(path);
    // A name the shard list cannot hold is never offered.
    std::erase_if(names, [](const std::string& name) { return !fitsListLine(name); });
    m_directory = os::enterDirectory(path);
    setEntries(names);
}

}  // namespace corvane
