// The HTTP client against real servers on 127.0.0.1: Debian's nginx over
// plain HTTP, HTTP/1.1 and HTTP/2 over TLS with the tests' own CA, and the
// fault server for what a hostile or broken server does.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "support/FullDevice.h"
#include "support/UpdateServers.h"
#include "update/HttpClient.h"
#include "update/Sha256.h"

namespace corvane::update {
namespace {

using DocumentOutcome = DocumentResponse::Outcome;
using FileOutcome = FileResponse::Outcome;

// Drives HttpClient against shared servers and judges it by the outcomes it returns, the bytes
// left on disk and the lines nginx logged. Each test gets a folder of its own below the servers'
// root, writes files there, asks for them through the fixture's URL builders and compares what
// arrives with what it wrote. Documents come back in memory under a size limit; files go into a
// partial file with a validator beside it, so a later call that names the same partial can go on
// from it. Contents come from a seeded generator, so equal seeds and sizes give equal bytes.
std::string bytesOf(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

// Joins a test's private folder to the servers that the tests share. The folder's name goes into
// the URLs built here and is also what picks a test's own lines out of the common access log.
class HttpClientTest : public testing::Test {
protected:
    HttpClientTest() : servers(test::updateServers()), here(servers.root.path()) {
        // Cuts the root and its slash off the path: with a root of /tmp/r and a folder /tmp/r/abc,
        // `folder` becomes "abc/", ready to be put before a file's name in a URL.
        folder = here.path().substr(servers.root.path().size() + 1) + "/";
    }

    // Settings that accept the certificates of the tests' own CA; a client without them refuses
    // the TLS servers.
    HttpSettings trusting() const {
        HttpSettings settings;
        settings.extraCertificates = servers.certificates.caFile();
        return settings;
    }

    // `name` in this test's folder, as each server names it.
    std::string plain(const std::string& name) const {
        return servers.nginx.plainUrl(folder + name);
    }
    std::string http1(const std::string& name) const {
        return servers.nginx.http1Url(folder + name);
    }
    std::string http2(const std::string& name) const {
        return servers.nginx.http2Url(folder + name);
    }
    // The fault is the first segment of the path and the file follows it: "cut" and "objects/x"
    // give cut/abc/objects/x for a folder "abc/".
    std::string faulty(const std::string& fault, const std::string& name) const {
        return servers.faults.url(fault + "/" + folder + name);
    }

    // The access log's lines for this test's folder from the `from`th line on.
    std::vector<std::string> requests(std::size_t from = 0) const {
        std::vector<std::string> mine;
        for (const std::string& line : servers.nginx.settledLog(from)) {
            // Other tests write to the same log, so a line counts only when it names this folder.
            // `from` counts lines of the whole log, not of the filtered ones.
            if (line.find(folder) != std::string::npos) {
                mine.push_back(line);
            }
        }
        return mine;
    }

    FileResponse downloadOne(HttpClient& client, const std::string& url, std::uint64_t size,
                             const std::string& partial) const {
        // One request gives one response, so front() is there to take.
        return client.download({request(url, partial, size)}).front();
    }

    // A file request into `partial`, its validator kept beside it.
    FileRequest request(const std::string& url, const std::string& partial,
                        std::uint64_t size) const {
        // The validator's name follows from the partial's. Two calls with the same `partial`
        // therefore share both files, which is how the tests below resume a download.
        return {url, here.file(partial), size, here.file(partial + ".validator")};
    }

    const test::UpdateServers& servers;
    // Declared after `servers`, because members are built in that order and the folder is made
    // below the servers' root.
    const test::TempDir here;
    std::string folder;
};

TEST_F(HttpClientTest, FetchesDocumentsAndAsksWhetherTheyChanged) {
    here.write("manifest.json", "{\"version\": 1}");
    HttpClient client(trusting());
    for (const std::string& url :
         {plain("manifest.json"), http1("manifest.json"), http2("manifest.json")}) {
        // The second document was never written, so one batch holds a success and a 404. The
        // responses stand in the order of the requests, and the missing one must not spoil the
        // other.
        const auto responses = client.fetch({{url, 100, {}, {}}, {url + ".minisig", 100, {}, {}}});
        ASSERT_EQ(responses.size(), 2u);
        EXPECT_EQ(responses[0].outcome, DocumentOutcome::Fetched) << url << responses[0].error;
        EXPECT_EQ(responses[0].body, "{\"version\": 1}");
        EXPECT_FALSE(responses[0].etag.empty());
        EXPECT_EQ(responses[1].outcome, DocumentOutcome::HttpError);
        EXPECT_EQ(responses[1].status, 404);
        // The server's error page is not handed on as if it were the document.
        EXPECT_TRUE(responses[1].body.empty());
        // Unchanged: one round trip, no body.
        const auto again =
            client.fetch({{url, 100, responses[0].etag, responses[0].lastModified}}).front();
        EXPECT_EQ(again.outcome, DocumentOutcome::Unchanged) << url;
        EXPECT_EQ(again.status, 304);
    }
    const auto log = requests();
    ASSERT_EQ(log.size(), 9u);
    EXPECT_NE(log[6].find("HTTP/2.0"), std::string::npos) << log[6];
    EXPECT_NE(log[3].find("HTTP/1.1"), std::string::npos) << log[3];
    // Changed since: fetched whole again.
    const auto first = client.fetch({{plain("manifest.json"), 100, {}, {}}}).front();
    // The new text has 15 bytes instead of 14. nginx makes its ETag from the modification time and
    // the length, so the two differ even if both writes fall within one second.
    here.write("manifest.json", "{\"version\": 22}");
    const auto changed =
        client.fetch({{plain("manifest.json"), 100, first.etag, first.lastModified}}).front();
    EXPECT_EQ(changed.outcome, DocumentOutcome::Fetched);
    EXPECT_EQ(changed.body, "{\"version\": 22}");
}

// A sync's first look over HTTP/2, an unchanged manifest and its signature
// sharing a fresh connection, takes a round trip or little more: libcurl at
// times leaves one of the two waiting to share the other's connection until
// the poll's end, here in one run of 30 to 80, which took 100 ms.
TEST_F(HttpClientTest, TwoDocumentsOverHttp2AreNotLeftWaiting) {
    here.write("manifest.json", "{\"version\": 1}");
    here.write("manifest.json.minisig", "signature");
    const std::string url = http2("manifest.json");
    const auto first = HttpClient(trusting()).fetch({{url, 100, {}, {}}}).front();
    ASSERT_EQ(first.outcome, DocumentOutcome::Fetched) << first.error;
    int slow = 0;
    for (int run = 0; run < 300; ++run) {
        // A new client for each run, made before the clock starts, so that no run finds a
        // connection left open by the one before.
        HttpClient client(trusting());
        const auto began = std::chrono::steady_clock::now();
        const auto responses = client.fetch(
            {{url, 100, first.etag, first.lastModified}, {url + ".minisig", 100, {}, {}}});
        const auto took = std::chrono::steady_clock::now() - began;
        ASSERT_EQ(responses[0].outcome, DocumentOutcome::Unchanged) << responses[0].error;
        ASSERT_EQ(responses[1].outcome, DocumentOutcome::Fetched) << responses[1].error;
        // The bound sits just under the 100 ms that a request left waiting takes, so such a run
        // counts as slow while an ordinary round trip on loopback stays far below it.
        slow += took >= std::chrono::milliseconds(90) ? 1 : 0;
    }
    // At one run in 30 to 80, the wait would show up about 4 to 10 times in 300 runs. Two are let
    // through for a machine that is busy with something else.
    EXPECT_LE(slow, 2);
}

TEST_F(HttpClientTest, TakesNoMoreOfADocumentThanItsLimit) {
    here.write("big.json", std::string(5000, 'x'));
    HttpClient client(trusting());
    for (const std::string& url :
         {plain("big.json"), http2("big.json"), faulty("all-endless", "big.json"),
          faulty("all-long", "big.json")}) {
        // The file has 5000 bytes and the limit is 4096. The body must come back empty, not cut at
        // the limit, so that a caller cannot take a part for the whole.
        const auto response = client.fetch({{url, 4096, {}, {}}}).front();
        EXPECT_EQ(response.outcome, DocumentOutcome::TooLarge) << url;
        EXPECT_TRUE(response.body.empty());
    }
    // A document of exactly the limit's size still passes: the limit is the largest size allowed,
    // not the first one refused.
    EXPECT_EQ(client.fetch({{plain("big.json"), 5000, {}, {}}}).front().outcome,
              DocumentOutcome::Fetched);
}

TEST_F(HttpClientTest, RefusesUntrustedCertificatesRedirectsToHttpAndEndlessRedirects) {
    here.write("m", "m");
    // Default settings do not know the tests' CA, so the TLS handshake fails. That is reported as
    // an outcome with an error text, not thrown.
    HttpClient untrusting({});
    const auto untrusted = untrusting.fetch({{http1("m"), 10, {}, {}}}).front();
    EXPECT_EQ(untrusted.outcome, DocumentOutcome::Failed);
    EXPECT_FALSE(untrusted.error.empty());
    HttpClient client(trusting());
    // The same URL with the CA added: its success shows that the certificate, and nothing else,
    // made the request before it fail.
    EXPECT_EQ(client.fetch({{http1("m"), 10, {}, {}}}).front().outcome, DocumentOutcome::Fetched);
    // nginx sends /to-http/ to its plain port: fine from http, never from https.
    const std::string toHttp = "to-http/" + folder + "m";
    EXPECT_EQ(client.fetch({{servers.nginx.plainUrl(toHttp), 10, {}, {}}}).front().outcome,
              DocumentOutcome::Fetched);
    // The same redirect, now starting from https. The file behind it exists and was just fetched
    // from http, so only the step down to plain HTTP can be the reason for the failure.
    const auto downgraded = client.fetch({{servers.nginx.http2Url(toHttp), 10, {}, {}}}).front();
    EXPECT_EQ(downgraded.outcome, DocumentOutcome::Failed);
    EXPECT_TRUE(downgraded.body.empty());
    const auto looped = client.fetch({{faulty("all-loop", "m"), 10, {}, {}}}).front();
    EXPECT_EQ(looped.outcome, DocumentOutcome::Failed);
    // Failed covers many causes; the error's text shows that the client gave up on the redirects
    // and not on, say, the connection.
    EXPECT_NE(looped.error.find("redirect"), std::string::npos) << looped.error;
    const auto gone = client.fetch({{faulty("all-status-503", "m"), 10, {}, {}}}).front();
    // A server that answers with an error gives HttpError and its status, whereas Failed means
    // that no usable answer came.
    EXPECT_EQ(gone.outcome, DocumentOutcome::HttpError);
    EXPECT_EQ(gone.status, 503);
    HttpClient refused({});
    // Nothing listens on this port, so the connection is refused and there is no status to report.
    const int closed = test::freeLoopbackPort();
    const auto unreachable =
        refused.fetch({{"http://127.0.0.1:" + std::to_string(closed) + "/m", 10, {}, {}}}).front();
    EXPECT_EQ(unreachable.outcome, DocumentOutcome::Failed);
}

TEST_F(HttpClientTest, DownloadsFilesSideBySideAndHashesThem) {
    std::vector<FileRequest> files;
    std::vector<std::string> contents;
    for (int i = 0; i < 40; ++i) {
        // File i has i * 997 bytes and seed i: the first is empty, the last has 38883 bytes, and
        // no two are alike, so a mix-up between parallel transfers shows in the digests.
        contents.push_back(bytesOf(static_cast<std::size_t>(i * 997), static_cast<unsigned>(i)));
        here.write("o" + std::to_string(i), contents.back());
        files.push_back(request(http2("o" + std::to_string(i)), "p" + std::to_string(i),
                                contents.back().size()));
    }
    HttpClient client(trusting());
    std::uint64_t seen = 0;
    // Returning true lets the transfers go on. The number passed in counts the bytes of all files
    // together, not of the one that moved last.
    const auto responses = client.download(files, [&seen](std::uint64_t received) {
        seen = received;
        return true;
    });
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(responses[i].outcome, FileOutcome::Complete) << i << responses[i].error;
        EXPECT_EQ(responses[i].sha256, sha256Of(contents[i])) << i;
        EXPECT_TRUE(here.read("p" + std::to_string(i)) == contents[i]) << i;
        total += contents[i].size();
    }
    // 997 * (0 + 1 + ... + 39) = 777660 bytes. The last report must have reached the full sum, so
    // the caller's progress does not stop short of the end.
    EXPECT_EQ(seen, total);
    for (const std::string& line : requests()) {
        EXPECT_NE(line.find("HTTP/2.0"), std::string::npos) << line;
    }
}

TEST_F(HttpClientTest, ResumesAPartialFileWithRangeAndIfRange) {
    const std::string bytes = bytesOf(300000, 7);
    here.write("object", bytes);
    here.makeDirectory("objects");
    // The same bytes under two names: in this test the fault server is asked for objects/object
    // and nginx for object.
    here.write("objects/object", bytes);
    HttpClient client(trusting());
    // A first run that the server cut off, then one that goes on from there.
    const auto cut = downloadOne(client, faulty("cut", "objects/object"), bytes.size(), "partial");
    ASSERT_EQ(cut.outcome, FileOutcome::Incomplete) << cut.error;
    const std::string half = here.read("partial");
    // Without a byte on hand the next download would be a fresh one and would prove nothing about
    // resuming.
    ASSERT_GT(half.size(), 0u);
    EXPECT_TRUE(half == bytes.substr(0, half.size()));
    const auto onward =
        downloadOne(client, faulty("ok", "objects/object"), bytes.size(), "partial");
    EXPECT_EQ(onward.outcome, FileOutcome::Complete) << onward.error;
    // Only the rest came over the wire this time, yet the digest covers the whole file, so the
    // bytes already in the partial must have gone into it as well.
    EXPECT_EQ(onward.sha256, sha256Of(bytes));
    EXPECT_EQ(sha256Of(here.read("partial")), sha256Of(bytes));
    // Stopped halfway through nginx's slow copy: the partial keeps nginx's
    // validator beside it, for the next run's If-Range.
    EXPECT_THROW(client.download({request(servers.nginx.plainUrl("slow/" + folder + "object"),
                                          "nginx-partial", bytes.size())},
                                 [](std::uint64_t received) { return received < 100000; }),
                 TransferCancelled);
    const std::string validator = here.read("nginx-partial.validator");
    ASSERT_FALSE(validator.empty());
    const std::size_t kept = here.read("nginx-partial").size();
    // At least 100000 bytes, since the callback let the transfer run until then, and fewer than
    // 300000, or nothing would be left to resume.
    ASSERT_GE(kept, 100000u);
    ASSERT_LT(kept, bytes.size());
    // Taken before the resuming request, so that requests(from) holds that one alone.
    const std::size_t from = servers.nginx.settledLog().size();
    const auto resumed = downloadOne(client, http1("object"), bytes.size(), "nginx-partial");
    EXPECT_EQ(resumed.outcome, FileOutcome::Complete) << resumed.error;
    EXPECT_EQ(resumed.sha256, sha256Of(bytes));
    EXPECT_EQ(sha256Of(here.read("nginx-partial")), sha256Of(bytes));
    const auto log = requests(from);
    ASSERT_EQ(log.size(), 1u);
    // 206 means that the server sent a part. The range starts at the first byte not on hand: with
    // 120000 bytes kept, the log must show bytes=120000-.
    EXPECT_NE(log[0].find(" 206 "), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("range=bytes=" + std::to_string(kept) + "-"), std::string::npos)
        << log[0];
    std::string logged;  // as nginx writes it, with its quotes escaped
    for (const char c : validator) {
        // An ETag of "a-1", quotes included, stands in the log as \x22a-1\x22.
        logged += c == '"' ? std::string("\\x22") : std::string(1, c);
    }
    EXPECT_NE(log[0].find("if-range=" + logged), std::string::npos) << log[0];
    // A partial of another copy (its validator differs): nginx sends it whole.
    here.write("stale", std::string(1000, 's'));
    // The 1000 bytes on hand are not the start of the object. Had the client appended to them, or
    // kept any, the digests below would differ.
    here.write("stale.validator", "\"another\"");
    const auto restarted = downloadOne(client, http2("object"), bytes.size(), "stale");
    EXPECT_EQ(restarted.outcome, FileOutcome::Complete);
    EXPECT_EQ(restarted.sha256, sha256Of(bytes));
    EXPECT_EQ(sha256Of(here.read("stale")), sha256Of(bytes));
    // A partial as long as the file: the range cannot be given, it starts over.
    here.write("full", bytes);
    const auto whole = downloadOne(client, faulty("ok", "objects/object"), bytes.size(), "full");
    EXPECT_EQ(whole.outcome, FileOutcome::Complete) << whole.error;
    EXPECT_EQ(sha256Of(here.read("full")), sha256Of(bytes));
}

// A file of many blocks, written and hashed by a writer thread a few blocks
// behind its transfer, keeps every byte taken and every failure.
TEST_F(HttpClientTest, LargeFilesAreWrittenAndHashedBesideTheTransfers) {
    // 6 MiB, or 6291456 bytes.
    constexpr std::size_t Large = std::size_t(6) << 20;
    here.makeDirectory("objects");
    std::vector<std::string> contents;
    std::vector<FileRequest> files;
    for (int i = 0; i < 3; ++i) {
        // One byte longer each time, so at most one of the three can end exactly at a block's end
        // and the others leave a short last block to write and hash.
        contents.push_back(bytesOf(Large + static_cast<std::size_t>(i), 40u + unsigned(i)));
        here.write("objects/big" + std::to_string(i), contents.back());
        files.push_back(
            request(i == 0 ? http1("objects/big0") : http2("objects/big" + std::to_string(i)),
                    "big-partial" + std::to_string(i), contents.back().size()));
    }
    HttpClient client(trusting());
    const auto responses = client.download(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(responses[i].outcome, FileOutcome::Complete) << i << responses[i].error;
        EXPECT_EQ(responses[i].sha256, sha256Of(contents[i])) << i;
        EXPECT_TRUE(here.read("big-partial" + std::to_string(i)) == contents[i]) << i;
    }
    const std::string& bytes = contents[0];
    // Cut off midway: the partial file holds every byte that came.
    const auto cut = downloadOne(client, faulty("cut", "objects/big0"), bytes.size(), "cut");
    ASSERT_EQ(cut.outcome, FileOutcome::Incomplete) << cut.error;
    const std::string half = here.read("cut");
    // At least 1572864 bytes must have come, so that the cut falls well into the file and not into
    // its first few blocks.
    EXPECT_GE(half.size(), Large / 4);
    EXPECT_TRUE(half == bytes.substr(0, half.size()));
    // Resumed from there, its digest goes on from the bytes on hand.
    const auto onward = downloadOne(client, http1("objects/big0"), bytes.size(), "cut");
    EXPECT_EQ(onward.outcome, FileOutcome::Complete) << onward.error;
    EXPECT_EQ(onward.sha256, sha256Of(bytes));
    EXPECT_TRUE(here.read("cut") == bytes);
    // Stopped by its caller: every byte taken is written before the call ends.
    std::uint64_t taken = 0;
    EXPECT_THROW(client.download({request(http2("objects/big0"), "stopped", bytes.size())},
                                 [&taken](std::uint64_t received) {
                                     // Noted before the decision to stop, so `taken` holds the
                                     // very count at which the transfer was cancelled.
                                     taken = received;
                                     return received < Large / 2;
                                 }),
                 TransferCancelled);
    const std::string kept = here.read("stopped");
    EXPECT_GE(taken, Large / 2);
    // The writer runs behind the transfer, so the call must wait for it before it throws.
    // Otherwise the file would be shorter than the count already reported, and a later resume
    // would start too early.
    EXPECT_EQ(kept.size(), taken);
    EXPECT_TRUE(kept == bytes.substr(0, kept.size()));
    // A disk that fills up fails the file, saying why.
    here.makeDirectory("full");
    // Downloads 6 MiB onto a file system of 1 MiB. The body tells its result by a number alone: 0
    // when the file failed for lack of space, 1 for anything else.
    const int status = test::withFullDevice(
        here.file("full"),
        [&] {
            HttpClient inChild(trusting());
            const auto full =
                downloadOne(inChild, http2("objects/big0"), bytes.size(), "full/partial");
            // Matches the system's message "No space left on device", so a failure of another kind
            // does not pass.
            return full.outcome == FileOutcome::Failed &&
                           full.error.find("space") != std::string::npos
                       ? 0
                       : 1;
        },
        "1m");
    // -1 means that the small file system could not be set up and the body's checks say nothing;
    // the test is skipped, not failed.
    if (status == -1) {
        GTEST_SKIP() << "this machine does not allow a file system of the test's own";
    }
    EXPECT_EQ(status, 0);
}

TEST_F(HttpClientTest, HostileBodiesFailTheFileAndNoMoreIsKept) {
    const std::string bytes = bytesOf(5000, 3);
    here.makeDirectory("objects");
    here.write("objects/x", bytes);
    HttpClient client(trusting());
    // A fault and the outcome that it must lead to. Too many bytes, too few, an error status and
    // endless redirects are told apart, so a caller can treat each in its own way.
    struct Case {
        const char* fault;
        FileOutcome outcome;
    };
    for (const Case& c :
         {Case{"long", FileOutcome::TooLong}, Case{"endless", FileOutcome::TooLong},
          Case{"short", FileOutcome::Incomplete}, Case{"cut", FileOutcome::Incomplete},
          Case{"status-500", FileOutcome::HttpError}, Case{"loop", FileOutcome::Failed}}) {
        // Each fault writes to a partial of its own; with a shared name, one case would resume
        // from what another left.
        const std::string partial = std::string("p-") + c.fault;
        const auto response =
            downloadOne(client, faulty(c.fault, "objects/x"), bytes.size(), partial);
        EXPECT_EQ(response.outcome, c.outcome) << c.fault << ": " << response.error;
        // Even an endless body leaves no more than the 5000 bytes that the request announced.
        EXPECT_LE(here.read(partial).size(), bytes.size()) << c.fault;
    }
    const auto missing = downloadOne(client, http2("objects/none"), 10, "p-missing");
    // For files a 404 has an outcome of its own, apart from the HttpError that the 500 above
    // gives.
    EXPECT_EQ(missing.outcome, FileOutcome::NotFound);
}

TEST_F(HttpClientTest, StalledAndSilentServersTimeOut) {
    here.makeDirectory("objects");
    here.write("objects/x", bytesOf(100, 1));
    HttpSettings settings;
    // Two seconds without enough progress end a transfer; the ten allowed below leave room for a
    // slow machine while still catching a client that waits on.
    settings.stallTime = std::chrono::seconds(2);
    HttpClient client(settings);
    for (const char* fault : {"drip", "hang"}) {
        const auto began = std::chrono::steady_clock::now();
        const auto response = downloadOne(client, faulty(fault, "objects/x"), 100, fault);
        // The fault's name serves as the partial's name too. Which failure is reported is left
        // open; what counts is that the file is not called complete.
        EXPECT_NE(response.outcome, FileOutcome::Complete) << fault;
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10)) << fault;
    }
}

TEST_F(HttpClientTest, StopsAtOnceWhenTold) {
    here.makeDirectory("objects");
    here.write("objects/x", bytesOf(1000, 2));
    HttpClient client(trusting());
    const auto began = std::chrono::steady_clock::now();
    // The callback agrees for 300 ms and then refuses. With a server this slow, the client must
    // ask it by the clock and not only when many bytes have come, or the two seconds below would
    // pass.
    EXPECT_THROW(client.download({request(faulty("drip", "objects/x"), "p", 1000)},
                                 [&began](std::uint64_t) {
                                     return std::chrono::steady_clock::now() - began <
                                            std::chrono::milliseconds(300);
                                 }),
                 TransferCancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2));
    EXPECT_LE(here.read("p").size(), 1000u);
}

}  // namespace
}  // namespace corvane::update
