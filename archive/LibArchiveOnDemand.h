#pragma once

// libarchive on Linux is loaded at the first archive a program reads or
// writes, not with the program: it and the libraries it needs cost every
// start of the window, which rarely touches an archive, some milliseconds.
// The libarchive functions that the archive code calls load it themselves
// (LibArchiveOnDemand.cpp); on Windows it is linked into the program.
namespace corvane::archive {

#ifdef _WIN32
inline void loadLibArchive() {}
// A function of a library that libarchive needs (zlib, liblzma), linked
// into the program beside it.
#define CORVANE_LIBARCHIVE_DEPENDENCY(name) (&::name)
#else
// Loads libarchive unless it is loaded already. Throws IoError naming the
// library when it cannot be loaded, which the reader and the writer report
// as their own failure.
void loadLibArchive();
// The function `name` of a library that libarchive loads with it (zlib,
// liblzma), found through libarchive; throws IoError as loadLibArchive.
// Not defined under its own name here, as Qt's own calls of zlib would come
// to it.
void* libArchiveDependency(const char* name);
#define CORVANE_LIBARCHIVE_DEPENDENCY(name) \
    reinterpret_cast<decltype(&::name)>(::corvane::archive::libArchiveDependency(#name))
#endif

}  // namespace corvane::archive
