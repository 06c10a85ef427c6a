#include "ui/widgets/TextList.h"

#include "ui/LocalText.h"

namespace corvane {

namespace {
constexpr int BytesRole = Qt::UserRole;
}  // namespace

TextList::TextList(QWidget* parent) : QListWidget(parent) {
    // Every entry is one line in the list's font: the view lays out tens of
    // thousands of them without measuring each one.
    setUniformItemSizes(true);
}

void TextList::append(const std::string& text) {
    // The item is complete before it joins the list: changing a listed item's
    // data costs a model update of its own.
    auto* item = new QListWidgetItem(toQString(text));
    item->setData(BytesRole, toByteArray(text));
    addItem(item);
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
