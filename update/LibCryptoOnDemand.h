#pragma once

// OpenSSL's libcrypto on Linux is loaded at the first hash, not with the
// program (platform/OnDemandLibrary.h); on Windows it is linked into it.
namespace corvane::update {

#ifdef _WIN32
inline void loadLibCrypto() {}
#else
// Loads libcrypto unless it is loaded already. Throws IoError naming the
// library when it cannot be loaded.
void loadLibCrypto();
#endif

}  // namespace corvane::update
