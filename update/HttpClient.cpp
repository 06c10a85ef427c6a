#include "update/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/Directories.h"
#include "platform/FileAccess.h"
#include "platform/IoError.h"
#include "platform/PartialFile.h"
#include "platform/SystemCertificates.h"
#include "update/LibCurlOnDemand.h"
#include "update/PipedFile.h"
#include "update/Sha256.h"

namespace corvane::update {

namespace {

constexpr long MaxRedirects = 5;
constexpr long ReceiveBuffer = 256L << 10;
constexpr std::size_t HashBlock = std::size_t(1) << 20;
// The longest wait for the transfers between two looks at them. libcurl
// (7.88) at times leaves a transfer that waits to share another's HTTP/2
// connection with nothing to wake it until the wait ends: an up-to-date
// sync, whose manifest and signature share one, took 120 ms instead of 20
// in one run of eight with 100 ms.
constexpr long PollMilliseconds = 5;
// The threads that write and hash the files, beside the one that receives.
constexpr unsigned FileWriterThreads = 2;

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return lower;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// The headers of a transfer's final response; a redirect's are dropped when
// the next response starts.
struct ResponseHeaders {
    std::string etag;
    std::string lastModified;
    std::optional<std::uint64_t> rangeStart;  // of a 206's Content-Range

    void take(std::string_view line) {
        if (line.starts_with("HTTP/")) {
            *this = {};
            return;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            return;
        }
        const std::string name = lowerCase(trimmed(line.substr(0, colon)));
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (name == "etag") {
            etag = value;
        } else if (name == "last-modified") {
            lastModified = value;
        } else if (name == "content-range" && value.starts_with("bytes ")) {
            std::uint64_t start = 0;
            const std::string_view digits = value.substr(6, value.find('-') - 6);
            if (digits.empty() || digits.size() > 19 ||
                digits.find_first_not_of("0123456789") != std::string_view::npos) {
                return;
            }
            for (const char digit : digits) {
                start = start * 10 + std::uint64_t(digit - '0');
            }
            rangeStart = start;
        }
    }

    // What an If-Range names: the entity tag when there is a strong one,
    // else the modification time.
    std::string validator() const {
        return !etag.empty() && !etag.starts_with("W/") ? etag : lastModified;
    }
};

// Where a transfer's body goes.
class Sink {
public:
    virtual ~Sink() = default;
    // Told the final response's status and headers before its first body
    // byte, or at its end when it had none; false refuses the body.
    virtual bool begin(long status, const ResponseHeaders& headers) = 0;
    // False stops the transfer.
    virtual bool write(const char* bytes, std::size_t size) = 0;
    // How many more bytes it takes, once begun.
    virtual std::uint64_t room() const = 0;
    // The transfer stopped before its body was whole.
    virtual void interrupted() {}
    // The transfer ended: what it took is put away, at once or soon.
    virtual void close() {}
    // Once closed: whether what it took is put away.
    virtual bool settled() const { return true; }
};

// What a connection trusts beside the system's certificates: nothing more
// (both empty), a CA file, or every certificate trusted as one PEM text.
struct Trust {
    std::string file;
    std::string pem;
};

// One request on an easy handle of its own.
class Transfer {
public:
    Transfer(CURL* handle, std::unique_ptr<Sink> sink, std::uint64_t* received,
             const HttpSettings& settings, const std::string& url, const Trust& trust)
        : m_handle(handle), m_sink(std::move(sink)), m_received(received) {
        curl_easy_reset(handle);
        m_error[0] = '\0';
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        // Once on https, never back to plain http.
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR,
                         lowerCase(url).starts_with("https:") ? "https" : "http,https");
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(handle, CURLOPT_MAXREDIRS, MaxRedirects);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(settings.connectTimeout.count()));
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, settings.stallSpeed);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME,
                         static_cast<long>(settings.stallTime.count()));
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_USERAGENT, "Corvane/" CORVANE_VERSION);
        curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_2TLS));
        curl_easy_setopt(handle, CURLOPT_PIPEWAIT, 1L);
        curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, ReceiveBuffer);
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, m_error);
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
        // Revocation lists a certificate does not name, or that cannot be
        // reached, do not fail it (Schannel; OpenSSL checks none).
        curl_easy_setopt(handle, CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_REVOKE_BEST_EFFORT));
        if (!trust.file.empty()) {
            curl_easy_setopt(handle, CURLOPT_CAINFO, trust.file.c_str());
        } else if (!trust.pem.empty()) {
            curl_blob blob{const_cast<char*>(trust.pem.data()), trust.pem.size(), CURL_BLOB_NOCOPY};
            curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &blob);
        }
    }

    ~Transfer() { curl_slist_free_all(m_requestHeaders); }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    void addHeader(const std::string& header) {
        m_requestHeaders = curl_slist_append(m_requestHeaders, header.c_str());
        curl_easy_setopt(m_handle, CURLOPT_HTTPHEADER, m_requestHeaders);
    }

    CURL* handle() const { return m_handle; }
    Sink& sink() const { return *m_sink; }
    long status() const {
        long status = 0;
        curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }
    bool overLimit() const { return m_overLimit; }
    // Whether its body was refused for its status: the transfer then ended
    // with a write error.
    bool refusedBody(CURLcode code) const { return m_refused && code == CURLE_WRITE_ERROR; }

    // The body's start, when no byte of it came.
    void end() {
        if (!m_begun) {
            m_begun = true;
            m_refused = !m_sink->begin(status(), m_headers);
        }
    }

    // Why it failed, in curl's words.
    std::string error(CURLcode code) const {
        return m_error[0] != '\0' ? std::string(m_error) : curl_easy_strerror(code);
    }

