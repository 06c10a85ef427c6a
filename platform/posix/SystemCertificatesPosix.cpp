#include "platform/FileAccess.h"
#include "platform/SystemCertificates.h"

namespace corvane::os {

std::string systemCertificates(const std::string& bundle) {
    return bundle.empty() ? std::string() : readAll(bundle);
}

}  // namespace corvane::os
