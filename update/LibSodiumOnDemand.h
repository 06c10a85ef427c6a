#pragma once

// libsodium on Linux is loaded at the first signature checked, not with the
// program (platform/OnDemandLibrary.h); on Windows it is linked into it.
namespace corvane::update {

#ifdef _WIN32
inline void loadLibSodium() {}
#else
// Loads libsodium unless it is loaded already. Throws IoError naming the
// library when it cannot be loaded.
void loadLibSodium();
#endif

}  // namespace corvane::update
