#pragma once

#include <string>

// The certificates that the system trusts for TLS, as PEM text, for a
// connection that trusts more of them beside (SystemCertificatesPosix.cpp,
// SystemCertificatesWin32.cpp).
namespace corvane::os {

// On POSIX systems the bundle file `bundle`, where the TLS library finds
// them (nothing when there is none); on Windows those of the system's root
// store, whatever `bundle` says.
std::string systemCertificates(const std::string& bundle);

}  // namespace corvane::os
