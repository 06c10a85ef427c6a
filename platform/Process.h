#pragma once

// Process-wide set-up that the program makes once, before anything else.
namespace corvane::os {

// Lets a write past the file-size limit fail with an error that the program
// reports, instead of the signal that would end the program (POSIX: SIGXFSZ
// is ignored; programs that the launcher starts get its default back).
void setUpProcess();

}  // namespace corvane::os
