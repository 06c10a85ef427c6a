// A game client for the tests of what a Start launches (POSIX): appends to
// the file that CORVANE_LAUNCH_NOTE names what follows the last "MARK:" in
// its own executable as the system mapped it at its launch. Copies of it
// with other marks appended tell which copy was launched, whatever became
// of the file at its path after the launch.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

int main() {
    const char* note = std::getenv("CORVANE_LAUNCH_NOTE");
    const int self = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (note == nullptr || self < 0) {
        return 1;
    }
    std::string bytes;
    char block[65536];
    for (ssize_t got = 0; (got = ::read(self, block, sizeof block)) > 0;) {
        bytes.append(block, static_cast<std::size_t>(got));
    }
    ::close(self);
    const std::size_t mark = bytes.rfind("MARK:");
    if (mark == std::string::npos) {
        return 1;
    }
    const std::string said = bytes.substr(mark + 5);
    const int out = ::open(note, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    const bool written =
        out >= 0 && ::write(out, said.data(), said.size()) == static_cast<ssize_t>(said.size());
    return written && ::close(out) == 0 ? 0 : 1;
}
