#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace corvane::fuzz {

const test::TempDir& scratch() {
    static const test::TempDir dir;
    return dir;
}

void require(bool holds, std::string_view what) {
    if (!holds) {
        std::fprintf(stderr, "Property broken: %.*s\n", int(what.size()), what.data());
        std::abort();
    }
}

}  // namespace corvane::fuzz
