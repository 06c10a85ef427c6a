#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// HTTP and HTTPS by libcurl's multi interface: small documents fetched
// whole into memory, conditionally, and files downloaded side by side into
// partial files that a later run resumes. Every response is outside input:
// no more bytes are taken than asked for, at most 5 redirects are followed
// and never from https to http, and a connection that cannot be made or
// stalls fails. Certificates are checked against the system's trusted ones
// (Windows' own store through Schannel) and those of an extra PEM file.
namespace corvane::update {

inline constexpr unsigned DefaultParallelDownloads = 6;
inline constexpr unsigned MostParallelDownloads = 16;

struct HttpSettings {
    unsigned parallel = DefaultParallelDownloads;  // transfers at once, 1 to 16
    std::chrono::milliseconds connectTimeout{15000};
    // A transfer that gets fewer than stallSpeed bytes a second for
    // stallTime fails.
    std::chrono::seconds stallTime{20};
    long stallSpeed = 1024;
    // A PEM file whose certificates are trusted beside the system's; none
    // when empty.
    std::string extraCertificates;
};

// The PEM file that CORVANE_CA_CERTS names; empty when it names none.
std::string extraCertificatesFromEnvironment();

// Told the body bytes received so far by all the transfers of one call;
// returning false stops them at once, and the call throws
// TransferCancelled.
using TransferProgress = std::function<bool(std::uint64_t received)>;

struct TransferCancelled : std::exception {
    const char* what() const noexcept override { return "cancelled"; }
};

struct DocumentRequest {
    std::string url;
    std::uint64_t limit = 0;  // no more bytes are taken
    // The validators of the copy on hand, for a conditional request; empty
    // when there is none.
    std::string etag;
    std::string lastModified;
};

struct DocumentResponse {
    enum class Outcome {
        Fetched,
        Unchanged,  // 304: the copy on hand is current
        TooLarge,   // longer than the limit
        HttpError,  // another status; `status` says which
        Failed,     // no answer: `error` says why
    };
    Outcome outcome = Outcome::Failed;
    long status = 0;
    std::string body;
    std::string etag;
    std::string lastModified;
    std::string error;
};

struct FileRequest {
    std::string url;
    // Where the bytes go: a partial file that holds bytes is resumed (with
    // Range, and If-Range by the validator kept in `validatorPath`); a
    // server that sends the whole file, or cannot give the range, starts it
    // over.
    std::string partialPath;
    std::uint64_t size = 0;  // no more bytes are taken
    // Where the validator of the partial file's bytes is kept while it is
    // not whole; gone once it is.
    std::string validatorPath;
};

struct FileResponse {
    enum class Outcome {
        Complete,    // `size` bytes, whose digest is `sha256`
        Incomplete,  // the transfer ended early: the partial file keeps what came
        TooLong,     // more bytes than `size`: the partial file is emptied
        NotFound,    // 404 (also without a range)
        HttpError,   // another status; `status` says which
        Failed,      // no answer, or the partial file could not be written
    };
    Outcome outcome = Outcome::Failed;
    long status = 0;
    std::string sha256;
    std::string error;
};

class HttpClient {
public:
    // Throws IoError when libcurl cannot be loaded.
    explicit HttpClient(HttpSettings settings);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Fetches the documents side by side, each response in its request's
    // place. Throws TransferCancelled.
    std::vector<DocumentResponse> fetch(const std::vector<DocumentRequest>& requests,
                                        const TransferProgress& progress = {});
    // Downloads the files, `settings.parallel` at once, each response in its
    // request's place. Throws TransferCancelled; the partial files then keep
    // what came.
    std::vector<FileResponse> download(const std::vector<FileRequest>& requests,
                                       const TransferProgress& progress = {});

private:
    struct Connections;
    HttpSettings m_settings;
    std::unique_ptr<Connections> m_connections;
};

}  // namespace corvane::update
