/*
 * Checks the shard record and the registry that holds shards in order. The record tests cover the
 * defaults of a new shard and which fields a copy takes over; the registry tests cover lookup by
 * exact name and removal.
 */
#include <gtest/gtest.h>

#include "core/Shard.h"
#include "support/ShardPrinter.h"

namespace corvane {
namespace {

// Sets only the name and the directory; the directory tells shards of equal name apart.
ShardType named(std::string name, std::string dir = {}) {
    ShardType shard;
    shard.Name = std::move(name);
    shard.Dir = std::move(dir);
    return shard;
}

TEST(ShardRecord, InitAndResetGiveTheValuesOfANewShard) {
    ShardType shard{"n", "x.exe", false, "D\\", {"a", "b"}};
    ResetShard(shard);
    EXPECT_EQ(shard, (ShardType{"", "client.exe", true, "", {}}));
    // Filled with other values again, so the defaults below can only come from InitShard.
    shard = ShardType{"n", "x.exe", false, "D\\", {"a"}};
    InitShard(shard);
    EXPECT_EQ(shard, (ShardType{"", "client.exe", true, "", {}}));
}

TEST(ShardRecord, CopyShardFieldsNeverTouchesFiles) {
    const ShardType source{"n", "x.exe", false, "D\\", {"a", "b"}};
    // The target's own file list must survive the copy, and copying a shard onto itself must
    // change nothing.
    ShardType target{"t", "t.exe", true, "T\\", {"keep"}};
    CopyShardFields(source, target);
    EXPECT_EQ(target, (ShardType{"n", "x.exe", false, "D\\", {"keep"}}));
    CopyShardFields(target, target);
    EXPECT_EQ(target, (ShardType{"n", "x.exe", false, "D\\", {"keep"}}));
}

TEST(ShardRegistry, FindShardReturnsTheFirstExactMatch) {
    ShardRegistry registry;
    registry.append(named("Beta", "first"));
    registry.append(named("alpha"));
    registry.append(named("Beta", "second"));
    registry.append(named("beta", "lower"));

    // An ASSERT, because the lines below dereference the result.
    ASSERT_NE(registry.FindShard("Beta"), nullptr);
    EXPECT_EQ(registry.FindShard("Beta")->Dir, "first");
    EXPECT_EQ(registry.FindShard("beta")->Dir, "lower");
    EXPECT_EQ(registry.FindShard("BETA"), nullptr);
    EXPECT_EQ(registry.FindShard("Beta "), nullptr);
    EXPECT_EQ(registry.FindShard(""), nullptr);
    EXPECT_EQ(registry.indexOf("Beta"), 0u);

    // Removal closes the gap: "alpha" moves to index 0, and the second "Beta" becomes the first
    // match.
    registry.removeAt(0);
    EXPECT_EQ(registry.FindShard("Beta")->Dir, "second");
    EXPECT_EQ(registry.size(), 3u);
    EXPECT_EQ(registry[0].Name, "alpha");
}

}  // namespace
}  // namespace corvane
