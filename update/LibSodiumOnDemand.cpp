// libsodium's functions as the signature check calls them, each loading the
// library at its first call. The declarations in sodium.h check every
// signature.
#include "update/LibSodiumOnDemand.h"

#include <sodium.h>

#include "platform/OnDemandLibrary.h"

static_assert(SODIUM_LIBRARY_VERSION_MAJOR == 10,
              "libsodium 1.0 is the library named CORVANE_LIBSODIUM_SONAME");

namespace corvane::update {

void loadLibSodium() {
    os::loadLibrary(CORVANE_LIBSODIUM_SONAME);
}

}  // namespace corvane::update

#define CORVANE_ON_DEMAND(result, name, parameters, arguments) \
    CORVANE_LIBRARY_FUNCTION(CORVANE_LIBSODIUM_SONAME, result, name, parameters, arguments)

CORVANE_ON_DEMAND(int, sodium_init, (void), ())
CORVANE_ON_DEMAND(int, sodium_base642bin,
                  (unsigned char* const bin, const size_t binMaxLength, const char* const base64,
                   const size_t base64Length, const char* const ignore, size_t* const binLength,
                   const char** const end, const int variant),
                  (bin, binMaxLength, base64, base64Length, ignore, binLength, end, variant))
CORVANE_ON_DEMAND(int, crypto_generichash,
                  (unsigned char* out, size_t outLength, const unsigned char* in,
                   unsigned long long inLength, const unsigned char* key, size_t keyLength),
                  (out, outLength, in, inLength, key, keyLength))
CORVANE_ON_DEMAND(int, crypto_sign_verify_detached,
                  (const unsigned char* signature, const unsigned char* message,
                   unsigned long long messageLength, const unsigned char* key),
                  (signature, message, messageLength, key))
