#include <gtest/gtest.h>

#include "core/StateHolder.h"
#include "platform/IoError.h"
#include "storage/SettingsFiles.h"
#include "support/FileSizeLimit.h"
#include "support/SettingsBytes.h"
#include "support/TempDir.h"

namespace corvane {
namespace {

using test::configBytes;
using test::currentBytes;

// A write that fails part-way, for real: the file-size limit stops it after
// 100 bytes. The error is raised and the previous file is kept byte for byte,
// with nothing left beside it.
struct FailingWrite {
    const char* name;
    const char* file;
    std::string previous;
    void (*write)();
};

class SettingsFileWriteFailure : public testing::TestWithParam<FailingWrite> {
protected:
    SettingsFileWriteFailure() { state.BaseDir = dir.path() + "/"; }

    test::TempDir dir;
    TForm00 state;
};

TEST_P(SettingsFileWriteFailure, KeepsThePreviousFileAndRaises) {
    const FailingWrite& write = GetParam();
    dir.write(write.file, write.previous);
    state.Config.UODir = std::string(150, 'd');
    state.Current.LastShard = std::string(150, 's');
    {
        test::FileSizeLimit limit(100);
        EXPECT_THROW(write.write(), IoError);
    }
    EXPECT_EQ(dir.read(write.file), write.previous);
    EXPECT_EQ(dir.entryCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, SettingsFileWriteFailure,
    testing::Values(
        FailingWrite{"Config", "CV10.cfg", configBytes("/old/", '\0', 1), &WriteConfigFile},
        FailingWrite{"Current", "CV10.cur", currentBytes("Old", '\x01'), &WriteCurrentFile}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane
