/*
 * Checks that CV10.cfg and CV10.cur are read and written as raw images of two fixed-size records,
 * 156 bytes of configuration and 152 of current state. The read and write functions take no
 * arguments: they work on the current TForm00 and find the files in its BaseDir. A test therefore
 * sets up the fixture's holder or the files, calls them, and compares the record image or the
 * bytes on disk. The two files differ in how failed writes end: the configuration raises, the
 * current state stays silent.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "core/StateHolder.h"
#include "platform/IoError.h"
#include "platform/PathRules.h"
#include "storage/SettingsFiles.h"
#include "support/SettingsBytes.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

using test::configBytes;
using test::currentBytes;

template <class Record>
std::string imageOf(const Record& record) {
    // Takes the record's bytes as they lie in memory, filler and unused string tail included, so a
    // comparison also sees changes that no field shows.
    return {reinterpret_cast<const char*>(&record), sizeof(Record)};
}

class SettingsFiles : public testing::Test {
protected:
    // BaseDir must be set before the first read or write, since the functions have no other way to
    // learn the directory.
    SettingsFiles() { state.BaseDir = path::withTrailingSeparator(dir.path()); }

    test::TempDir dir;
    TForm00 state;
};

TEST_F(SettingsFiles, MissingFilesChangeNothingAndCreateNothing) {
    ReadCurrentFile();
    EXPECT_EQ(ReadConfigFile(), ConfigFileOutcome::NotOpened);
    // A fresh image is all zeros, so zeros after the reads mean that nothing was put into it.
    EXPECT_EQ(imageOf(state.Current), std::string(152, '\0'));
    EXPECT_EQ(imageOf(state.Config), std::string(156, '\0'));
    EXPECT_EQ(dir.entryCount(), 0u);
}

TEST_F(SettingsFiles, FreshImagesAreWrittenAsZeroRecords) {
    WriteConfigFile();
    WriteCurrentFile();
    EXPECT_EQ(dir.read("CV10.cfg"), std::string(156, '\0'));
    EXPECT_EQ(dir.read("CV10.cur"), std::string(152, '\0'));
    EXPECT_EQ(dir.entryCount(), 2u);
}

TEST_F(SettingsFiles, ReadsAndWritesTheExactImages) {
    const std::string config = configBytes("/games/uo/", '\x7f', -1);
    const std::string current = currentBytes("Alpha", '\x02');
    dir.write("CV10.cfg", config);
    dir.write("CV10.cur", current);
    ReadCurrentFile();
    ASSERT_EQ(ReadConfigFile(), ConfigFileOutcome::Read);
    EXPECT_EQ(state.Config.UODir.view(), "/games/uo/");
    EXPECT_EQ(state.Config.Language, -1);
    EXPECT_EQ(state.Current.LastShard.view(), "Alpha");
    // A stored flag byte of 2 counts as true, and the image keeps it as 2 rather than turning it
    // into 1.
    EXPECT_TRUE(state.Current.closeOnStart());

    // Nothing changed: the files are written back byte for byte, filler and
    // flag 2 included.
    dir.write("CV10.cfg", "");
    // Both files are emptied so that the bytes compared below must come from the writes; a
    // current-state file that still held the record would be left alone.
    dir.write("CV10.cur", "");
    WriteConfigFile();
    WriteCurrentFile();
    EXPECT_EQ(dir.read("CV10.cfg"), config);
    EXPECT_EQ(dir.read("CV10.cur"), current);
}

// A close that changed nothing leaves a current-state file that holds the
// record already as it was, not even touched; one that differs by a byte is
// written.
TEST_F(SettingsFiles, ACurrentFileHoldingTheRecordIsNotWrittenAgain) {
    namespace fs = std::filesystem;
    const std::string current = currentBytes("Delta", '\x01');
    dir.write("CV10.cur", current);
    ReadCurrentFile();
    // A time one day back makes a rewrite show in the file time, even where the file system keeps
    // coarse times or the test runs within one tick.
    const fs::file_time_type past =
        fs::last_write_time(dir.file("CV10.cur")) - std::chrono::hours(24);
    fs::last_write_time(dir.file("CV10.cur"), past);
    WriteCurrentFile();
    EXPECT_EQ(fs::last_write_time(dir.file("CV10.cur")), past);
    EXPECT_EQ(dir.read("CV10.cur"), current);

    state.Current.CloseOnStart = 0;
    WriteCurrentFile();
    EXPECT_EQ(dir.read("CV10.cur"), currentBytes("Delta", '\0'));
    EXPECT_NE(fs::last_write_time(dir.file("CV10.cur")), past);
    EXPECT_EQ(dir.entryCount(), 1u);
}

TEST_F(SettingsFiles, AShorterValueLeavesTheOlderTailInTheFileButReadsAlone) {
    dir.write("CV10.cfg", configBytes("/a/long/game/directory/", '\0', 1));
    ASSERT_EQ(ReadConfigFile(), ConfigFileOutcome::Read);
    state.Config.UODir = "/g/";
    state.Config.Language = 0;
    WriteConfigFile();
    std::string expected = configBytes("/a/long/game/directory/", '\0', 0);
    // Assigning the shorter value changes only its length byte and its characters: 3 and "/g/"
    // take the first four bytes, and the rest of the longer path stays behind them.
    expected.replace(0, 4, "\x03/g/");
    EXPECT_EQ(dir.read("CV10.cfg"), expected);

    // The functions now work on this newer holder, not on the fixture's. Its image starts as
    // zeros, so the value checked below can only come from the file.
    TForm00 next;
    next.BaseDir = state.BaseDir;
    ASSERT_EQ(ReadConfigFile(), ConfigFileOutcome::Read);
    EXPECT_EQ(next.Config.UODir.view(), "/g/");
}

TEST_F(SettingsFiles, ALengthByteAboveTheCapacityReadsAsTheCapacity) {
    std::string bytes = currentBytes(std::string(150, 'n'), '\0');
    // The field holds 150 characters but the length byte now claims 200. The view is cut to 150,
    // while the byte in the image is not corrected, so writing gives 200 back.
    bytes[0] = char(200);
    dir.write("CV10.cur", bytes);
    ReadCurrentFile();
    EXPECT_EQ(state.Current.LastShard.view(), std::string(150, 'n'));
    WriteCurrentFile();
    EXPECT_EQ(dir.read("CV10.cur"), bytes);  // the foreign byte is kept as it was
}

TEST_F(SettingsFiles, OnlyTheRecordIsReadAndALongerFileIsRewrittenToIt) {
    const std::string current = currentBytes("Beta", '\x01');
    dir.write("CV10.cur", current + "trailing bytes");
    dir.write("CV10.cfg", configBytes("/uo/", '\0', 1) + "more");
    ReadCurrentFile();
    EXPECT_EQ(ReadConfigFile(), ConfigFileOutcome::Read);
    EXPECT_EQ(imageOf(state.Current), current);
    // The first 152 bytes on disk already equal the record, yet the file must still be written:
    // its extra tail makes it differ, and afterwards it is gone.
    WriteCurrentFile();
    WriteConfigFile();
    EXPECT_EQ(dir.read("CV10.cur"), current);
    EXPECT_EQ(dir.read("CV10.cfg"), configBytes("/uo/", '\0', 1));
}

TEST_F(SettingsFiles, EmptyFilesAreReadAsNothing) {
    dir.write("CV10.cfg", "");
    dir.write("CV10.cur", "");
    // A value no fresh image has, so that it would show if reading an empty file cleared the
    // record.
    state.Config.Language = 7;
    ReadCurrentFile();
    EXPECT_EQ(ReadConfigFile(), ConfigFileOutcome::Empty);
    EXPECT_EQ(state.Config.Language, 7);
    EXPECT_EQ(imageOf(state.Current), std::string(152, '\0'));
    EXPECT_EQ(dir.read("CV10.cfg"), "");
}

// Read-only means no write bit, for root too: such a file counts as missing
// when read; writing it is skipped silently for the current-state file and
// raises for the configuration file. Both stay as they were.
TEST_F(SettingsFiles, ReadOnlyFilesAreNeitherReadNorWritten) {
    const std::string config = configBytes("/uo/", '\0', 1);
    const std::string current = currentBytes("Gamma", '\x01');
    dir.write("CV10.cfg", config);
    dir.write("CV10.cur", current);
    dir.makeReadOnly("CV10.cfg");
    dir.makeReadOnly("CV10.cur");
    ReadCurrentFile();
    EXPECT_EQ(ReadConfigFile(), ConfigFileOutcome::NotOpened);
    EXPECT_EQ(imageOf(state.Current), std::string(152, '\0'));
    EXPECT_EQ(imageOf(state.Config), std::string(156, '\0'));

    EXPECT_NO_THROW(WriteCurrentFile());
    // Caught by hand instead of with EXPECT_THROW, because the file name carried by the error is
    // checked too.
    try {
        WriteConfigFile();
        ADD_FAILURE() << "writing a read-only configuration file must raise";
    } catch (const IoError& error) {
        EXPECT_EQ(error.fileName(), dir.file("CV10.cfg"));
    }
    EXPECT_EQ(dir.read("CV10.cfg"), config);
    EXPECT_EQ(dir.read("CV10.cur"), current);
    // Two entries mean that the refused writes left no extra file in the directory.
    EXPECT_EQ(dir.entryCount(), 2u);
}

TEST_F(SettingsFiles, ADirectoryThatCannotHoldTheFiles) {
    state.BaseDir = path::withTrailingSeparator(dir.file("gone"));
    EXPECT_NO_THROW(WriteCurrentFile());
    EXPECT_THROW(WriteConfigFile(), IoError);
    // A directory now bears the configuration file's own name: reading it counts as a file that
    // could not be opened and raises nothing.
    std::filesystem::create_directories(dir.file("gone/CV10.cfg"));
    EXPECT_EQ(ReadConfigFile(), ConfigFileOutcome::NotOpened);
}

// Every length from 0 to 200 bytes with random contents gives the designed
// outcome: nothing for an empty file, a read error after the bytes replaced
// the start of the image for a short one, the first record for the rest.
template <class Record>
void checkEveryLength(const test::TempDir& dir, Record& image, const char* name,
                      const std::function<void(std::size_t length)>& read) {
    // The fixed seed gives the same bytes on each run, so a failing length can be reproduced.
    std::mt19937 random(20260205);
    for (std::size_t length = 0; length <= 200; ++length) {
        std::string bytes(length, '\0');
        for (char& byte : bytes) {
            byte = char(random());
        }
        dir.write(name, bytes);
        // The pattern marks the bytes that a read did not reach; zeros could not be told from a
        // cleared image.
        std::memset(&image, 0xAB, sizeof(Record));
        std::string expected = imageOf(image);
        // Both counts stop at the record size. For the 152-byte record, a file of 10 bytes
        // replaces the first 10 and leaves 142 of the pattern, while one of 200 replaces all 152
        // and its last 48 bytes are ignored.
        expected.replace(0, std::min(length, sizeof(Record)), bytes.substr(0, sizeof(Record)));
        if (length == 0 || length >= sizeof(Record)) {
            EXPECT_NO_THROW(read(length)) << name << " of " << length << " bytes";
        } else {
            // The image is compared after a raised error as well: a short file has by then
            // overwritten the start of the record, and nothing rolls that back.
            EXPECT_THROW(read(length), IoError) << name << " of " << length << " bytes";
        }
        EXPECT_EQ(imageOf(image), expected) << name << " of " << length << " bytes";
    }
}

TEST_F(SettingsFiles, EveryLengthWithRandomContentsReadsAsDesigned) {
    checkEveryLength(dir, state.Current, "CV10.cur", [](std::size_t) { ReadCurrentFile(); });
    // For lengths 1 to 155 ReadConfigFile raises before the outcome is compared, so the comparison
    // runs only for an empty file and from 156 bytes up.
    checkEveryLength(dir, state.Config, "CV10.cfg", [](std::size_t length) {
        const ConfigFileOutcome outcome = ReadConfigFile();
        EXPECT_EQ(outcome, length == 0 ? ConfigFileOutcome::Empty : ConfigFileOutcome::Read);
    });
}

}  // namespace
}  // namespace corvane
