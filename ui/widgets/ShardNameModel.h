#pragma once

#include <QAbstractListModel>
#include <QString>
#include <string>
#include <vector>

namespace corvane {

// The shard chooser's entries: each the name as shown and the name's exact
// bytes, held in one vector rather than an item object per entry, so that a
// list of thousands of shards is built in one go.
class ShardNameModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The role under which an entry's exact bytes are read (a QByteArray).
    static constexpr int NameRole = Qt::UserRole;

    struct Entry {
        QString text;
        std::string name;
    };

    ShardNameModel(std::vector<Entry> entries, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    void insert(int row, Entry entry);
    // Puts `entries` in the place of all the model holds.
    void replace(std::vector<Entry> entries);
    const Entry& entry(int row) const { return m_entries[std::size_t(row)]; }

private:
    std::vector<Entry> m_entries;
};

}  // namespace corvane
