/*
 * Serves a vector of entries to Qt views as a flat list, read through rowCount and data.
 * Insertion, removal and replacement each alter the vector between a begin and an end call, so
 * that attached views keep their rows and current index in step.
 */
#include "ui/widgets/ShardNameModel.h"

#include <QByteArray>
#include <utility>

namespace corvane {

ShardNameModel::ShardNameModel(std::vector<Entry> entries, QObject* parent)
    : QAbstractListModel(parent), m_entries(std::move(entries)) {}

int ShardNameModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is an entry, and entries have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ShardNameModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Entry& shown = m_entries[std::size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return shown.text;
        case NameRole:
            return QByteArray(shown.name.data(), qsizetype(shown.name.size()));
        default:
            return {};
    }
}

bool ShardNameModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount()) {
        return false;
    }
    // Qt takes the last row inclusively: removing 2 rows from row 3 announces 3 to 4.
    beginRemoveRows(parent, row, row + count - 1);
    m_entries.erase(m_entries.begin() + row, m_entries.begin() + row + count);
    endRemoveRows();
    return true;
}

void ShardNameModel::insert(int row, Entry entry) {
    // The row is not checked: it must lie in 0..rowCount(), where rowCount() appends.
    beginInsertRows({}, row, row);
    m_entries.insert(m_entries.begin() + row, std::move(entry));
    endInsertRows();
}

void ShardNameModel::replace(std::vector<Entry> entries) {
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

}  // namespace corvane
