/*
 * Keeps the shards' options in a TOML side file, read whole and written whole. Loading goes from a
 * bounded read through the TOML parser to Reader, which checks the keys it knows and keeps the
 * others as TOML text. Writing parses that text again and lays the known keys over it, so foreign
 * keys survive a rewrite. A file that cannot be read or holds a bad value surfaces as
 * ShardOptionsDamaged. A change loads under the shard list's lock, edits a copy and replaces the
 * file when the copy differs, so a damaged file stops it before any write.
 */
#include "storage/ShardOptionsFile.h"

#include <toml++/toml.h>

#include <sstream>
#include <utility>

#include "core/Utf8.h"
#include "platform/Directories.h"
#include "platform/FileAccess.h"
#include "platform/IoError.h"
#include "platform/PathRules.h"

namespace corvane {

namespace {

constexpr std::string_view Heading =
    "# Corvane's shard options: a table a shard, under the shard's name.\n";
constexpr std::int64_t Version = 1;

// The side file's layout: no indentation of the shards' tables, which are
// all one level deep.
constexpr toml::format_flags Layout =
    toml::toml_formatter::default_flags & ~toml::format_flags::indent_sub_tables;

// Lines count from 1; messageIn takes 0 to mean that the trouble has no place in the text.
std::size_t lineOf(const toml::node& node) {
    return node.source().begin.line;
}

std::string formatted(const toml::table& table) {
    std::ostringstream out;
    out << toml::toml_formatter(table, Layout);
    return out.str();
}

// The keys kept as TOML text: our own writing, so it always parses.
toml::table parsedKeys(const std::string& text) {
    return text.empty() ? toml::table() : toml::parse(text);
}

// The value that `item` holds as the text that `key` checks: a text, or for
// a number key a whole number (or the text of one, as a hand may write it).
std::optional<std::string> textOf(OptionKey key, const toml::node& item) {
    // A text passes for every key here, as checkOptionValue judges it later. For a number key 3
    // gives "3", while 3.5 or true gives nothing and valuesOf reports it.
    if (const auto* text = item.as_string()) {
        return text->get();
    }
    if (const auto* number = item.as_integer(); number != nullptr && isNumberKey(key)) {
        return std::to_string(number->get());
    }
    return std::nullopt;
}

class Reader {
public:
    explicit Reader(const std::string& path) : m_path(path) {}

    ShardOptionsTable read(std::string_view text) const {
        toml::table document;
        try {
            document = toml::parse(text, std::string_view(m_path));
        } catch (const toml::parse_error& error) {
            throw ShardOptionsDamaged(m_path, error.source().begin.line,
                                      std::string(error.description()));
        }
        ShardOptionsTable table;
        toml::table others;
        for (auto&& [key, node] : document) {
            if (key == "version") {
                // The check runs when the key is there, so a file without a version is read as
                // version 1. Any other version throws, which also keeps changeShardOptions from
                // rewriting such a file.
                const auto* version = node.as_integer();
                if (version == nullptr || version->get() != Version) {
                    throw ShardOptionsDamaged(m_path, lineOf(node),
                                              "version must be 1, the one this Corvane reads");
                }
            } else if (key == "shards") {
                readShards(node, table);
            } else {
                // Kept instead of refused, so that formatShardOptions can write the key back.
                others.insert(key, node);
            }
        }
        table.otherKeys = others.empty() ? std::string() : formatted(others);
        return table;
    }

private:
    void readShards(const toml::node& node, ShardOptionsTable& table) const {
        const toml::table* shards = node.as_table();
        if (shards == nullptr) {
            throw ShardOptionsDamaged(m_path, lineOf(node),
                                      "shards must be a table of the shards' tables");
        }
        // An empty "shards" table is fine and gives no shard. The first bad entry ends the whole
        // read: no partly filled table reaches the caller.
        for (auto&& [name, entry] : *shards) {
            const toml::table* keys = entry.as_table();
            if (keys == nullptr) {
                throw ShardOptionsDamaged(m_path, lineOf(entry),
                                          "the options of a shard must be a table");
            }
            // TOML's keys are UTF-8, as canHaveOptions asks.
            static_cast<void>(table.set(std::string(name.str()), readShard(*keys)));
        }
    }

