#pragma once

#include <QListWidget>
#include <functional>
#include <string>

namespace corvane {

// The directory list: the chain of directories from the root down to the
// current directory, followed by its subdirectories (except those whose names
// no line of the shard list can hold); a double-click opens an entry. It enters each directory it
// shows, so the process's working directory follows it. The change event runs whenever its
// directory is set: inside the setting call when the program sets it, as an event handler of its
// own when the user opens an entry.
class DirectoryList : public QListWidget {
public:
    // Each entry's full path, as bytes.
    static constexpr int PathRole = Qt::UserRole;
    // Each entry's depth below the root: 0 for the root itself.
    static constexpr int LevelRole = Qt::UserRole + 1;

    // Starts at the working directory, showing its chain without reading it.
    explicit DirectoryList(QWidget* parent = nullptr);

    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    // A full path without a trailing separator, except at a root.
    const std::string& directory() const { return m_directory; }
    // Reads and enters `path` (a trailing separator is accepted). Throws
    // IoError when it cannot, leaving the list and the working directory as
    // they were.
    void setDirectory(const std::string& path);

private:
    void showEntries(const std::vector<std::string>& subdirectories);
    void addEntry(const std::string& path, const QString& name, int level, bool open);

    std::string m_directory;
    std::function<void()> m_onChange;
};

}  // namespace corvane