private:
    static std::size_t onHeader(char* bytes, std::size_t, std::size_t size, void* self) {
        static_cast<Transfer*>(self)->m_headers.take(std::string_view(bytes, size));
        return size;
    }

    static std::size_t onBody(char* bytes, std::size_t, std::size_t size, void* self) {
        return static_cast<Transfer*>(self)->take(bytes, size) ? size : 0;
    }

    bool take(const char* bytes, std::size_t size) {
        if (!m_begun) {
            end();
        }
        if (m_refused) {
            return false;
        }
        // Checked as the bytes come: a limit that libcurl checks itself
        // (CURLOPT_MAXFILESIZE) would hold for a redirect's body too.
        if (size > m_sink->room()) {
            m_overLimit = true;
            return false;
        }
        *m_received += size;
        return m_sink->write(bytes, size);
    }

    CURL* m_handle;
    std::unique_ptr<Sink> m_sink;
    std::uint64_t* m_received;
    curl_slist* m_requestHeaders = nullptr;
    ResponseHeaders m_headers;
    char m_error[CURL_ERROR_SIZE];
    bool m_begun = false;
    bool m_refused = false;
    bool m_overLimit = false;
};

class DocumentSink : public Sink {
public:
    DocumentSink(DocumentResponse& response, std::uint64_t limit)
        : m_response(response), m_limit(limit) {}

    bool begin(long status, const ResponseHeaders& headers) override {
        m_response.status = status;
        m_response.etag = headers.etag;
        m_response.lastModified = headers.lastModified;
        return status == 200;
    }

    bool write(const char* bytes, std::size_t size) override {
        m_response.body.append(bytes, size);
        return true;
    }

    std::uint64_t room() const override { return m_limit - m_response.body.size(); }

private:
    DocumentResponse& m_response;
    std::uint64_t m_limit;
};

