#pragma once

#include <string>

#include "support/TempDir.h"
#include "support/TestServers.h"

// The servers that a test program of the update starts once and shares
// between its tests (POSIX): nginx and the fault server, both serving one
// folder that each test fills with a folder of its own, and the CA that
// nginx's certificate comes from.
namespace corvane::test {

struct UpdateServers {
    TempDir root;
    TestCertificates certificates;
    NginxServer nginx;
    FaultServer faults;

    UpdateServers();
};

// Started at the first call, stopped when the test program ends.
const UpdateServers& updateServers();

}  // namespace corvane::test
