/*
 * Sorts names by lower-cased copies, moving each name into a pair with its copy and back in sorted
 * order.
 */
#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/Listing.h"

namespace corvane::os {

void sortIgnoringCase(std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::string>> keyed;  // folded name, name
    keyed.reserve(names.size());
    for (std::string& name : names) {
        std::string folded = name;
        for (char& c : folded) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        keyed.emplace_back(std::move(folded), std::move(name));
    }
    // "b", "a", "A" are now ("b", "b"), ("a", "a"), ("a", "A") and sort to "A", "a", "b".
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        names[i] = std::move(keyed[i].second);
    }
}

}  // namespace corvane::os
