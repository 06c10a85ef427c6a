#include "core/ShardOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/Utf8.h"
#include "platform/DataFileText.h"
#include "platform/Directories.h"
#include "platform/PathRules.h"

namespace corvane {

namespace {

struct KeyInfo {
    OptionKey key;
    std::string_view name;
    bool list;
    bool carried;
    bool linuxOnly;
};

constexpr KeyInfo Keys[] = {
    {OptionKey::Argument, "argument", true, true, false},
    {OptionKey::GameDir, "game-dir", false, false, false},
    {OptionKey::Environment, "env", true, true, false},
    {OptionKey::WinePrefix, "wine-prefix", false, false, true},
    {OptionKey::Wrapper, "wrapper", true, false, true},
    {OptionKey::UpdateUrl, "update-url", false, true, false},
    {OptionKey::UpdateKey, "update-key", false, true, false},
    {OptionKey::UpdateDownloads, "update-downloads", false, false, false},
};

const KeyInfo& infoOf(OptionKey key) {
    return *std::find_if(std::begin(Keys), std::end(Keys),
                         [key](const KeyInfo& info) { return info.key == key; });
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// An http or https address with a host, and no blank in it.
bool isWebAddress(std::string_view url) {
    std::string_view rest;
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (startsWithIgnoringCase(url, scheme)) {
            rest = url.substr(scheme.size());
        }
    }
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    return !host.empty() && host.front() != ':' && host.front() != '@' &&
           url.find(' ') == std::string_view::npos;
}

// A minisign public key as its file's second line holds it: the base64 of
// the algorithm ("Ed"), an 8-byte key id and the 32-byte Ed25519 key, 56
// characters without padding.
bool isMinisignPublicKey(std::string_view key) {
    constexpr std::string_view Alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (key.size() != 56 || !key.starts_with("RW")) {
        return false;
    }
    if (key.find_first_not_of(Alphabet) != std::string_view::npos) {
        return false;
    }
    // "RW" and the top bits of the third character give the bytes "Ed".
    const auto third = Alphabet.find(key[2]);
    return third >> 2 == 4;
}

// The whole number, 1 to 16, that `text` gives in decimal digits alone, with
// no leading zero; nothing for any other text.
std::optional<unsigned> downloadCountOf(std::string_view text) {
    unsigned count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || text.front() == '0' ||
        count > MostUpdateDownloads) {
        return std::nullopt;
    }
    return count;
}

// `folder` without its trailing separators; a root keeps its own.
std::string withoutTrailingSeparator(std::string folder) {
    const auto isSeparator = [](char c) {
        return c == path::separator(path::NativeStyle) ||
               (path::NativeStyle == path::Style::Windows && c == '/');
    };
    const bool driveRoot = folder.size() == 3 && folder[1] == ':';
    while (folder.size() > 1 && !driveRoot && isSeparator(folder.back())) {
        folder.pop_back();
    }
    return folder;
}

}  // namespace

const std::vector<OptionKey>& optionKeys() {
    static const std::vector<OptionKey> keys = [] {
        std::vector<OptionKey> known;
        for (const KeyInfo& info : Keys) {
            if (!info.linuxOnly || path::NativeStyle == path::Style::Posix) {
                known.push_back(info.key);
            }
        }
        return known;
    }();
    return keys;
}

std::string_view keyName(OptionKey key) {
    return infoOf(key).name;
}

std::optional<OptionKey> keyNamed(std::string_view name) {
    for (const OptionKey key : optionKeys()) {
        if (keyName(key) == name) {
            return key;
        }
    }
    return std::nullopt;
}

unsigned updateDownloadsOf(const ShardOptions& options) {
    return options.updateDownloads == 0 ? DefaultUpdateDownloads : options.updateDownloads;
}

bool isListKey(OptionKey key) {
    return infoOf(key).list;
}

bool isNumberKey(OptionKey key) {
    return key == OptionKey::UpdateDownloads;
}

bool isCarriedKey(OptionKey key) {
    return infoOf(key).carried;
}

OptionProblem checkOptionValue(OptionKey key, std::string_view value) {
    if (hasControlCharacter(value)) {
        return OptionProblem::ControlCharacter;
    }
    if (!isValidUtf8(value)) {
        return OptionProblem::NotUtf8;
    }
    if (value.empty() && key != OptionKey::Argument) {
        // An argument may be empty, and so may the value of a variable.
        return OptionProblem::Empty;
    }
    switch (key) {
        case OptionKey::Argument:
        case OptionKey::Wrapper:
            return OptionProblem::None;
        case OptionKey::GameDir:
        case OptionKey::WinePrefix:
            if (!path::isFullPath(value)) {
                return OptionProblem::NotFullPath;
            }
            return os::fitsDataFile(value) ? OptionProblem::None : OptionProblem::NotInCodePage;
        case OptionKey::Environment: {
            const std::size_t equals = value.find('=');
            return equals == std::string_view::npos || equals == 0 ? OptionProblem::NotEnvironment
                                                                   : OptionProblem::None;
        }
        case OptionKey::UpdateUrl:
            return isWebAddress(value) ? OptionProblem::None : OptionProblem::NotUrl;
        case OptionKey::UpdateKey:
            return isMinisignPublicKey(value) ? OptionProblem::None : OptionProblem::NotPublicKey;
        case OptionKey::UpdateDownloads:
            return downloadCountOf(value) ? OptionProblem::None : OptionProblem::NotCount;
    }
    return OptionProblem::None;
}

