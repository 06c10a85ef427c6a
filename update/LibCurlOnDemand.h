#pragma once

// libcurl on Linux is loaded at the first transfer, not with the program
// (platform/OnDemandLibrary.h); on Windows it is linked into it.
namespace corvane::update {

#ifdef _WIN32
inline void loadLibCurl() {}
#else
// Loads libcurl unless it is loaded already. Throws IoError naming the
// library when it cannot be loaded.
void loadLibCurl();
#endif

}  // namespace corvane::update
