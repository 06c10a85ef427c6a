#include "ui/widgets/TextList.h"

#include "ui/LocalText.h"

namespace corvane {

namespace {
constexpr int BytesRole = Qt::UserRole;
}  // namespace

void TextList::append(const std::string& text) {
    auto* item = new QListWidgetItem(toQString(text), this);
    item->setData(BytesRole, toByteArray(text));
}

void TextList::setEntries(const std::vector<std::string>& texts) {
    clear();
    for (const std::string& text : texts) {
        append(text);
    }
}

void TextList::removeSelected() {
    for (QListWidgetItem* selected : selectedItems()) {
        delete selected;
    }
}

std::vector<std::string> TextList::entriesOf(bool selectedOnly) const {
    std::vector<std::string> result;
    for (int row = 0; row < count(); ++row) {
        const QListWidgetItem* entry = item(row);
        if (!selectedOnly || entry->isSelected()) {
            result.push_back(fromByteArray(entry->data(BytesRole).toByteArray()));
        }
    }
    return result;
}

}  // namespace corvane
