#pragma once

#include <QCollator>
#include <QString>
#include <cstddef>
#include <string_view>
#include <vector>

// The order in which the shard chooser and --list show names: alphabetical
// in the user's locale without regard to letter case, equal names in their
// given order. The window and the command line share it.
namespace corvane {

// The user's locale-aware comparison that ignores letter case. Without a
// configured locale (the "C" locale) English rules apply, so that names still
// sort alphabetically regardless of case.
QCollator caseInsensitiveCollator();

// The positions of `texts` in the order in which the shard chooser lists
// them: sorted by `collator`, equal texts keeping their given order.
std::vector<std::size_t> sortedOrder(const std::vector<QString>& texts, const QCollator& collator);

// The same for names in the program's encoding (UTF-8), with the user's
// collator.
std::vector<std::size_t> sortedOrder(const std::vector<std::string_view>& names);

}  // namespace corvane
