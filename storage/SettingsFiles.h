#pragma once

#include <string_view>

namespace corvane {

// The two settings files in Form00->BaseDir, each one fixed-size record that
// is the exact byte image of Form00->Config or Form00->Current.
inline constexpr std::string_view ConfigFileName = "CV10.cfg";
inline constexpr std::string_view CurrentFileName = "CV10.cur";

enum class ConfigFileOutcome { NotOpened, Empty, Read };

// Fills Form00->Current from the current-state file. A file that cannot be
// opened for reading and writing, or is empty, leaves Current as it is. A
// shorter file than the record throws IoError after its bytes replaced the
// start of the image; bytes after the record are never read.
void ReadCurrentFile();
// Fills Form00->Config from the configuration file, as ReadCurrentFile does,
// and says which of the three ways it went.
ConfigFileOutcome ReadConfigFile();

// Writes the whole image of Form00->Config. Throws IoError on any failure,
// also for a read-only file or one that is no regular file (a directory, a
// FIFO, a device); the previous file then stays as it was.
void WriteConfigFile();
// Writes the whole image of Form00->Current. Stops silently when the file
// cannot be created, is read-only or is no regular file; a failed write or
// close throws IoError and leaves the previous file as it was. A file that
// holds exactly the image already is not written again.
void WriteCurrentFile();

}  // namespace corvane
