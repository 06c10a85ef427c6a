// The desktop entry's parts: the Exec quoting, the file names and the names
// that an entry cannot hold. tests/cli/ShortcutTest.cpp writes whole entries
// through the program.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "platform/posix/ShortcutPosix.h"
#include "support/HostileNames.h"

namespace corvane::os {
namespace {

// A percent sign is doubled with or without quotes, and by itself calls for none: 100% becomes
// 100%%. Letters outside ASCII also stay unquoted.
TEST(ExecQuoting, QuotesOnlyWhatNeedsItAndEscapesInsideQuotes) {
    const struct {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"corvane", "corvane"},
        {"/usr/bin/corvane", "/usr/bin/corvane"},
        {"", "\"\""},
        {"a b", "\"a b\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"$x `y` \\z", "\"\\$x \\`y\\` \\\\z\""},
        {"100%", "100%%"},
        {"50% off", "\"50%% off\""},
        {"Città", "Città"},
        {"it's", "\"it's\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(posix::quoteExecArgument(c.argument), c.quoted) << c.argument;
    }
}

TEST(ShortcutFileName, IsSafeDistinctAndBounded) {
    std::set<std::string> seen;
    std::vector<std::string> names = test::HostileShardNames;
    // These collide under a careless scheme: a space becomes _20, so a_20b must not be left as it
    // stands, and the two long names differ only past the 200-byte limit, so cutting alone would
    // merge them.
    names.insert(names.end(), {"a_20b", "a b", "A b", std::string(300, 'x'),
                               std::string(300, 'x') + "y", "/etc/passwd", "..", "\xff\xfe"});
    for (const std::string& name : names) {
        const std::string file = posix::shortcutFileName(name);
        EXPECT_TRUE(seen.insert(file).second) << "shared by " << name;
        EXPECT_LE(file.size(), 200u) << name;
        EXPECT_EQ(file.rfind("corvane-", 0), 0u) << file;
        EXPECT_EQ(file.substr(file.size() - 8), ".desktop") << file;
        for (const char c : file) {
            // The cast matters because isalnum is undefined for negative char values, which bytes
            // above 127 can be.
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
                        c == '.')
                << file;
        }
    }
    // The space is byte 0x20, hence _20; letter case and the hyphen are kept.
    EXPECT_EQ(posix::shortcutFileName("My Shard-2"), "corvane-My_20Shard-2.desktop");
}

TEST(ShortcutNames, ThatADesktopEntryCannotHoldAreRefused) {
    // Besides the empty name and control characters, these are malformed UTF-8: a byte that never
    // occurs, a sequence cut short and an encoded surrogate, U+D800.
    for (const char* name : {"", "\xff", "caf\xc3", "bell\a", "del\x7f", "\xed\xa0\x80"}) {
        EXPECT_FALSE(posix::fitsDesktopEntry(name)) << name;
    }
    for (const std::string& name : test::HostileShardNames) {
        EXPECT_TRUE(posix::fitsDesktopEntry(name)) << name;
    }
}

}  // namespace
}  // namespace corvane::os
