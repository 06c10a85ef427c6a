#include <windows.h>
// The certificate store's header needs windows.h before it.
#include <wincrypt.h>

#include "platform/SystemCertificates.h"

namespace corvane::os {

std::string systemCertificates(const std::string& /*bundle*/) {
    std::string pem;
    const HCERTSTORE store = ::CertOpenSystemStoreW(0, L"ROOT");
    if (store == nullptr) {
        return pem;
    }
    PCCERT_CONTEXT certificate = nullptr;
    while ((certificate = ::CertEnumCertificatesInStore(store, certificate)) != nullptr) {
        DWORD size = 0;
        if (!::CryptBinaryToStringA(certificate->pbCertEncoded, certificate->cbCertEncoded,
                                    CRYPT_STRING_BASE64HEADER, nullptr, &size)) {
            continue;
        }
        std::string text(size, '\0');
        if (::CryptBinaryToStringA(certificate->pbCertEncoded, certificate->cbCertEncoded,
                                   CRYPT_STRING_BASE64HEADER, text.data(), &size)) {
            text.resize(size);
            pem += text;
        }
    }
    ::CertCloseStore(store, 0);
    return pem;
}

}  // namespace corvane::os
