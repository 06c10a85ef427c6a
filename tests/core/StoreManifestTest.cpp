/*
 * Checks that a store manifest survives being formatted and parsed again, that text of the two
 * older versions still loads, and that damaged text is refused with an IoError. Everything works
 * on strings in memory: the second argument of parseManifest is the path that an error has to
 * name. The hand-written texts put a byte count before the game directory and before each name, so
 * a reader takes that many bytes rather than looking for a delimiter.
 */
#include <gtest/gtest.h>

#include "core/StoreManifest.h"
#include "platform/IoError.h"

namespace corvane {
namespace {

os::FileStatus status(std::uint64_t size, std::int64_t modified, std::int64_t changed,
                      unsigned permissions, std::uint64_t volume, std::uint64_t index) {
    os::FileStatus result;
    result.size = size;
    result.modified = modified;
    result.changed = changed;
    result.permissions = permissions;
    result.volume = volume;
    result.index = index;
    return result;
}

// Every state an entry can be in survives a save and a load, whatever bytes
// a source's path holds.
TEST(StoreManifest, LoadsBackAsSaved) {
    Manifest manifest;
    manifest.gameDirectory = "/games/uo game/";
    StoreEntry written;
    written.name = "map0.mul";
    written.keptOriginal = true;
    // At this magnitude a double cannot hold the final 1, so a time that passed through floating
    // point would come back changed.
    written.original = status(11, 1'500'000'000'000'000'001, 0, 0, 0, 0);
    written.written = status(5, -12, 0, 0644, 2049, 77);
    // The newline and carriage return would end the record early in a parser that split the text
    // into lines.
    written.sourcePath = "/shards/a\nb\r/map0.mul";
    written.source = status(5, -12, 1'700'000'000'123'456'789, 0644, 2049, 78);
    StoreEntry pending;
    pending.name = "extra.mul";
    pending.pending = status(7, 3, 0, 0444, 0, 0);
    // Copied so that `written` and `source` stay set beside `pending`; the original goes together
    // with its flag.
    StoreEntry both = written;
    both.name = "art.mul";
    both.keptOriginal = false;
    both.original.reset();
    both.pending = status(9, 4, 0, 0600, 0, 0);
    StoreEntry older;
    older.name = "old.mul";
    older.written = status(1, 2, 0, 0, 0, 0);
    older.sizeAndTimeOnly = true;
    manifest.entries = {written, pending, both, older};

    const Manifest loaded = parseManifest(formatManifest(manifest), "m");
    EXPECT_EQ(loaded.gameDirectory, manifest.gameDirectory);
    ASSERT_EQ(loaded.entries.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const StoreEntry& a = manifest.entries[i];
        const StoreEntry& b = loaded.entries[i];
        SCOPED_TRACE(a.name);
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.keptOriginal, a.keptOriginal);
        EXPECT_EQ(b.sourcePath, a.sourcePath);
        EXPECT_EQ(b.sizeAndTimeOnly, a.sizeAndTimeOnly);
        // ASSERT rather than EXPECT, because the lines below dereference the loaded optional,
        // which is undefined when it is empty.
        ASSERT_EQ(b.written.has_value(), a.written.has_value());
        if (a.written) {
            EXPECT_EQ(b.written->size, a.written->size);
            EXPECT_EQ(b.written->modified, a.written->modified);
            // An entry marked sizeAndTimeOnly is excused from the identity check; its size and
            // time were compared above.
            EXPECT_TRUE(a.sizeAndTimeOnly || b.written->isSameFileAs(*a.written));
        }
        ASSERT_EQ(b.source.has_value(), a.source.has_value());
        if (a.source) {
            EXPECT_EQ(b.source->changed, a.source->changed);
            EXPECT_TRUE(b.source->isSameFileAs(*a.source));
        }
        ASSERT_EQ(b.original.has_value(), a.original.has_value());
        if (a.original) {
            EXPECT_EQ(b.original->size, a.original->size);
            EXPECT_EQ(b.original->modified, a.original->modified);
        }
        ASSERT_EQ(b.pending.has_value(), a.pending.has_value());
        if (a.pending) {
            EXPECT_TRUE(b.pending->looksLike(*a.pending));
        }
    }
}

TEST(StoreManifest, AFirstVersionManifestLoadsWithSizesAndTimes) {
    // In this version size and time come before the name: "K 13 1600000000000000123 8 map0.mul" is
    // 13 bytes, the time, then a name of 8 bytes. The 3 before "a b" keeps the space inside the
    // name, and -5 shows that times are signed.
    const Manifest loaded = parseManifest(
        "Corvane originals 1\n4 /gd/\nK 13 1600000000000000123 8 map0.mul\nA 2 -5 3 a b\n", "m");
    EXPECT_EQ(loaded.version, 1);
    ASSERT_EQ(loaded.entries.size(), 2u);
    EXPECT_TRUE(loaded.entries[0].keptOriginal);
    EXPECT_TRUE(loaded.entries[0].sizeAndTimeOnly);
    EXPECT_EQ(loaded.entries[0].written->modified, 1600000000000000123);
    EXPECT_EQ(loaded.entries[1].name, "a b");
    EXPECT_EQ(loaded.entries[1].written->modified, -5);
}

// The second version, before kept originals had their size and time.
TEST(StoreManifest, ASecondVersionManifestLoadsWithoutOriginalsSizes) {
    const Manifest loaded = parseManifest("Corvane originals 2\n4 /gd/\nK 1 a W 1 2 3 4 5\n", "m");
    EXPECT_EQ(loaded.version, 2);
    ASSERT_EQ(loaded.entries.size(), 1u);
    EXPECT_TRUE(loaded.entries[0].keptOriginal);
    EXPECT_FALSE(loaded.entries[0].original.has_value());
    // An O field is refused under a version 2 header, even on a K entry.
    EXPECT_THROW(parseManifest("Corvane originals 2\n4 /gd/\nK 1 a O 1 2\n", "m"), IoError);
}

TEST(StoreManifest, ADamagedManifestIsReportedWithItsPath) {
    const std::string header = "Corvane originals 3\n4 /gd/\n";
    // Each body breaks one rule under a valid header: names that are empty, repeated, "..", or
    // hold a separator or control byte; unknown kinds and tags; missing, repeated or non-numeric
    // fields; an original on an A entry. Lengths of 99999 and 9 run past the end of the text, and
    // 18446744073709551616 is 2^64, one more than a 64-bit size can hold.
    const char* const bodies[] = {
        "A 2 ..\n",
        "A 3 a/b\n",
        "A 3 a\\b\n",
        "A 0 \n",
        "A 2 a\x01\n",
        "A 1 a\nK 1 a\n",
        "X 1 a\n",
        "A 1 a W 1 2 3\n",
        "A 1 a W 1 2 3 4 5 P 1 2 3 P 1 2 3\n",
        "A 99999 a\n",
        "A 1 a Q\n",
        "A 1 a W 1 2 3 4 x\n",
        "A 1 a S 1 2 3 4 5 6 9 /x\n",
        "A 1 a",
        "A 1 a W 18446744073709551616 2 3 4 5\n",
        "A 1 a O 1 2\n",
        "K 1 a O 1 2 O 1 2\n",
        "K 1 a O 1\n",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        // Caught by hand because EXPECT_THROW alone would not show the message, which must contain
        // the path.
        try {
            parseManifest(header + body, "/data/Originals/k/manifest");
            ADD_FAILURE() << "taken";
        } catch (const IoError& error) {
            EXPECT_NE(std::string(error.what()).find("/data/Originals/k/manifest"),
                      std::string::npos);
        }
    }
    EXPECT_THROW(parseManifest("Corvane originals 4\n4 /gd/\n", "m"), IoError);
    // The length claims 9 bytes, but only the 5 of "/gd/" and its newline follow.
    EXPECT_THROW(parseManifest("Corvane originals 3\n9 /gd/\n", "m"), IoError);
}

}  // namespace
}  // namespace corvane
