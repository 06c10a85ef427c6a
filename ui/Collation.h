#pragma once

#include <QCollator>
#include <QString>
#include <cstddef>
#include <vector>

namespace corvane {

// The user's locale-aware comparison that ignores letter case. Without a
// configured locale (the "C" locale) English rules apply, so that names still
// sort alphabetically regardless of case.
QCollator caseInsensitiveCollator();

// The positions of `texts` in the order in which the shard chooser lists
// them: sorted by `collator`, equal texts keeping their given order.
std::vector<std::size_t> sortedOrder(const std::vector<QString>& texts, const QCollator& collator);

}  // namespace corvane
