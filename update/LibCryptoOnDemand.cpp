// libcrypto's functions as the hash calls them, each loading the library at
// its first call. The declarations in openssl/sha.h check every signature.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "update/LibCryptoOnDemand.h"

#include <openssl/opensslv.h>
#include <openssl/sha.h>

#include "platform/OnDemandLibrary.h"

static_assert(OPENSSL_VERSION_MAJOR == 3,
              "OpenSSL 3 is the library named CORVANE_LIBCRYPTO_SONAME");

namespace corvane::update {

void loadLibCrypto() {
    os::loadLibrary(CORVANE_LIBCRYPTO_SONAME);
}

}  // namespace corvane::update

#define CORVANE_ON_DEMAND(result, name, parameters, arguments) \
    CORVANE_LIBRARY_FUNCTION(CORVANE_LIBCRYPTO_SONAME, result, name, parameters, arguments)

CORVANE_ON_DEMAND(int, SHA256_Init, (SHA256_CTX * context), (context))
CORVANE_ON_DEMAND(int, SHA256_Update, (SHA256_CTX * context, const void* bytes, size_t size),
                  (context, bytes, size))
CORVANE_ON_DEMAND(int, SHA256_Final, (unsigned char* digest, SHA256_CTX* context),
                  (digest, context))
