#pragma once

// libarchive on Linux is loaded at the first archive a program reads or
// writes, not with the program: it and the libraries it needs cost every
// start of the window, which rarely touches an archive, some milliseconds.
// The libarchive functions that the archive code calls load it themselves
// (LibArchiveOnDemand.cpp); on Windows it is linked into the program.
namespace corvane::archive {

#ifdef _WIN32
inline void loadLibArchive() {}
#else
// Loads libarchive unless it is loaded already. Throws IoError naming the
// library when it cannot be loaded, which the reader and the writer report
// as their own failure.
void loadLibArchive();
#endif

}  // namespace corvane::archive
