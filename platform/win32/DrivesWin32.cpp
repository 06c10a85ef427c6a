/*
 * Turns the system's bit mask of drives into root paths in letter order, so bit 2 gives "C:\" and
 * an empty mask gives an empty list.
 */
#include <windows.h>

#include "platform/Drives.h"

namespace corvane::os {

std::vector<std::string> logicalDrives() {
    std::vector<std::string> drives;
    const DWORD present = ::GetLogicalDrives();
    for (int letter = 0; letter < 26; ++letter) {
        if ((present & (1u << letter)) != 0) {
            drives.push_back(std::string(1, char('A' + letter)) + ":\\");
        }
    }
    return drives;
}

}  // namespace corvane::os
