#include <dlfcn.h>

#include <string>

#include "platform/IoError.h"
#include "platform/OnDemandLibrary.h"

namespace corvane::os {

namespace {

// The library's handle; loading it again only counts another user.
void* handleOf(const char* soname) {
    void* const handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        throw IoError("load", soname, reason != nullptr ? reason : "the library cannot be loaded");
    }
    return handle;
}

}  // namespace

void loadLibrary(const char* soname) {
    handleOf(soname);
}

void* libraryFunction(const char* soname, const char* name) {
    void* const found = dlsym(handleOf(soname), name);
    if (found == nullptr) {
        throw IoError("load", soname, std::string("the library has no function ") + name);
    }
    return found;
}

}  // namespace corvane::os
