#include "common/NameOrder.h"

#include <algorithm>
#include <numeric>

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

std::vector<std::size_t> sortedOrder(const std::vector<QString>& texts, const QCollator& collator) {
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // The collator's own comparison rather than sort keys: ICU compares
    // names faster than it makes their keys (1,000 names in 0.7 ms against
    // 1.1), and Qt's keys are unusable on Windows, where Qt keeps the bytes of
    // LCMapStringEx in a string of twice their size and compares them as
    // 16-bit characters, the uninitialised second half included. On Windows
    // the comparison is the system's CompareString, letter case ignored, as
    // the listing's.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return collator.compare(texts[a], texts[b]) < 0;
    });
    return order;
}

std::vector<std::size_t> sortedOrder(const std::vector<std::string_view>& names) {
    std::vector<QString> texts;
    texts.reserve(names.size());
    for (const std::string_view name : names) {
        texts.push_back(QString::fromUtf8(name.data(), qsizetype(name.size())));
    }
    return sortedOrder(texts, caseInsensitiveCollator());
}

}  // namespace corvane
