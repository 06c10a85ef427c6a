// Times a shard's update as a player meets it, each a whole process of the
// program, `corvane --sync`, against `curl --parallel --parallel-max 6`
// fetching the same URLs from the same nginx on 127.0.0.1 into an empty
// folder, over HTTP/1.1 and HTTP/2 with TLS: a first sync of 2,000 files of
// 16 KiB and of 4 files of 256 MiB (target 1.10); a sync that finds
// everything up to date, against curl fetching the manifest and its
// signature alone (target 2.0); a sync after 10 of the 2,000 files changed,
// which must fetch those 10 and nothing else (nginx's access log counts
// them); the peak resident memory of the 1 GiB update (budget 64 MiB); and
// SHA-256 of a 1 GiB file from the page cache, as a sync checks a shard's
// files, against `openssl dgst -sha256` of it (target 1.10).
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "benchmarks/BenchReport.h"
#include "benchmarks/MeasuredRun.h"
#include "support/MinisignKeys.h"
#include "support/TestServers.h"
#include "update/Manifest.h"
#include "update/Sha256.h"

namespace {

namespace fs = std::filesystem;

constexpr double TimeRatio = 1.10;
constexpr double UpToDateRatio = 2.0;
constexpr double MemoryBudgetMiB = 64;
constexpr int Runs = 5;

using bench::Measured;
using bench::runMeasured;

void writeFile(const fs::path& path, std::size_t size, std::mt19937_64& random) {
    std::ofstream out(path, std::ios::binary);
    std::vector<std::uint64_t> block(std::size_t(1) << 17);
    for (std::size_t left = size; left > 0;) {
        for (std::uint64_t& word : block) {
            word = random();
        }
        const std::size_t n = std::min(left, block.size() * sizeof(std::uint64_t));
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
        left -= n;
    }
}

// A published shard on nginx, and the player's side of it.
class Bench {
public:
    Bench(const fs::path& base, int count, std::size_t size)
        : m_base(base), m_count(count), m_size(size), m_nginx(site().string(), m_certificates) {
        // The program trusts the test CA, as curl does with --cacert.
        ::setenv("CORVANE_CA_CERTS", m_certificates.caFile().c_str(), 1);
        fs::create_directories(source());
        std::mt19937_64 random(count);
        for (int f = 0; f < count; ++f) {
            writeFile(source() / ("file" + std::to_string(f) + ".mul"), size, random);
        }
        std::ofstream(source() / "client.exe") << "client";
        publish(1);
    }

    void publish(std::uint64_t version) {
        runMeasured({CORVANE_PROGRAM, "--publish", source().string(), site().string(), "--version",
                     std::to_string(version), "--name", "Bench"});
        m_keys.sign((site() / "manifest.json").string());
        m_version = version;
    }

    // Changes `count` of the files, and publishes the next version. Its
    // bytes come from a sequence of their own: a file that took another's
    // bytes would be copied from it, not downloaded.
    void change(int count) {
        std::mt19937_64 random((std::uint64_t(1) << 32) + m_version);
        for (int f = 0; f < count; ++f) {
            writeFile(source() / ("file" + std::to_string(f * 7) + ".mul"), m_size, random);
        }
        publish(m_version + 1);
    }

    std::string url(bool http2, const std::string& path) const {
        return http2 ? m_nginx.http2Url(path) : m_nginx.http1Url(path);
    }

    // A fresh data directory whose shard Bench is subscribed to the manifest.
    void subscribe(bool http2) {
        fs::remove_all(data());
        ::sync();
        runMeasured({CORVANE_PROGRAM, "--data-dir", data().string(), "--subscribe", "Bench",
                     url(http2, "manifest.json"), "--key", m_keys.publicKey()});
    }

    Measured sync() {
        return runMeasured({CORVANE_PROGRAM, "--data-dir", data().string(), "--sync", "Bench"});
    }

    // curl fetching `paths` from the site into an emptied folder, 6 at once.
    Measured curl(bool http2, const std::vector<std::string>& paths) {
        fs::remove_all(m_base / "curl");
        fs::create_directories(m_base / "curl");
        std::ofstream list(m_base / "curl.list");
        for (std::size_t i = 0; i < paths.size(); ++i) {
            list << "url = \"" << url(http2, paths[i]) << "\"\noutput = \""
                 << (m_base / "curl" / std::to_string(i)).string() << "\"\n";
        }
        list.close();
        ::sync();
        return runMeasured({"curl", "--silent", "--no-progress-meter", "--fail", "--parallel",
                            "--parallel-max", "6", http2 ? "--http2" : "--http1.1", "--cacert",
                            m_certificates.caFile(), "--config", (m_base / "curl.list").string()});
    }

    // Every URL of the published version: the manifest, its signature and
    // each object.
    std::vector<std::string> everything() const {
        std::ifstream in(site() / "manifest.json");
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::string> paths = {"manifest.json", "manifest.json.minisig"};
        for (const auto& file : corvane::update::readManifest(text).files) {
            paths.push_back(corvane::update::objectPath(file.sha256));
        }
        return paths;
    }

