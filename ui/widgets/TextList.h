#pragma once

#include <QListWidget>
#include <string>
#include <vector>

namespace corvane {

// A list box of texts that keeps each entry's exact bytes (file names and
// paths), unsorted, duplicates allowed.
class TextList : public QListWidget {
public:
    explicit TextList(QWidget* parent = nullptr);

    void append(const std::string& text);
    // Replaces every entry.
    void setEntries(const std::vector<std::string>& texts);
    // The entries in display order; only the selected ones.
    std::vector<std::string> entries() const { return entriesOf(false); }
    std::vector<std::string> selectedEntries() const { return entriesOf(true); }
    // Deletes the selected entries; the others keep their order.
    void removeSelected();

private:
    std::vector<std::string> entriesOf(bool selectedOnly) const;
};

}  // namespace corvane
