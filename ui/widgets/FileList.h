#pragma once

#include <string>

#include "ui/widgets/TextList.h"

namespace corvane {

// The file list: the names of one directory's files by the listing rule, with
// extended multiple selection, leaving out names that no line of the shard
// list can hold. It enters the directory it shows.
class FileList : public TextList {
public:
    explicit FileList(QWidget* parent = nullptr);

    const std::string& directory() const { return m_directory; }
    // Lists and enters `path`. Throws IoError when it cannot, leaving the list
    // and the working directory as they were.
    void setDirectory(const std::string& path);

private:
    std::string m_directory;
};

}  // namespace corvane
