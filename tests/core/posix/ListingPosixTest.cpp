#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/TempDir.h"
#include "platform/IoError.h"
#include "platform/Listing.h"
#include "storage/LineReader.h"

namespace corvane::os {
namespace {

TEST(Listing, ListsRegularFilesOnlySortedWithoutRegardToCase) {
    test::TempDir dir;
    for (const char* name : {"b.mul", "A.mul", "c.MUL", "a.idx", "B.exe", "readonly.dat"}) {
        dir.write(name, "x");
    }
    ::chmod(dir.file("readonly.dat").c_str(), 0444);
    dir.write(".hidden", "x");
    ::mkdir(dir.file("sub").c_str(), 0755);
    ::mkfifo(dir.file("fifo").c_str(), 0644);
    ::symlink("b.mul", dir.file("link-to-file").c_str());
    ::symlink("sub", dir.file("link-to-dir").c_str());
    ::symlink("missing", dir.file("broken-link").c_str());
    const int unixSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir.file("socket");
    if (socketPath.size() < sizeof address.sun_path) {
        std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
        ::bind(unixSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }

    EXPECT_EQ(listFiles(dir.path()),
              (std::vector<std::string>{"a.idx", "A.mul", "B.exe", "b.mul", "c.MUL", "link-to-file",
                                        "readonly.dat"}));
    ::close(unixSocket);
}

TEST(Listing, EmptyDirectoryGivesNothingAndAMissingOneRaises) {
    test::TempDir dir;
    EXPECT_TRUE(listFiles(dir.path()).empty());
    EXPECT_THROW(listFiles(dir.file("gone")), IoError);
}

TEST(Listing, SortFoldsCaseThenOrdersByBytes) {
    std::vector<std::string> names{"b", "B", "a", "_x", "Ab", "aB", "ab"};
    sortIgnoringCase(names);
    EXPECT_EQ(names, (std::vector<std::string>{"_x", "a", "Ab", "aB", "ab", "B", "b"}));
}

}  // namespace
}  // namespace corvane::os
