/*
 * Clears two capability bits from the calling thread's effective set and writes the saved word
 * back when the guard ends. Both steps act on the calling thread alone, so the guard must end on
 * the thread that made it.
 */
#include "support/PermissionChecks.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

namespace corvane::test {

namespace {

constexpr std::uint32_t OverrideBits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
};

Capabilities current() {
    Capabilities caps;
    if (::syscall(SYS_capget, &caps.header, caps.data) != 0) {
        throw std::runtime_error("capget failed");
    }
    return caps;
}

void setEffective(std::uint32_t effective) {
    Capabilities caps = current();
    // Only the effective word changes; the bits stay permitted, which is what lets the destructor
    // raise them again.
    caps.data[0].effective = effective;
    if (::syscall(SYS_capset, &caps.header, caps.data) != 0) {
        throw std::runtime_error("capset failed");
    }
}

}  // namespace

PermissionChecksEnforced::PermissionChecksEnforced()
    : m_savedEffective(current().data[0].effective) {
    setEffective(m_savedEffective & ~OverrideBits);
}

PermissionChecksEnforced::~PermissionChecksEnforced() {
    setEffective(m_savedEffective);
}

}  // namespace corvane::test