    ShardOptions readShard(const toml::table& keys) const {
        ShardOptions options;
        toml::table others;
        for (auto&& [name, node] : keys) {
            const auto key = keyNamed(name.str());
            if (!key) {
                others.insert(name, node);
                continue;
            }
            // valuesOf has checked the values by now or thrown.
            setOptionValues(options, *key, valuesOf(*key, node));
        }
        options.otherKeys = others.empty() ? std::string() : formatted(others);
        return options;
    }

    // The checked values of `key` that `node` holds: a list of texts, or one.
    StringList valuesOf(OptionKey key, const toml::node& node) const {
        const std::string name(keyName(key));
        StringList values;
        // Takes one item, or throws with the item's own line, so in a list spread over several
        // lines the message points at the bad item and not at the key.
        const auto take = [&](const toml::node& item) {
            const auto text = textOf(key, item);
            if (!text) {
                throw ShardOptionsDamaged(m_path, lineOf(item),
                                          isListKey(key)     ? name + " must be a list of texts"
                                          : isNumberKey(key) ? name + " must be a whole number"
                                                             : name + " must be a text");
            }
            if (const OptionProblem problem = checkOptionValue(key, *text);
                problem != OptionProblem::None) {
                throw ShardOptionsDamaged(m_path, lineOf(item), key, problem);
            }
            values.push_back(*text);
        };
        // A list key needs an array even for a single value: "a" is refused where ["a"] is taken.
        // An empty array gives no values.
        if (!isListKey(key)) {
            take(node);
        } else if (const toml::array* items = node.as_array()) {
            for (const toml::node& item : *items) {
                take(item);
            }
        } else {
            throw ShardOptionsDamaged(m_path, lineOf(node), name + " must be a list of texts");
        }
        return values;
    }

