/*
 * Turns a shard's name, executable and carried options into a short text and back. Parsing checks
 * size and encoding first, then passes each line to a callback that may stop the walk; options are
 * gathered on the way and checked together at the end. Formatting writes values as given, so it is
 * the caller that must supply ones the parser accepts.
 */
#include "archive/ShardDescription.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "archive/EntryNames.h"
#include "core/Utf8.h"

namespace corvane::archive {

namespace {

constexpr std::string_view Header = "Corvane shard ";
constexpr std::string_view Version = "1";

// The lines of `text`, each without its LF or CR LF end.
template <typename Fn>
bool forEachLine(std::string_view text, Fn&& take) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (!take(line)) {
            return false;
        }
        // Without a last LF, end is npos and end + 1 would wrap to 0, so the loop would never
        // finish.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return true;
}

bool isVersionLine(std::string_view line) {
    if (!line.starts_with(Header)) {
        return false;
    }
    const std::string_view number = line.substr(Header.size());
    // One to five digits without a leading zero: "1" and "12" pass, "0", "01" and "123456" do not.
    // The number is not compared with Version, so later versions are read too.
    return !number.empty() && number.size() < 6 && number[0] != '0' &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<ShardDescription> parseDescription(std::string_view text) {
    if (text.size() > LongestDescription || !isValidUtf8(text)) {
        return std::nullopt;
    }
    ShardDescription description;
    std::vector<OptionItem> options;
    bool first = true;
    bool named = false;
    bool hasExecutable = false;
    const bool wellFormed = forEachLine(text, [&](std::string_view line) {
        if (std::exchange(first, false)) {
            return isVersionLine(line);
        }
        if (line.empty()) {
            return true;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || hasControlCharacter(line)) {
            return false;
        }
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (key == "name") {
            description.name = value;
            // The exchange comes first and returns the old flag, so a second name line is refused
            // whatever its value.
            return !std::exchange(named, true) && !value.empty();
        }
        if (key == "executable") {
            description.executable = value;
            // Windows rules apply on every system.
            return !std::exchange(hasExecutable, true) &&
                   isHoldableName(value, path::Style::Windows);
        }
        if (const auto option = keyNamed(key); option && isCarriedKey(*option)) {
            options.push_back({*option, std::string(value)});
        }
        return true;  // a key of a later version, or an option not carried
    });
    // An empty text never reaches the callback, so first is still true and the text is refused.
    if (!wellFormed || first ||
        setOptionItems(description.options, options, checkOptionValue).has_value()) {
        return std::nullopt;
    }
    return description;
}

std::string formatDescription(const ShardDescription& description) {
    std::string text = std::string(Header) + std::string(Version) + "\r\n";
    if (!description.name.empty()) {
        text += "name=" + description.name + "\r\n";
    }
    if (!description.executable.empty()) {
        text += "executable=" + description.executable + "\r\n";
    }
    for (const OptionKey key : optionKeys()) {
        if (isCarriedKey(key)) {
            for (const std::string& value : optionValues(description.options, key)) {
                text += std::string(keyName(key)) + "=" + value + "\r\n";
            }
        }
    }
    return text;
}

}  // namespace corvane::archive
