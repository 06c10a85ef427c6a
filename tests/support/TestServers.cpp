/*
 * Runs real servers on loopback ports for the tests and reads back what nginx logged. Each
 * server's constructor picks its ports, starts the program through RunningProgram and returns only
 * once the ports accept connections, so a test can send requests at once. The certificates must
 * exist before nginx starts, as its configuration names their files. After the requests,
 * settledLog() gives the log lines that mostAnsweredAtOnce() turns into a count of overlapping
 * answers.
 */
#include "support/TestServers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/ProgramRun.h"

namespace corvane::test {

namespace {

// Runs in `directory`, so the callers can name their files without a path. A failure throws with
// openssl's own error text, which ends the constructor that asked for it.
void runOpenssl(const std::vector<std::string>& arguments, const std::string& directory) {
    const ProgramResult result = runProgram("/usr/bin/openssl", arguments, {}, directory);
    if (result.exitStatus != 0) {
        throw std::runtime_error("openssl failed: " + result.err);
    }
}

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port and address go in network byte order. Port 0 leaves the choice to the system, as
    // freeLoopbackPort() uses it.
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Tries one real connection and drops it at once; a server that is not listening yet refuses it.
bool accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port);
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// Waits up to 20 s for every port of `ports` to accept connections.
void waitForPorts(const std::vector<int>& ports, const RunningProgram& process,
                  const std::string& what) {
    // One deadline covers all the ports together: if the first takes 15 s, the others have 5 s
    // left.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (const int port : ports) {
        while (!accepts(port)) {
            if (std::chrono::steady_clock::now() > deadline) {
                throw std::runtime_error(what + " did not start: " + process.errors());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

std::string url(const char* scheme, int port, const std::string& path) {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + "/" + path;
}

}  // namespace

TestCertificates::TestCertificates() {
    const std::string dir = m_dir.path();
    // The CA signs itself and comes first, because the last step needs its key. "-nodes" leaves
    // the keys without a passphrase, which nobody could type in a test.
    runOpenssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                "/CN=Corvane Test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                "keyUsage=critical,keyCertSign,cRLSign"},
               dir);
    runOpenssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"},
               dir);
    m_dir.write("server.ext",
                "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
    runOpenssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext"},
               dir);
}

int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    // Binding to port 0 makes the system pick a free port, and getsockname() tells which. The
    // socket never listens and is closed before the return, so that the server can bind the port
    // itself.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(fd);
        throw std::runtime_error("no free port on 127.0.0.1");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

NginxServer::NginxServer(const std::string& root, const TestCertificates& certificates,
                         std::size_t slowRate)
    : m_plainPort(freeLoopbackPort()),
      m_http1Port(freeLoopbackPort()),
      m_http2Port(freeLoopbackPort()) {
    const std::string dir = m_dir.path();
    std::ostringstream config;
    // In the foreground and without a master process, nginx is the very process that
    // RunningProgram started, so killing that one pid ends the whole server.
    config << "daemon off;\nmaster_process off;\npid " << dir << "/nginx.pid;\n"
           << "events { worker_connections 1024; }\n"
           << "http {\n"
           << "  log_format corvane '$request_method $uri $status $server_protocol "
              "range=$http_range if-range=$http_if_range end=$msec took=$request_time';\n"
           << "  access_log " << dir << "/access.log corvane;\n";
    // nginx's built-in places for these folders may not be writable for the user who runs the
    // tests, so each one moves into the server's own folder.
    for (const char* temporary : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
        config << "  " << temporary << "_temp_path " << dir << "/" << temporary << ";\n";
    }
    // "/slow/a.mul" maps to the file "a.mul" in the root, sent at the limited rate.
    // "/to-http/a.mul" answers with a redirect to "/a.mul" on the plain port, which takes a client
    // from HTTPS to HTTP when it asked on a TLS port.
    config << "  default_type application/octet-stream;\n"
           << "  keepalive_requests 100000;\n  sendfile on;\n"
           << "  server {\n"
           << "    listen 127.0.0.1:" << m_plainPort << ";\n"
           << "    listen 127.0.0.1:" << m_http1Port << " ssl;\n"
           << "    listen 127.0.0.1:" << m_http2Port << " ssl http2;\n"
           << "    ssl_certificate " << certificates.certificateFile() << ";\n"
           << "    ssl_certificate_key " << certificates.keyFile() << ";\n"
           << "    root " << root << ";\n"
           << "    location /slow/ { alias " << root << "/; limit_rate " << slowRate << "; }\n"
           << "    location /to-http/ { rewrite ^/to-http/(.*)$ http://127.0.0.1:" << m_plainPort
           << "/$1 redirect; }\n"
           << "  }\n}\n";
    m_dir.write("nginx.conf", config.str());
    m_process = std::make_unique<RunningProgram>(
        RunningProgram::Server::EndsWithTest, "/usr/sbin/nginx",
        std::vector<std::string>{"-p", dir, "-c", dir + "/nginx.conf", "-e", dir + "/error.log"},
        dir);
    // Three ports, one process: all must accept before the constructor returns, since a test may
    // use any of them first.
    waitForPorts({m_plainPort, m_http1Port, m_http2Port}, *m_process, "nginx");
}

NginxServer::~NginxServer() {
    m_process->kill();
}

std::string NginxServer::plainUrl(const std::string& path) const {
    return url("http", m_plainPort, path);
}

std::string NginxServer::http1Url(const std::string& path) const {
    return url("https", m_http1Port, path);
}

std::string NginxServer::http2Url(const std::string& path) const {
    return url("https", m_http2Port, path);
}

std::vector<std::string> NginxServer::accessLog(std::size_t from) const {
    std::ifstream log(m_dir.file("access.log"));
    std::vector<std::string> lines;
    std::string line;
    // `from` counts from 0, so the number of lines before a request selects just the lines that
    // came after it. A `from` past the end gives an empty list.
    for (std::size_t index = 0; std::getline(log, line); ++index) {
        if (index >= from) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::vector<std::string> NginxServer::settledLog(std::size_t from) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::size_t lines = accessLog().size();
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::size_t now = accessLog().size();
        // Two equal counts 50 ms apart mean that the log is quiet. A log that keeps growing is
        // returned as it stands after about 5 s.
        if (now == lines || std::chrono::steady_clock::now() > deadline) {
            return accessLog(from);
        }
        lines = now;
    }
}

int mostAnsweredAtOnce(const std::vector<std::string>& lines) {
    // Reads the number after `field` and turns seconds into whole milliseconds: " took=0.370"
    // gives 370. Rounding matters, because equal moments must compare equal in the sort. The
    // leading space in `field` makes it match at the start of a word.
    const auto millisecondsAfter = [](const std::string& line, const std::string& field) {
        const std::size_t at = line.find(field);
        if (at == std::string::npos) {
            throw std::runtime_error("no" + field + " in the access log's line " + line);
        }
        return std::llround(std::stod(line.substr(at + field.size())) * 1000);
    };
    // Each start +1, each end -1; an end comes before a start of the same
    // millisecond, when one request follows another on a connection.
    std::vector<std::pair<long long, int>> moments;
    for (const std::string& line : lines) {
        const long long end = millisecondsAfter(line, " end=");
        moments.emplace_back(end - millisecondsAfter(line, " took="), 1);
        moments.emplace_back(end, -1);
    }
    // Pairs sort by moment, then by change, so -1 comes before +1. Answers over 100 to 300 and 300
    // to 500 give 1 at most; with the second starting at 299 they give 2.
    std::sort(moments.begin(), moments.end());
    int now = 0;
    int most = 0;
    for (const auto& [moment, change] : moments) {
        now += change;
        most = std::max(most, now);
    }
    return most;
}

FaultServer::FaultServer(const std::string& program, const std::string& root)
    : m_port(freeLoopbackPort()) {
    // The program takes the port and the folder as its two arguments and works in a temporary
    // directory of its own.
    m_process = std::make_unique<RunningProgram>(
        RunningProgram::Server::EndsWithTest, program,
        std::vector<std::string>{std::to_string(m_port), root}, m_dir.path());
    waitForPorts({m_port}, *m_process, "the fault server");
}

std::string FaultServer::url(const std::string& path) const {
    // The qualified name reaches the helper above; a plain url() would find this method instead.
    return test::url("http", m_port, path);
}

}  // namespace corvane::test