    // A reference, so the path must outlive the reader; parseShardOptions uses its reader within
    // one expression.
    const std::string& m_path;
};

// What ShardOptionsDamaged says, in the language of `texts`.
std::string messageIn(const OwnTextSet& texts, const std::string& path, std::size_t line,
                      const std::string& reason) {
    if (line == 0) {
        return formatText(texts[OwnText::OptionsUnusable], {path, reason});
    }
    return formatText(texts[OwnText::OptionsDamagedAt], {path, std::to_string(line), reason});
}

// The file at `path` when there is one, read up to one byte past the limit.
std::optional<std::string> readBounded(const std::string& path) {
    const auto file = os::ReadFile::open(path);
    if (!file) {
        // No file means no options, but an entry that is there and cannot be opened must throw:
        // taken as empty, it could be replaced by the next change.
        if (os::entryExists(path)) {
            throw ShardOptionsDamaged(path, 0, "it cannot be opened as a file");
        }
        return std::nullopt;
    }
    // The extra byte tells a file at the limit from a longer one: with a limit of N, a file of N +
    // 5 bytes gives N + 1, which parseShardOptions refuses by its size.
    std::string text(LongestShardOptionsFile + 1, '\0');
    std::size_t got = 0;
    try {
        // One read may bring less than asked, so this goes on until a read brings nothing or the
        // buffer is full. The starting 1 only lets the loop begin.
        for (std::size_t read = 1; read > 0 && got < text.size(); got += read) {
            read = file->read(text.data() + got, text.size() - got);
        }
        file->close();
    } catch (const IoError& error) {
        throw ShardOptionsDamaged(path, 0, error.reason());
    }
    text.resize(got);
    return text;
}

}  // namespace

// The base is built before the members, so messageIn still sees path and reason whole before they
// are moved from.
ShardOptionsDamaged::ShardOptionsDamaged(std::string path, std::size_t line, std::string reason)
    : std::runtime_error(messageIn(EnglishOwnTexts, path, line, reason)),
      m_path(std::move(path)),
      m_line(line),
      m_reason(std::move(reason)) {}

ShardOptionsDamaged::ShardOptionsDamaged(std::string path, std::size_t line, OptionKey key,
                                         OptionProblem problem)
    : ShardOptionsDamaged(std::move(path), line,
                          std::string(keyName(key)) + ": " +
                              std::string(optionProblemText(problem, EnglishOwnTexts))) {
    // Kept beside the English reason so that message() can word the problem anew in another
    // language.
    m_key = key;
    m_problem = problem;
}

std::string ShardOptionsDamaged::message(const OwnTextSet& texts) const {
    // Without a key the reason is a fixed or library text and stays as it was given; only the
    // sentence around it follows `texts`.
    const std::string reason = m_key ? std::string(keyName(*m_key)) + ": " +
                                           std::string(optionProblemText(m_problem, texts))
                                     : m_reason;
    return messageIn(texts, m_path, m_line, reason);
}

const ShardOptions& ShardOptionsTable::of(std::string_view name) const {
    // Static, so that the reference returned for an unknown name stays valid. A reference to a
    // found entry holds only while the table keeps that entry.
    static const ShardOptions none;
    const auto found = m_shards.find(name);
    return found == m_shards.end() ? none : found->second;
}

bool ShardOptionsTable::set(const std::string& name, ShardOptions options) {
    // Comes before the name check: setting empty options removes the entry and succeeds for any
    // name.
    if (options.empty()) {
        remove(name);
        return true;
    }
    // TOML keys must be UTF-8, so another name could not be written. The table is unchanged then.
    if (!canHaveOptions(name)) {
        return false;
    }
    m_shards.insert_or_assign(name, std::move(options));
    return true;
}

void ShardOptionsTable::remove(std::string_view name) {
    if (const auto found = m_shards.find(name); found != m_shards.end()) {
        m_shards.erase(found);
    }
}

bool canHaveOptions(std::string_view name) {
    return isValidUtf8(name);
}

ShardOptionsTable parseShardOptions(std::string_view text, const std::string& path) {
    if (text.size() > LongestShardOptionsFile) {
        throw ShardOptionsDamaged(path, 0, "it is larger than 1 MiB");
    }
    return Reader(path).read(text);
}

std::string formatShardOptions(const ShardOptionsTable& table) {
    toml::table document = parsedKeys(table.otherKeys);
    document.insert_or_assign("version", Version);
    toml::table shards;
    for (const auto& [name, options] : table.shards()) {
        // The foreign keys go in first, so a known key wins should both hold the same name.
        toml::table keys = parsedKeys(options.otherKeys);
        for (const OptionKey key : optionKeys()) {
            const StringList values = optionValues(options, key);
            // A key without values is left out of the file, which reads back as not set.
            if (values.empty()) {
                continue;
            }
            if (isListKey(key)) {
                toml::array items;
                for (const std::string& value : values) {
                    items.push_back(value);
                }
                keys.insert_or_assign(keyName(key), std::move(items));
            } else if (isNumberKey(key)) {
                // Written as a TOML integer, so a number that a hand wrote as "12" comes back as
                // 12. The value must be a number's text, or std::stoll throws.
                keys.insert_or_assign(keyName(key), std::stoll(values.front()));
            } else {
                keys.insert_or_assign(keyName(key), values.front());
            }
        }
        shards.insert_or_assign(name, std::move(keys));
    }
    if (!shards.empty()) {
        document.insert_or_assign("shards", std::move(shards));
    }
    // The parser drops comments, so the heading is put on anew at each write.
    return std::string(Heading) + formatted(document) + "\n";
}

std::string shardOptionsPath(const std::string& dataDir) {
    return path::withTrailingSeparator(dataDir) + std::string(ShardOptionsFileName);
}

ShardOptionsTable loadShardOptions(const std::string& dataDir) {
    const std::string path = shardOptionsPath(dataDir);
    const auto text = readBounded(path);
    return text ? parseShardOptions(*text, path) : ShardOptionsTable();
}

ShardOptions readShardOptions(const std::string& dataDir, std::string_view name) {
    // The options are copied into the result before the temporary table, which of() refers into,
    // is gone.
    return loadShardOptions(dataDir).of(name);
}

void changeShardOptions(const std::string& dataDir,
                        const std::function<void(ShardOptionsTable&)>& change) {
    // The temporary lock lives to the end of this statement, so it covers the load, the change and
    // the write.
    changeShardOptions(ShardListLock(dataDir), change);
}

void changeShardOptions(const ShardListLock& lock,
                        const std::function<void(ShardOptionsTable&)>& change) {
    // Loaded under the lock, so that no change made by another holder in between is overwritten.
    // If the load or `change` throws, the writer is not yet open.
    const ShardOptionsTable before = loadShardOptions(lock.dataDir());
    ShardOptionsTable after = before;
    change(after);
    // Without a difference the file is left alone, hand-written comments and layout included.
    if (after == before) {
        return;
    }
    const auto writer = os::ReplacingWriter::open(shardOptionsPath(lock.dataDir()));
    writer->write(formatShardOptions(after));
    writer->commit();
}

}  // namespace corvane
