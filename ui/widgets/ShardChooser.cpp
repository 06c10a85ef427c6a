#include "ui/widgets/ShardChooser.h"

#include <QStandardItemModel>
#include <algorithm>

#include "common/NameOrder.h"

namespace corvane {

namespace {

constexpr int NameRole = Qt::UserRole;

QStandardItem* nameItem(const std::string& name) {
    auto* item = new QStandardItem(QString::fromLocal8Bit(name.data(), qsizetype(name.size())));
    item->setData(QByteArray(name.data(), qsizetype(name.size())), NameRole);
    return item;
}

}  // namespace

ShardChooser::ShardChooser(QWidget* parent)
    : EditableComboBox(parent), m_collator(caseInsensitiveCollator()) {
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
    std::vector<QStandardItem*> items;
    std::vector<QString> texts;
    items.reserve(names.size());
    texts.reserve(names.size());
    for (const std::string& name : names) {
        items.push_back(nameItem(name));
        texts.push_back(items.back()->text());
    }
    // Filling a model that no view watches yet, then handing it over at once,
    // keeps large lists linear.
    auto* model = new QStandardItemModel(this);
    QList<QStandardItem*> column;
    column.reserve(qsizetype(items.size()));
    for (const std::size_t position : sortedOrder(texts, m_collator)) {
        column.append(items[position]);
    }
    model->appendColumn(column);
    setModel(model);  // deletes the previous model, which the chooser owns
    setCurrentIndex(-1);
}

int ShardChooser::addName(const std::string& name) {
    QStandardItem* item = nameItem(name);
    int low = 0;
    int high = count();
    while (low < high) {  // first entry that sorts after the name
        const int mid = (low + high) / 2;
        if (m_collator.compare(itemText(mid), item->text()) <= 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    const QString current = currentText();
    const int selected = currentIndex();
    qobject_cast<QStandardItemModel*>(model())->insertRow(low, item);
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
        const QByteArray bytes = itemData(i, NameRole).toByteArray();
        result.emplace_back(bytes.constData(), std::size_t(bytes.size()));
    }
    return result;
}

std::string ShardChooser::selectedName() const {
    const QByteArray bytes = itemData(currentIndex(), NameRole).toByteArray();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

void ShardChooser::removeSelected() {
    removeItem(currentIndex());
    setCurrentIndex(-1);
}

}  // namespace corvane