// The bytes of a file, after those its partial file holds, written and
// hashed by the writers as they come.
class PartialSink : public Sink {
public:
    PartialSink(FileResponse& response, FileWriters& writers, std::unique_ptr<os::PartialFile> file,
                Sha256 hash, std::uint64_t size, std::string validatorPath)
        : m_response(response),
          m_writers(writers),
          m_file(std::move(file)),
          m_hash(std::move(hash)),
          m_size(size),
          m_held(m_file->size()),
          m_validatorPath(std::move(validatorPath)) {}

    bool begin(long status, const ResponseHeaders& headers) override {
        m_response.status = status;
        const bool resumed = status == 206 && headers.rangeStart == m_file->size();
        if (!resumed && status != 200) {
            return false;
        }
        if (!resumed && m_file->size() > 0) {
            std::string reason;
            if (!m_file->truncate(reason)) {
                return failed(reason);
            }
            m_hash.finish();
            m_held = 0;
        }
        m_validator = headers.validator();
        m_piped = std::make_unique<PipedFile>(m_writers, std::move(m_file), std::move(m_hash),
                                              m_size - m_held);
        return true;
    }

    // Keeps what the next run's If-Range names beside the partial file. Only
    // a transfer that did not complete needs it; one killed midway leaves
    // none, and the next run resumes with Range alone, which the file's
    // digest checks as it checks every byte.
    void interrupted() override {
        if (m_validator.empty()) {
            os::removeFile(m_validatorPath);
            return;
        }
        std::string reason;
        if (auto file = os::PartialFile::open(m_validatorPath, reason);
            file && file->truncate(reason)) {
            file->write(m_validator.data(), m_validator.size(), reason);
            file->close();
        }
    }

    bool write(const char* bytes, std::size_t size) override {
        m_held += size;
        // A failed write shows at the finish, which says why.
        return m_piped->add(bytes, size) || failed({});
    }

    std::uint64_t room() const override { return m_size - m_held; }

    void close() override {
        if (m_piped) {
            m_piped->close();
        } else if (const os::OsResult closed = m_file->close(); !closed) {
            failed(closed.reason);
        }
    }
    bool settled() const override { return !m_piped || m_piped->done(); }

    std::uint64_t size() const { return m_held; }
    bool writeFailed() const { return m_writeFailed; }
    // Once settled: the digest of the bytes the file holds.
    std::string finish() {
        if (!m_piped) {
            return m_hash.finish();
        }
        std::string reason;
        const std::optional<std::string> digest = m_piped->result(reason);
        if (!digest) {
            failed(reason);
        }
        return digest.value_or("");
    }

private:
    bool failed(const std::string& reason) {
        m_writeFailed = true;
        m_response.error = reason;
        return false;
    }

    FileResponse& m_response;
    FileWriters& m_writers;
    std::unique_ptr<os::PartialFile> m_file;  // until the writers have it
    Sha256 m_hash;
    std::uint64_t m_size;  // of the whole file
    std::uint64_t m_held;  // the bytes it holds, or will once written
    std::unique_ptr<PipedFile> m_piped;
    std::string m_validatorPath;
    std::string m_validator;  // of the bytes coming
    bool m_writeFailed = false;
};

// Adds the first `size` bytes of the file at `path` to `hash`; false when
// it holds fewer.
bool hashPrefix(const std::string& path, std::uint64_t size, Sha256& hash) {
    const auto file = os::ReadFile::open(path);
    if (!file) {
        return false;
    }
    std::vector<char> block(HashBlock);
    while (size > 0) {
        const std::size_t got = file->read(
            block.data(), static_cast<std::size_t>(std::min<std::uint64_t>(size, block.size())));
        if (got == 0) {
            return false;
        }
        hash.add(block.data(), got);
        size -= got;
    }
    return true;
}

void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] {
        loadLibCurl();
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw IoError("start", "libcurl", "it could not be initialised");
        }
    });
}

