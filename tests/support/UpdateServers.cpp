/*
 * Both servers serve one folder; the first call of updateServers() starts them for all.
 */
#include "support/UpdateServers.h"

namespace corvane::test {

UpdateServers::UpdateServers()
    : nginx(root.path(), certificates), faults(CORVANE_FAULT_SERVER, root.path()) {}

const UpdateServers& updateServers() {
    static const UpdateServers servers;
    return servers;
}

}  // namespace corvane::test
