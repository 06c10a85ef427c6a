/*
 * Fills and searches an editable drop-down in which each row pairs the text on show with the exact
 * bytes behind it. Sorting goes by the text, lookups by the bytes. A whole list passes from
 * setNames through setSortedNames into the model in one reset, while addName inserts a single row
 * and relies on the rows being sorted already.
 */
#include "ui/widgets/ShardChooser.h"

#include <algorithm>

#include "common/NameOrder.h"
#include "ui/widgets/ShardNameModel.h"

namespace corvane {

namespace {

// Bytes that are not valid UTF-8 become replacement characters, so different names can look alike
// and the text cannot stand in for the name.
QString shownName(const std::string& name) {
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

}  // namespace

ShardChooser::ShardChooser(QWidget* parent)
    : EditableComboBox(parent), m_collator(caseInsensitiveCollator()) {
    setModel(new ShardNameModel({}, this));
    // The width is fixed by the window; measuring thousands of entries is waste.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(this, &QComboBox::activated, this, &ShardChooser::changed);
    connect(this, &EditableComboBox::typed, this, &ShardChooser::changed);
}

void ShardChooser::clearAll() {
    clear();
    clearEditText();
}

void ShardChooser::setNames(const std::vector<std::string>& names) {
    std::vector<QString> texts;
    texts.reserve(names.size());
    for (const std::string& name : names) {
        texts.push_back(shownName(name));
    }
    setSortedNames(names, texts, sortedOrder(texts, m_collator));
}

void ShardChooser::setSortedNames(std::vector<std::string> names, std::vector<QString>& texts,
                                  const std::vector<std::size_t>& order) {
    std::vector<ShardNameModel::Entry> entries;
    entries.reserve(names.size());
    // A position may occur only once in the order, because its text and name are moved out here.
    for (const std::size_t position : order) {
        entries.push_back({std::move(texts[position]), std::move(names[position])});
    }
    // A reset of the same model spares the box and its list connecting
    // themselves to a new one.
    nameModel()->replace(std::move(entries));
    setCurrentIndex(-1);
}

int ShardChooser::addName(const std::string& name) {
    QString text = shownName(name);
    int low = 0;
    int high = count();
    while (low < high) {  // first entry that sorts after the name
        const int mid = (low + high) / 2;
        // Equal texts push low past them, so a new name lands behind its equals: with a, B, b
        // listed, adding B tries row 1, then row 2, and ends at 3.
        if (m_collator.compare(itemText(mid), text) <= 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    // Taken before the insert, since Qt's selecting the first entry would overwrite what the user
    // has typed.
    const QString current = currentText();
    const int selected = currentIndex();
    nameModel()->insert(low, {std::move(text), name});
    if (selected < 0 && currentIndex() >= 0) {
        // Qt selects the first entry of a list that was empty; the chooser
        // selects only on request.
        setCurrentIndex(-1);
        setEditText(current);
    }
    return low;
}

std::vector<std::string> ShardChooser::names() const {
    std::vector<std::string> result;
    result.reserve(std::size_t(count()));
    for (int i = 0; i < count(); ++i) {
        result.push_back(nameModel()->entry(i).name);
    }
    return result;
}

int ShardChooser::indexOf(const std::string& name) const {
    for (int i = 0; i < count(); ++i) {
        if (nameModel()->entry(i).name == name) {
            return i;
        }
    }
    return -1;
}

int ShardChooser::lastIndexOf(const std::string& name) const {
    for (int i = count() - 1; i >= 0; --i) {
        if (nameModel()->entry(i).name == name) {
            return i;
        }
    }
    return -1;
}

std::string ShardChooser::selectedName() const {
    return hasSelection() ? nameModel()->entry(currentIndex()).name : std::string();
}

// The cast holds only while the model set in the constructor stays in place.
ShardNameModel* ShardChooser::nameModel() const {
    return static_cast<ShardNameModel*>(model());
}

void ShardChooser::removeSelected() {
    // Qt ignores an index of -1 here; after a real removal it selects a neighbouring entry, which
    // the next line undoes.
    removeItem(currentIndex());
    setCurrentIndex(-1);
}

}  // namespace corvane