// What a connection trusts beside the system's certificates: nothing more
// without an extra file; with one, where the TLS library looks the system's
// up one by one in a folder (OpenSSL's, as libcurl names it), the extra
// file as its CA file, which spares reading the whole system bundle for
// each connection; else (Schannel, which then trusts only what it is
// given) the system's and the extra file's as one PEM text.
Trust trustFor(const HttpSettings& settings, CURL* handle) {
    if (settings.extraCertificates.empty()) {
        return {};
    }
    char* folder = nullptr;
    curl_easy_getinfo(handle, CURLINFO_CAPATH, &folder);
    if (folder != nullptr && os::directoryExists(folder)) {
        return {settings.extraCertificates, {}};
    }
    char* bundle = nullptr;
    curl_easy_getinfo(handle, CURLINFO_CAINFO, &bundle);
    std::string pem = os::systemCertificates(bundle != nullptr ? bundle : "");
    pem += '\n';
    pem += os::readAll(settings.extraCertificates);
    return {{}, std::move(pem)};
}

}  // namespace

std::string extraCertificatesFromEnvironment() {
    const char* file = std::getenv("CORVANE_CA_CERTS");
    return file != nullptr ? file : "";
}

// The multi handle with its connections, kept from one call to the next,
// and the easy handles it drives.
struct HttpClient::Connections {
    CURLM* multi = nullptr;
    std::vector<CURL*> idle;
    Trust trust;

    ~Connections() {
        for (CURL* handle : idle) {
            curl_easy_cleanup(handle);
        }
        curl_multi_cleanup(multi);
    }

    CURL* take() {
        if (idle.empty()) {
            CURL* handle = curl_easy_init();
            if (handle == nullptr) {
                throw IoError("start", "libcurl", "no transfer could be made");
            }
            return handle;
        }
        CURL* handle = idle.back();
        idle.pop_back();
        return handle;
    }

    // Runs the transfers that `start` makes for the indices 0 to count - 1,
    // `parallel` at once, telling `finish` of each once it ended and its
    // sink has put away what it took (the next ones run meanwhile); a
    // transfer that `finish` asks to run again is started afresh.
    template <typename Start, typename Finish>
    void run(std::size_t count, unsigned parallel, const TransferProgress& progress,
             std::uint64_t& received, Start start, Finish finish) {
        std::deque<std::pair<std::size_t, bool>> waiting;  // index, run again
        for (std::size_t i = 0; i < count; ++i) {
            waiting.emplace_back(i, false);
        }
        struct Ended {
            std::size_t index;
            std::unique_ptr<Transfer> transfer;
            CURLcode code;
        };
        std::vector<std::pair<std::size_t, std::unique_ptr<Transfer>>> running;
        std::vector<Ended> closing;
        const auto stopAll = [&] {
            for (auto& [index, transfer] : running) {
                transfer->sink().interrupted();
                curl_multi_remove_handle(multi, transfer->handle());
                idle.push_back(transfer->handle());
            }
            running.clear();
            for (Ended& ended : closing) {
                idle.push_back(ended.transfer->handle());
            }
            closing.clear();
        };
        // Tells `finish` of the ended transfers whose sinks are settled.
        const auto finishSettled = [&] {
            for (auto ended = closing.begin(); ended != closing.end();) {
                if (!ended->transfer->sink().settled()) {
                    ++ended;
                    continue;
                }
                if (finish(ended->index, *ended->transfer, ended->code)) {
                    waiting.emplace_front(ended->index, true);
                }
                idle.push_back(ended->transfer->handle());
                ended = closing.erase(ended);
            }
        };
        try {
            while (!waiting.empty() || !running.empty() || !closing.empty()) {
                while (!waiting.empty() && running.size() < parallel) {
                    const auto [index, again] = waiting.front();
                    waiting.pop_front();
                    std::unique_ptr<Transfer> transfer = start(index, again, take());
                    if (!transfer) {
                        continue;  // nothing to fetch: `start` answered itself
                    }
                    curl_multi_add_handle(multi, transfer->handle());
                    running.emplace_back(index, std::move(transfer));
                }
                int active = 0;
                curl_multi_perform(multi, &active);
                int queued = 0;
                while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                    if (message->msg != CURLMSG_DONE) {
                        continue;
                    }
                    const auto done = std::find_if(running.begin(), running.end(), [&](auto& r) {
                        return r.second->handle() == message->easy_handle;
                    });
                    const CURLcode code = message->data.result;
                    curl_multi_remove_handle(multi, message->easy_handle);
                    done->second->end();
                    done->second->sink().close();
                    closing.push_back({done->first, std::move(done->second), code});
                    running.erase(done);
                }
                finishSettled();
                if (progress && !progress(received)) {
                    throw TransferCancelled();
                }
                // Until a transfer moves or a sink settles (the writers wake
                // the poll).
                if (!running.empty() || (!closing.empty() && waiting.empty())) {
                    curl_multi_poll(multi, nullptr, 0, PollMilliseconds, nullptr);
                }
            }
        } catch (...) {
            stopAll();
            throw;
        }
    }
};

