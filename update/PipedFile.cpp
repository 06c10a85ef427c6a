#include "update/PipedFile.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace corvane::update {

namespace {

constexpr std::size_t BlockSize = std::size_t(512) << 10;
// Blocks of one file waiting for its writer, beside the one filling.
constexpr std::size_t MostWaiting = 4;
// Written blocks a writer keeps for the next files to fill, so that a
// download of many small files does not allocate a block for each.
constexpr std::size_t MostSpare = 8;

}  // namespace

struct PipedFile::State {
    std::unique_ptr<os::PartialFile> file;
    Sha256 hash;
    // The writer's alone until `done`, then the owner's.
    bool failed = false;
    std::string reason;
    std::string digest;
    // Guarded by the writer's mutex.
    std::size_t waiting = 0;
    bool broken = false;  // a write failed
    bool done = false;
};

struct FileWriters::Writer {
    struct Job {
        PipedFile::State* file;
        std::vector<char> block;
        bool last;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs;                  // guarded by mutex
    std::vector<std::vector<char>> spare;  // written blocks, guarded by mutex
    bool ending = false;                   // guarded by mutex
    std::function<void()> settled;
    std::thread thread;

    explicit Writer(std::function<void()> onSettled) : settled(std::move(onSettled)) {
        thread = std::thread([this] { run(); });
    }

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return !jobs.empty() || ending; });
            if (jobs.empty()) {
                return;
            }
            Job job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            write(*job.file, job.block, job.last);
            job.block.clear();
            lock.lock();
            --job.file->waiting;
            job.file->broken = job.file->failed;
            job.file->done = job.last;
            if (spare.size() < MostSpare) {
                spare.push_back(std::move(job.block));
            }
            changed.notify_all();
            if (job.last && settled) {
                lock.unlock();
                settled();
                lock.lock();
            }
        }
    }

    static void write(PipedFile::State& file, const std::vector<char>& block, bool last) {
        if (!block.empty() && !file.failed) {
            if (file.file->write(block.data(), block.size(), file.reason)) {
                file.hash.add(block.data(), block.size());
            } else {
                file.failed = true;
            }
        }
        if (last) {
            const os::OsResult closed = file.file->close();
            if (!closed && !file.failed) {
                file.failed = true;
                file.reason = closed.reason;
            }
            if (!file.failed) {
                file.digest = file.hash.finish();
            }
        }
    }

    // A written block to fill again, or an empty one.
    std::vector<char> takeSpare() {
        const std::lock_guard lock(mutex);
        if (spare.empty()) {
            return {};
        }
        std::vector<char> block = std::move(spare.back());
        spare.pop_back();
        return block;
    }

    void end() {
        {
            const std::lock_guard lock(mutex);
            ending = true;
        }
        changed.notify_all();
        thread.join();
    }
};

FileWriters::FileWriters(unsigned threads, const std::function<void()>& settled) {
    for (unsigned i = 0; i < std::max(threads, 1u); ++i) {
        m_writers.push_back(std::make_unique<Writer>(settled));
    }
}

FileWriters::~FileWriters() {
    for (const auto& writer : m_writers) {
        writer->end();
    }
}

PipedFile::PipedFile(FileWriters& writers, std::unique_ptr<os::PartialFile> file, Sha256 hash,
                     std::uint64_t expected)
    : m_writer(*writers.m_writers[writers.m_next++ % writers.m_writers.size()]),
      m_state(std::make_unique<State>()),
      m_expected(expected) {
    m_state->file = std::move(file);
    m_state->hash = std::move(hash);
}

PipedFile::~PipedFile() {
    close();
    std::unique_lock lock(m_writer.mutex);
    m_writer.changed.wait(lock, [this] { return m_state->done; });
}

bool PipedFile::add(const char* bytes, std::size_t size) {
    while (size > 0) {
        if (m_filling.empty()) {
            if (m_filling.capacity() == 0) {
                m_filling = m_writer.takeSpare();
            }
            // A block of the file's size, up to the most a block holds.
            m_filling.reserve(
                std::min<std::uint64_t>(BlockSize, std::max<std::uint64_t>(m_expected, size)));
        }
        const std::size_t part = std::min(size, m_filling.capacity() - m_filling.size());
        m_filling.insert(m_filling.end(), bytes, bytes + part);
        bytes += part;
        size -= part;
        m_expected -= std::min<std::uint64_t>(m_expected, part);
        if (m_filling.size() == m_filling.capacity()) {
            handOver(false);
        }
    }
    const std::lock_guard lock(m_writer.mutex);
    return !m_state->broken;
}

void PipedFile::close() {
    if (!m_closed) {
        m_closed = true;
        handOver(true);
    }
}

bool PipedFile::done() const {
    const std::lock_guard lock(m_writer.mutex);
    return m_state->done;
}

std::optional<std::string> PipedFile::result(std::string& reason) {
    close();
    {
        std::unique_lock lock(m_writer.mutex);
        m_writer.changed.wait(lock, [this] { return m_state->done; });
    }
    if (m_state->failed) {
        reason = m_state->reason;
        return std::nullopt;
    }
    return m_state->digest;
}

// Hands the block being filled to the writer, with the close when `last`,
// once the writer is behind by fewer than the most blocks a file keeps.
void PipedFile::handOver(bool last) {
    std::unique_lock lock(m_writer.mutex);
    m_writer.changed.wait(lock, [this] { return m_state->waiting < MostWaiting; });
    ++m_state->waiting;
    m_writer.jobs.push_back({m_state.get(), std::move(m_filling), last});
    m_filling = {};
    lock.unlock();
    m_writer.changed.notify_all();
}

}  // namespace corvane::update
