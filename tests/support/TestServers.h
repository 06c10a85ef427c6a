#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "support/RunningProgram.h"
#include "support/TempDir.h"

// Real servers on 127.0.0.1 for the update's tests (POSIX): Debian's nginx
// with a CA and a certificate made by openssl, and the tests' own fault
// server for the hostile cases. Each listens on ports of its own and is
// stopped by its process id; nothing leaves the machine.
namespace corvane::test {

// A CA and a certificate for 127.0.0.1 and localhost that it signed, made
// by openssl in a folder of their own.
class TestCertificates {
public:
    TestCertificates();

    std::string caFile() const { return m_dir.file("ca.pem"); }
    std::string certificateFile() const { return m_dir.file("server.pem"); }
    std::string keyFile() const { return m_dir.file("server.key"); }

private:
    TempDir m_dir;
};

// A port of 127.0.0.1 that nothing listens on at this moment.
int freeLoopbackPort();

// Debian's nginx serving the folder `root` as it is: plain HTTP on one port,
// HTTP/1.1 over TLS on a second, HTTP/2 over TLS on a third. Under /slow/ it
// serves the same files at `slowRate` bytes a second; under /to-http/ it
// sends every request to the same path on the plain port. Its access log
// has a line a request: method, path, status, protocol, Range, If-Range,
// and when the answer ended and how long it took, in seconds to the
// millisecond ("end=1767225600.125 took=0.370").
class NginxServer {
public:
    NginxServer(const std::string& root, const TestCertificates& certificates,
                std::size_t slowRate = 64 << 10);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    std::string plainUrl(const std::string& path) const;
    std::string http1Url(const std::string& path) const;
    std::string http2Url(const std::string& path) const;
    // The access log's lines so far, from the `from`th on.
    std::vector<std::string> accessLog(std::size_t from = 0) const;
    // The same once no line has come for 50 ms (nginx writes a request's
    // line once its answer is sent, a moment after the client has it).
    std::vector<std::string> settledLog(std::size_t from = 0) const;

private:
    TempDir m_dir;
    int m_plainPort = 0;
    int m_http1Port = 0;
    int m_http2Port = 0;
    std::unique_ptr<RunningProgram> m_process;
};

// The most of nginx's access log `lines` that were being answered at once,
// each from its start (its end less the time it took) to its end.
int mostAnsweredAtOnce(const std::vector<std::string>& lines);

// The fault server (tests/programs/FaultServer.cpp) serving the folder
// `root` on plain HTTP; the first part of a path names what it does wrong
// (see the program).
class FaultServer {
public:
    FaultServer(const std::string& program, const std::string& root);
    std::string url(const std::string& path) const;

private:
    TempDir m_dir;
    int m_port = 0;
    std::unique_ptr<RunningProgram> m_process;
};

}  // namespace corvane::test
