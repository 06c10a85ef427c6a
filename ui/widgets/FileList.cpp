#include "ui/widgets/FileList.h"

#include "platform/Listing.h"

namespace corvane {

FileList::FileList(QWidget* parent) : TextList(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void FileList::setDirectory(const std::string& path) {
    const std::vector<std::string> names = os::listFiles(path);
    m_directory = os::enterDirectory(path);
    setEntries(names);
}

}  // namespace corvane
