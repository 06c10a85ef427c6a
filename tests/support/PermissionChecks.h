#pragma once

#include <cstdint>

namespace corvane::test {

// Makes permission bits hold for the calling thread even when it runs as root
// (as tests and CI do): drops the capabilities that override them from the
// thread's effective set while the guard lives. Without them a directory of
// mode 000 can be neither listed nor entered.
class PermissionChecksEnforced {
public:
    PermissionChecksEnforced();
    ~PermissionChecksEnforced();
    PermissionChecksEnforced(const PermissionChecksEnforced&) = delete;
    PermissionChecksEnforced& operator=(const PermissionChecksEnforced&) = delete;

private:
    std::uint32_t m_savedEffective = 0;
};

}  // namespace corvane::test
