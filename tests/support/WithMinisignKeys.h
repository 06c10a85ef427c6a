#pragma once

#include <gtest/gtest.h>

#include "support/MinisignKeys.h"

namespace corvane::test {

// A test suite whose two key pairs are made once for all its tests, as
// minisign takes a moment to make each: `keys` signs the suite's manifests,
// `otherKeys` is another operator's.
template <typename Base = testing::Test>
class WithMinisignKeys : public Base {
protected:
    static void SetUpTestSuite() {
        keys = new MinisignKeys;
        otherKeys = new MinisignKeys;
    }
    static void TearDownTestSuite() {
        delete keys;
        delete otherKeys;
        keys = otherKeys = nullptr;
    }

    static inline MinisignKeys* keys = nullptr;
    static inline MinisignKeys* otherKeys = nullptr;
};

}  // namespace corvane::test
