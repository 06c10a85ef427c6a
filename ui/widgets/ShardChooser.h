#pragma once

#include <QCollator>
#include <string>
#include <vector>

#include "ui/widgets/EditableComboBox.h"

namespace corvane {

class ShardNameModel;

// The shard chooser: an editable drop-down whose entries stay sorted without
// regard to letter case for the user's locale (equal names in the order they
// came). Each entry keeps the shard name's exact bytes, which lookups use.
// `changed` fires only when the user picks an entry or edits the text, never
// on a selection made by the program. Typing leaves no entry selected.
class ShardChooser : public EditableComboBox {
    Q_OBJECT
public:
    explicit ShardChooser(QWidget* parent = nullptr);

    // Removes every entry and empties the text.
    void clearAll();
    // Replaces the entries with `names`, sorted.
    void setNames(const std::vector<std::string>& names);
    // The same for names already sorted: `texts` are the names as shown,
    // `order` their positions in sorted order (see sortedOrder); both the
    // names and the texts are taken.
    void setSortedNames(std::vector<std::string> names, std::vector<QString>& texts,
                        const std::vector<std::size_t>& order);
    // Adds a name at its sorted place; returns that place.
    int addName(const std::string& name);
    std::vector<std::string> names() const;
    // The place of the first entry named `name`; -1 when there is none.
    int indexOf(const std::string& name) const;
    // The place of the last entry named `name`; -1 when there is none.
    int lastIndexOf(const std::string& name) const;

    std::string selectedName() const;
    // Selects an entry without running the change event.
    void selectIndex(int index) { setCurrentIndex(index); }
    // Removes the selected entry; afterwards no entry is selected.
    void removeSelected();

signals:
    void changed();

private:
    ShardNameModel* nameModel() const;

    QCollator m_collator;
};

}  // namespace corvane
