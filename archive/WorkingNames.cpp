/*
 * Builds the dotted names of unpacked and set-aside folders and recognises them again from their
 * text alone. Builders and classifier share the prefixes and digit count below, so a change there
 * leaves folders made under the old form unrecognised.
 */
#include "archive/WorkingNames.h"

#include <algorithm>
#include <cstdio>

#include "archive/EntryNames.h"

namespace corvane::archive {

namespace {

constexpr std::string_view UnpackingPrefix = ".unpacking-";
constexpr std::size_t UnpackingDigits = 8;
constexpr std::string_view PreviousPrefix = ".previous-";

// Upper case is refused because "%08x" writes lower case only.
bool isLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

}  // namespace

WorkingName workingNameOf(std::string_view name) {
    if (name == ImportLockName) {
        return WorkingName::Lock;
    }
    if (name.starts_with(UnpackingPrefix)) {
        const std::string_view digits = name.substr(UnpackingPrefix.size());
        return digits.size() == UnpackingDigits &&
                       std::all_of(digits.begin(), digits.end(), isLowerHex)
                   ? WorkingName::Unpacking
                   : WorkingName::None;
    }
    if (name.starts_with(PreviousPrefix)) {
        // Only a shard's folder is set aside: a name the system holds, and
        // never one of ours.
        const std::string_view folder = name.substr(PreviousPrefix.size());
        return isHoldableName(folder) && !folder.starts_with('.') ? WorkingName::Previous
                                                                  : WorkingName::None;
    }
    return WorkingName::None;
}

std::string unpackingName(unsigned random) {
    char digits[UnpackingDigits + 1];
    // The zero padding gives the full width that workingNameOf demands: 42 becomes
    // ".unpacking-0000002a".
    std::snprintf(digits, sizeof digits, "%08x", random);
    return std::string(UnpackingPrefix) + digits;
}

std::string previousName(std::string_view folder) {
    return std::string(PreviousPrefix) + std::string(folder);
}

std::string_view previousFolder(std::string_view name) {
    // Cuts by length without checking the prefix, so `name` must be one classed as Previous;
    // substr throws std::out_of_range on a shorter one. The result points into the characters of
    // `name` and must not outlive them.
    return name.substr(PreviousPrefix.size());
}

}  // namespace corvane::archive