HttpClient::HttpClient(HttpSettings settings)
    : m_settings(std::move(settings)), m_connections(std::make_unique<Connections>()) {
    m_settings.parallel = std::clamp(m_settings.parallel, 1u, MostParallelDownloads);
    initialiseCurl();
    m_connections->multi = curl_multi_init();
    if (m_connections->multi == nullptr) {
        throw IoError("start", "libcurl", "no transfers could be made");
    }
    CURLM* multi = m_connections->multi;
    curl_multi_setopt(multi, CURLMOPT_PIPELINING, long(CURLPIPE_MULTIPLEX));
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, long(m_settings.parallel));
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, long(m_settings.parallel));
    CURL* probe = m_connections->take();
    m_connections->trust = trustFor(m_settings, probe);
    m_connections->idle.push_back(probe);
}

HttpClient::~HttpClient() = default;

std::vector<DocumentResponse> HttpClient::fetch(const std::vector<DocumentRequest>& requests,
                                                const TransferProgress& progress) {
    std::vector<DocumentResponse> responses(requests.size());
    std::uint64_t received = 0;
    const auto start = [&](std::size_t index, bool, CURL* handle) {
        const DocumentRequest& request = requests[index];
        auto transfer = std::make_unique<Transfer>(
            handle, std::make_unique<DocumentSink>(responses[index], request.limit), &received,
            m_settings, request.url, m_connections->trust);
        if (!request.etag.empty()) {
            transfer->addHeader("If-None-Match: " + request.etag);
        }
        if (!request.lastModified.empty()) {
            transfer->addHeader("If-Modified-Since: " + request.lastModified);
        }
        return transfer;
    };
    const auto finish = [&](std::size_t index, const Transfer& transfer, CURLcode code) {
        DocumentResponse& response = responses[index];
        using Outcome = DocumentResponse::Outcome;
        response.status = transfer.status();
        const bool answered =
            response.status != 0 && (code == CURLE_OK || transfer.refusedBody(code));
        if (answered && response.status == 304) {
            response.outcome = Outcome::Unchanged;
        } else if (answered && response.status != 200) {
            response.outcome = Outcome::HttpError;
            response.error = "HTTP " + std::to_string(response.status);
        } else if (transfer.overLimit()) {
            response.outcome = Outcome::TooLarge;
        } else if (code != CURLE_OK) {
            response.outcome = Outcome::Failed;
            response.error = transfer.error(code);
        } else {
            response.outcome = Outcome::Fetched;
        }
        if (response.outcome != Outcome::Fetched) {
            response.body.clear();
        }
        return false;
    };
    m_connections->run(requests.size(), m_settings.parallel, progress, received, start, finish);
    return responses;
}