    std::size_t logLines() const { return m_nginx.settledLog().size(); }
    // The objects requested since the log held `from` lines.
    std::size_t objectsRequestedSince(std::size_t from) const {
        const auto lines = m_nginx.settledLog(from);
        return std::size_t(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("/objects/") != std::string::npos;
        }));
    }

    // Ends the benchmark unless the shard's folder holds the source's files.
    // Read a block at a time: the programs that the bench starts share its
    // memory until they run, and their peak would count its own.
    void checkShard() const {
        for (const auto& entry : fs::directory_iterator(source())) {
            const fs::path copy = data() / "Shards" / "Bench" / entry.path().filename();
            if (!sameBytes(entry.path(), copy)) {
                std::fprintf(stderr, "%s differs from the source\n", copy.c_str());
                std::exit(1);
            }
        }
    }

private:
    static bool sameBytes(const fs::path& one, const fs::path& other) {
        std::ifstream a(one, std::ios::binary);
        std::ifstream b(other, std::ios::binary);
        std::vector<char> blockA(1 << 20);
        std::vector<char> blockB(1 << 20);
        while (a && b) {
            a.read(blockA.data(), std::streamsize(blockA.size()));
            b.read(blockB.data(), std::streamsize(blockB.size()));
            if (a.gcount() != b.gcount() ||
                !std::equal(blockA.begin(), blockA.begin() + a.gcount(), blockB.begin())) {
                return false;
            }
        }
        return !a && !b;
    }

    fs::path source() const { return m_base / "source"; }
    fs::path site() const { return m_base / "site"; }
    fs::path data() const { return m_base / "data"; }

    fs::path m_base;
    int m_count;
    std::size_t m_size;
    corvane::test::TestCertificates m_certificates;
    corvane::test::MinisignKeys m_keys;
    corvane::test::NginxServer m_nginx;
    std::uint64_t m_version = 0;
};

void firstSync(Bench& bench, const std::string& label, bool measureMemory) {
    for (const bool http2 : {false, true}) {
        std::vector<double> ours, theirs;
        double peakMiB = 0;
        const std::vector<std::string> everything = bench.everything();
        bench::inTurns(
            Runs,
            [&] {
                bench.subscribe(http2);
                const Measured measured = bench.sync();
                ours.push_back(measured.milliseconds);
                peakMiB = std::max(peakMiB, measured.peakMiB);
            },
            [&] { theirs.push_back(bench.curl(http2, everything).milliseconds); });
        const std::string protocol = http2 ? "HTTP/2" : "HTTP/1.1";
        bench.checkShard();
        bench::reportSpread("first sync, " + label + ", " + protocol + " vs curl", ours, theirs,
                            TimeRatio);
        if (measureMemory && http2) {
            bench::reportQuantity("sync peak memory, " + label + " vs budget", peakMiB,
                                  MemoryBudgetMiB, "MiB", 1.0);
        }
    }
}

void laterSyncs(Bench& bench) {
    for (const bool http2 : {false, true}) {
        const std::string protocol = http2 ? "HTTP/2" : "HTTP/1.1";
        bench.subscribe(http2);
        bench.sync();
        std::vector<double> ours, theirs;
        bench::inTurns(
            Runs, [&] { ours.push_back(bench.sync().milliseconds); },
            [&] {
                theirs.push_back(
                    bench.curl(http2, {"manifest.json", "manifest.json.minisig"}).milliseconds);
            });
        bench::reportSpread("up-to-date sync, 2,000 files, " + protocol + " vs curl manifest", ours,
                            theirs, UpToDateRatio);
        bench.change(10);
        const std::size_t from = bench.logLines();
        bench.sync();
        bench.checkShard();
        bench::reportQuantity("sync after 10 changed, " + protocol + ": objects fetched",
                              double(bench.objectsRequestedSince(from)), 10, "   ", 1.0);
    }
}

void hashSpeed(const fs::path& base) {
    const fs::path file = base / "hashed.bin";
    std::mt19937_64 random(1);
    writeFile(file, std::size_t(1) << 30, random);
    std::vector<double> ours, theirs;
    bench::inTurns(
        Runs,
        [&] {
            ours.push_back(
                bench::milliseconds([&] { corvane::update::sha256OfFile(file.string()); }));
        },
        [&] {
            theirs.push_back(
                runMeasured({"openssl", "dgst", "-sha256", file.string()}).milliseconds);
        });
    bench::reportSpread("SHA-256 of 1 GiB vs openssl dgst -sha256", ours, theirs, TimeRatio);
    fs::remove_all(base);
}

}  // namespace

// Each published shard in a folder of its own, removed once its lines are
// written: the large one and its copies take 3 GB.
void run(std::size_t count, std::size_t size, const std::string& label, bool large) {
    const fs::path base = bench::temporaryDirectory("corvane-sync-bench");
    {
        Bench bench(base, int(count), size);
        firstSync(bench, label, large);
        if (!large) {
            laterSyncs(bench);
        }
    }
    fs::remove_all(base);
}

int main() {
    run(2000, 16 << 10, "2,000 x 16 KiB", false);
    run(4, std::size_t(256) << 20, "4 x 256 MiB", true);
    hashSpeed(bench::temporaryDirectory("corvane-sync-bench"));
    return 0;
}
