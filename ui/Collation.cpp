/*
 * Builds the collator from the default locale, replacing the "C" locale by English.
 */
#include "ui/Collation.h"

namespace corvane {

QCollator caseInsensitiveCollator() {
    QLocale locale;
    if (locale.language() == QLocale::C) {
        locale = QLocale(QLocale::English);
    }
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

}  // namespace corvane