std::vector<FileResponse> HttpClient::download(const std::vector<FileRequest>& requests,
                                               const TransferProgress& progress) {
    CURLM* const multi = m_connections->multi;
    FileWriters writers(FileWriterThreads, [multi] { curl_multi_wakeup(multi); });
    std::vector<FileResponse> responses(requests.size());
    std::vector<bool> ranged(requests.size(), false);
    std::vector<bool> validated(requests.size(), false);  // a validator was kept for it
    std::uint64_t received = 0;
    const auto start = [&](std::size_t index, bool again,
                           CURL* handle) -> std::unique_ptr<Transfer> {
        const FileRequest& request = requests[index];
        FileResponse& response = responses[index];
        response = {};
        std::string reason;
        auto file = os::PartialFile::open(request.partialPath, reason);
        if (file && (again || file->size() > request.size)) {
            // Started over: what the partial file holds is not asked for.
            file->truncate(reason);
        }
        Sha256 hash;
        if (file && file->size() > 0 && !hashPrefix(request.partialPath, file->size(), hash)) {
            file->truncate(reason);
        }
        if (!file) {
            m_connections->idle.push_back(handle);
            response.outcome = FileResponse::Outcome::Failed;
            response.error = "\"" + request.partialPath + "\": " + reason;
            return nullptr;
        }
        const std::uint64_t have = file->size();
        const std::string validator = have > 0 ? os::readAll(request.validatorPath) : "";
        validated[index] = validated[index] || !validator.empty();
        auto transfer = std::make_unique<Transfer>(
            handle,
            std::make_unique<PartialSink>(response, writers, std::move(file), std::move(hash),
                                          request.size, request.validatorPath),
            &received, m_settings, request.url, m_connections->trust);
        ranged[index] = have > 0;
        if (have > 0) {
            curl_easy_setopt(handle, CURLOPT_RANGE, (std::to_string(have) + "-").c_str());
            if (!validator.empty()) {
                transfer->addHeader("If-Range: " + validator);
            }
        }
        return transfer;
    };
    const auto finish = [&](std::size_t index, Transfer& transfer, CURLcode code) {
        FileResponse& response = responses[index];
        using Outcome = FileResponse::Outcome;
        auto& sink = static_cast<PartialSink&>(transfer.sink());
        const std::uint64_t size = sink.size();
        response.status = transfer.status();
        const std::string digest = sink.finish();
        // A range the server cannot give or gives otherwise than asked, or
        // a 404 to a ranged request, starts the file over once.
        if (ranged[index] && (response.status == 416 || response.status == 404 ||
                              (response.status == 206 && transfer.refusedBody(code)))) {
            ranged[index] = false;
            return true;
        }
        const bool answered =
            response.status != 0 && (code == CURLE_OK || transfer.refusedBody(code));
        if (sink.writeFailed()) {
            response.outcome = Outcome::Failed;
        } else if (answered && response.status == 404) {
            response.outcome = Outcome::NotFound;
            response.error = "HTTP 404";
        } else if (answered && response.status != 200 && response.status != 206) {
            response.outcome = Outcome::HttpError;
            response.error = "HTTP " + std::to_string(response.status);
        } else if (transfer.overLimit()) {
            response.outcome = Outcome::TooLong;
            std::string reason;
            if (auto file = os::PartialFile::open(requests[index].partialPath, reason)) {
                file->truncate(reason);
            }
        } else if (code != CURLE_OK) {
            response.outcome = size > 0 ? Outcome::Incomplete : Outcome::Failed;
            response.error = transfer.error(code);
        } else if (size < requests[index].size) {
            response.outcome = Outcome::Incomplete;
            response.error = "the body ended after " + std::to_string(size) + " of " +
                             std::to_string(requests[index].size) + " bytes";
        } else {
            response.outcome = Outcome::Complete;
            response.sha256 = digest;
            if (validated[index]) {
                os::removeFile(requests[index].validatorPath);
            }
        }
        if (response.outcome == Outcome::Incomplete) {
            sink.interrupted();
        }
        return false;
    };
    m_connections->run(requests.size(), m_settings.parallel, progress, received, start, finish);
    return responses;
}

}  // namespace corvane::update
