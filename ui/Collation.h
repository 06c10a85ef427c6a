#pragma once

#include <QCollator>

namespace corvane {

// The user's locale-aware comparison that ignores letter case. Without a
// configured locale (the "C" locale) English rules apply, so that names still
// sort alphabetically regardless of case.
QCollator caseInsensitiveCollator();

}  // namespace corvane
