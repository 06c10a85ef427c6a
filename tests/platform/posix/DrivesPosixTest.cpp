/*
 * Turns mount tables into a list of drives and checks the result. Two tests pass fixed text to
 * driveMountPoints, so their expected lists are exact on any machine. The last one asks
 * logicalDrives about the machine it runs on, so it can check only properties that hold whatever
 * is mounted there.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Directories.h"
#include "platform/Drives.h"
#include "platform/posix/MountInfo.h"

namespace corvane::os {
namespace {

using Drives = std::vector<std::string>;

TEST(MountInfo, KeepsRealFileSystemsAndLeavesOutPseudoAndSystemOnes) {
    const std::string table =
        "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
        "22 27 0:21 / /sys rw,relatime - sysfs sysfs rw\n"
        "23 27 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw,mode=755\n"
        "25 23 0:23 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
        "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
        "31 22 0:28 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
        "41 31 0:38 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n"
        "50 27 0:40 / /run rw,nosuid shared:5 - tmpfs tmpfs rw\n"
        "51 50 0:41 / /run/user/1000 rw - tmpfs tmpfs rw\n"
        "52 50 8:17 / /run/media/me/USB\\040STICK rw - vfat /dev/sdb1 rw\n"
        "53 27 8:2 / /home rw,relatime shared:9 master:2 - ext4 /dev/sda2 rw\n"
        "54 27 0:45 / /tmp rw - tmpfs tmpfs rw\n"
        "55 27 0:46 / /proc/sys/fs/binfmt_misc rw - binfmt_misc binfmt_misc rw\n"
        "56 27 0:47 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
        "57 27 0:48 / /media/net rw - autofs systemd-1 rw\n"
        "58 27 0:49 / /home rw - ext4 /dev/sda3 rw\n"
        "59 27 8:3 / /etc/hosts rw - ext4 /dev/sda1 rw\n"
        "garbage line without the separator\n"
        "60 27 8:4 / /mnt/games rw - fuseblk /dev/sdc1 rw";
    // The result is sorted and free of repeats: /home is mounted twice in the table but appears
    // once. The escape \040 comes back as a space in "USB STICK". A tmpfs on /tmp is kept while
    // those on /run and /dev/shm are dropped, so the type alone does not decide. The line without
    // a separator is skipped, and the last line counts although no newline ends it.
    EXPECT_EQ(driveMountPoints(table), (Drives{"/", "/etc/hosts", "/home", "/mnt/games",
                                               "/run/media/me/USB STICK", "/tmp"}));
}

TEST(MountInfo, AnEmptyTableStillHasTheRoot) {
    EXPECT_EQ(driveMountPoints(""), Drives{"/"});
    // A table that does name the root must not give it a second time.
    EXPECT_EQ(driveMountPoints("27 1 254:0 / / rw - ext4 /dev/vda rw\n"), Drives{"/"});
}

TEST(Drives, TheMachinesDrivesAreTheRootAndDirectoriesOutsideTheSystemAreas) {
    const Drives drives = logicalDrives();
    // Stops the test here on an empty list, because front() below needs an element.
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.front(), "/");
    for (const std::string& drive : drives) {
        EXPECT_TRUE(directoryExists(drive)) << drive;
        for (const char* area : {"/proc", "/sys", "/dev"}) {
            EXPECT_FALSE(drive.starts_with(area)) << drive;
        }
    }
    // The check on front() proves only that the root comes first; this one proves that it is not
    // repeated later.
    EXPECT_EQ(std::count(drives.begin(), drives.end(), "/"), 1);
}

}  // namespace
}  // namespace corvane::os