OptionProblem checkNewValue(OptionKey key, std::string_view value) {
    const OptionProblem problem = checkOptionValue(key, value);
    if (problem == OptionProblem::None && key == OptionKey::GameDir &&
        !os::directoryExists(std::string(value))) {
        return OptionProblem::NoSuchDirectory;
    }
    return problem;
}

StringList optionValues(const ShardOptions& options, OptionKey key) {
    const auto text = [](const std::string& value) {
        return value.empty() ? StringList() : StringList{value};
    };
    switch (key) {
        case OptionKey::Argument:
            return options.arguments;
        case OptionKey::GameDir:
            return text(options.gameDir);
        case OptionKey::Environment:
            return options.environment;
        case OptionKey::WinePrefix:
            return text(options.winePrefix);
        case OptionKey::Wrapper:
            return options.wrapper;
        case OptionKey::UpdateUrl:
            return text(options.updateUrl);
        case OptionKey::UpdateKey:
            return text(options.updateKey);
        case OptionKey::UpdateDownloads:
            return options.updateDownloads == 0
                       ? StringList()
                       : StringList{std::to_string(options.updateDownloads)};
    }
    return {};
}

void setOptionValues(ShardOptions& options, OptionKey key, StringList values) {
    std::string first = values.empty() ? std::string() : values.front();
    switch (key) {
        case OptionKey::Argument:
            options.arguments = std::move(values);
            break;
        case OptionKey::GameDir:
            options.gameDir = path::withTrailingSeparator(std::move(first));
            break;
        case OptionKey::Environment:
            options.environment = std::move(values);
            break;
        case OptionKey::WinePrefix:
            options.winePrefix = std::move(first);
            break;
        case OptionKey::Wrapper:
            options.wrapper = std::move(values);
            break;
        case OptionKey::UpdateUrl:
            options.updateUrl = std::move(first);
            break;
        case OptionKey::UpdateKey:
            options.updateKey = std::move(first);
            break;
        case OptionKey::UpdateDownloads:
            options.updateDownloads = downloadCountOf(first).value_or(0);
            break;
    }
}

std::optional<ItemProblem> setOptionItems(ShardOptions& options,
                                          const std::vector<OptionItem>& items,
                                          OptionProblem (*check)(OptionKey, std::string_view)) {
    // The keys in the order they first come, each with its values.
    std::vector<std::pair<OptionKey, StringList>> given;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const OptionItem& item = items[i];
        if (const OptionProblem problem = check(item.key, item.value);
            problem != OptionProblem::None) {
            return ItemProblem{i, problem};
        }
        auto found = std::find_if(given.begin(), given.end(),
                                  [&item](const auto& entry) { return entry.first == item.key; });
        if (found == given.end()) {
            given.emplace_back(item.key, StringList{});
            found = std::prev(given.end());
        } else if (!isListKey(item.key)) {
            return ItemProblem{i, OptionProblem::GivenTwice};
        }
        found->second.push_back(item.value);
    }
    for (auto& [key, values] : given) {
        setOptionValues(options, key, std::move(values));
    }
    return std::nullopt;
}

StringList optionLines(const ShardOptions& options) {
    StringList lines;
    for (const OptionKey key : optionKeys()) {
        for (const std::string& value : optionValues(options, key)) {
            lines.push_back(std::string(keyName(key)) + "=" + value);
        }
    }
    return lines;
}

std::string_view optionProblemText(OptionProblem problem, const OwnTextSet& texts) {
    switch (problem) {
        case OptionProblem::None:
            break;
        case OptionProblem::NotUtf8:
            return texts[OwnText::OptionNotUtf8];
        case OptionProblem::ControlCharacter:
            return texts[OwnText::OptionControlCharacter];
        case OptionProblem::Empty:
            return texts[OwnText::OptionEmpty];
        case OptionProblem::NotFullPath:
            return texts[OwnText::OptionNotFullPath];
        case OptionProblem::NotInCodePage:
            return texts[OwnText::OptionNotInCodePage];
        case OptionProblem::NoSuchDirectory:
            return texts[OwnText::OptionNoSuchDirectory];
        case OptionProblem::NotEnvironment:
            return texts[OwnText::OptionNotEnvironment];
        case OptionProblem::NotUrl:
            return texts[OwnText::OptionNotUrl];
        case OptionProblem::NotPublicKey:
            return texts[OwnText::OptionNotPublicKey];
        case OptionProblem::NotCount:
            return texts[OwnText::OptionNotCount];
        case OptionProblem::GivenTwice:
            return texts[OwnText::OptionGivenTwice];
    }
    return {};
}

std::string withFoldersExpanded(std::string_view text, const std::string& gameDir,
                                const std::string& shardDir) {
    constexpr std::string_view GameDirMarker = "%GAMEDIR%";
    constexpr std::string_view ShardDirMarker = "%SHARDDIR%";
    std::string expanded;
    // One pass, so that a folder whose name holds a marker stays as it is.
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with(GameDirMarker)) {
            expanded += withoutTrailingSeparator(gameDir);
            i += GameDirMarker.size();
        } else if (rest.starts_with(ShardDirMarker)) {
            expanded += withoutTrailingSeparator(shardDir);
            i += ShardDirMarker.size();
        } else {
            expanded += text[i++];
        }
    }
    return expanded;
}

}  // namespace corvane
