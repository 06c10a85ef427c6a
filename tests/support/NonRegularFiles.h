#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>

// The kinds of file that are no regular file once links are followed, as a
// test puts them where a data or help file is expected.
namespace corvane::test {

struct NonRegularKind {
    const char* name;
    void (*make)(const std::string& path);
};

inline const NonRegularKind NonRegularKinds[] = {
    {"Fifo", [](const std::string& path) { ::mkfifo(path.c_str(), 0666); }},
    {"LinkToDevZero", [](const std::string& path) { ::symlink("/dev/zero", path.c_str()); }},
    {"Directory", [](const std::string& path) { ::mkdir(path.c_str(), 0755); }},
};

}  // namespace corvane::test
