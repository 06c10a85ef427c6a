// An HTTP server on 127.0.0.1 that does what a hostile or broken server
// does, for the update's tests:
//   fault_server PORT ROOT
// serves the files of ROOT, one connection a thread, each answer closing
// its connection. The first part of a request's path names what goes
// wrong; the rest is the file's path in ROOT. A fault applies to the files
// under objects/ only, the manifest and its signature being served as they
// are, unless the part starts with "all-", which applies it to every file:
//   ok          nothing: the file, with a range when one is asked for
//   cut         half the body, then the connection closes
//   flaky       the first answer for each path cut as by "cut", the later
//               ones as by "ok"
//   long        the file and 1 MiB more, the length saying so
//   short       a length, and a body, half the file's
//   endless     a chunked body that never ends
//   drip        a byte a second
//   hang        no answer at all
//   loop        a redirect to the same path
//   status-NNN  the status NNN, without a body
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string root;
std::mutex flakyMutex;
std::set<std::string> flakyServed;

bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::string readRequest(int fd) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        request.append(buffer, static_cast<std::size_t>(n));
    }
    return request;
}

// The value of the header `name` (as the client wrote its name), or empty.
std::string header(const std::string& request, const std::string& name) {
    const std::size_t at = request.find("\r\n" + name + ": ");
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t start = at + name.size() + 4;
    return request.substr(start, request.find("\r\n", start) - start);
}

bool readFile(const std::string& path, std::string& bytes) {
    if (path.find("..") != std::string::npos) {
        return false;
    }
    std::ifstream in(root + "/" + path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

std::string head(int status, const std::string& more) {
    return "HTTP/1.1 " + std::to_string(status) + " Fault\r\nConnection: close\r\n" + more + "\r\n";
}

std::string withLength(std::size_t length) {
    return "Content-Length: " + std::to_string(length) + "\r\n";
}

void serveFile(int fd, const std::string& request, const std::string& bytes) {
    const std::string range = header(request, "Range");
    if (range.rfind("bytes=", 0) == 0 && range.back() == '-') {
        const std::size_t from = std::stoull(range.substr(6));
        if (from >= bytes.size()) {
            sendAll(fd, head(416, withLength(0)));
            return;
        }
        sendAll(fd, head(206, withLength(bytes.size() - from) + "Content-Range: bytes " +
                                  std::to_string(from) + "-" + std::to_string(bytes.size() - 1) +
                                  "/" + std::to_string(bytes.size()) + "\r\n") +
                        bytes.substr(from));
        return;
    }
    sendAll(fd, head(200, withLength(bytes.size())) + bytes);
}

void serve(int fd) {
    const std::string request = readRequest(fd);
    if (request.find(" /") == std::string::npos || request.find("\r\n") == std::string::npos) {
        ::close(fd);  // no request: a check that the server listens
        return;
    }
    const std::size_t pathStart = request.find(" /") + 2;
    const std::string target = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
    const std::size_t slash = target.find('/');
    std::string fault = target.substr(0, slash);
    const std::string path = slash == std::string::npos ? "" : target.substr(slash + 1);
    const bool everywhere = fault.rfind("all-", 0) == 0;
    if (everywhere) {
        fault = fault.substr(4);
    } else if (path.find("objects/") == std::string::npos) {
        fault = "ok";
    }
    if (fault == "flaky") {
        const std::lock_guard<std::mutex> lock(flakyMutex);
        fault = flakyServed.insert(path).second ? "cut" : "ok";
    }
    std::string bytes;
    if (fault == "hang") {
        std::this_thread::sleep_for(std::chrono::seconds(120));
    } else if (fault == "loop") {
        sendAll(fd, head(302, "Location: /" + target + "\r\n" + withLength(0)));
    } else if (fault.rfind("status-", 0) == 0) {
        sendAll(fd, head(std::atoi(fault.c_str() + 7), withLength(0)));
    } else if (fault == "endless") {
        const std::string chunk = "10000\r\n" + std::string(0x10000, 'e') + "\r\n";
        if (sendAll(fd, head(200, "Transfer-Encoding: chunked\r\n"))) {
            while (sendAll(fd, chunk)) {
            }
        }
    } else if (!readFile(path, bytes)) {
        sendAll(fd, head(404, withLength(0)));
    } else if (fault == "cut") {
        sendAll(fd, head(200, withLength(bytes.size())) + bytes.substr(0, bytes.size() / 2));
    } else if (fault == "long") {
        bytes += std::string(1 << 20, 'x');
        sendAll(fd, head(200, withLength(bytes.size())) + bytes);
    } else if (fault == "short") {
        sendAll(fd, head(200, withLength(bytes.size() / 2)) + bytes.substr(0, bytes.size() / 2));
    } else if (fault == "drip") {
        if (sendAll(fd, head(200, withLength(bytes.size())))) {
            for (const char byte : bytes) {
                if (!sendAll(fd, std::string(1, byte))) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::seconds(1));
            }
        }
    } else {
        serveFile(fd, request, bytes);
    }
    ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fault_server PORT ROOT\n");
        return 2;
    }
    root = argv[2];
    ::signal(SIGPIPE, SIG_IGN);
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(std::atoi(argv[1])));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 64) != 0) {
        std::perror("fault_server");
        return 1;
    }
    for (;;) {
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection >= 0) {
            std::thread(serve, connection).detach();
        }
    }
}
