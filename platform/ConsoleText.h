#pragma once

#include <cstdio>
#include <string_view>

// Program texts (UTF-8) on the standard streams, as the system shows them.
// POSIX: the bytes as they are. Windows: a console is written in its own
// wide characters; a redirection or a pipe gets the ANSI code page, as the
// data files hold the same texts.
namespace corvane::os {

void writeText(std::FILE* stream, std::string_view text);

// Makes std::cout and std::cerr write through writeText; once, at the start.
void useTextStreams();

}  // namespace corvane::os
