#include "update/PipedFile.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane::update {

namespace {

constexpr std::size_t BlockSize = std::size_t(512) << 10;
// Blocks waiting for the thread, beside the one filling.
constexpr std::size_t MostWaiting = 4;

}  // namespace

struct PipedFile::State {
    std::unique_ptr<os::PartialFile> file;
    Sha256 hash;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<char>> waiting;  // guarded by mutex
    std::vector<std::vector<char>> spare;   // written blocks, guarded by mutex
    bool ending = false;                    // guarded by mutex
    bool failed = false;                    // guarded by mutex
    std::string reason;                     // of the failure, guarded by mutex
    std::vector<char> filling;              // the receiving thread's alone
    std::thread writer;

    State(std::unique_ptr<os::PartialFile> partial, Sha256 sha256)
        : file(std::move(partial)), hash(std::move(sha256)) {
        filling.reserve(BlockSize);
        writer = std::thread([this] { write(); });
    }

    void write() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return !waiting.empty() || ending; });
            if (waiting.empty()) {
                return;
            }
            std::vector<char> block = std::move(waiting.front());
            waiting.pop_front();
            const bool skip = failed;
            lock.unlock();
            std::string why;
            const bool written = skip || file->write(block.data(), block.size(), why);
            if (written && !skip) {
                hash.add(block.data(), block.size());
            }
            block.clear();
            lock.lock();
            if (!written) {
                failed = true;
                reason = why;
            }
            spare.push_back(std::move(block));
            changed.notify_all();
        }
    }

    // Ends the thread once it has written every block.
    void end() {
        {
            const std::lock_guard lock(mutex);
            ending = true;
        }
        changed.notify_all();
        if (writer.joinable()) {
            writer.join();
        }
    }
};

PipedFile::PipedFile(std::unique_ptr<os::PartialFile> file, Sha256 hash)
    : m_state(std::make_unique<State>(std::move(file), std::move(hash))) {}

PipedFile::~PipedFile() {
    flush();
    m_state->end();
}

bool PipedFile::add(const char* bytes, std::size_t size) {
    State& state = *m_state;
    while (size > 0) {
        const std::size_t part = std::min(size, BlockSize - state.filling.size());
        state.filling.insert(state.filling.end(), bytes, bytes + part);
        bytes += part;
        size -= part;
        if (state.filling.size() == BlockSize) {
            flush();
        }
    }
    const std::lock_guard lock(state.mutex);
    return !state.failed;
}

// Hands the block being filled to the thread, once it is behind by fewer
// than the most blocks it keeps.
void PipedFile::flush() {
    State& state = *m_state;
    if (state.filling.empty()) {
        return;
    }
    std::unique_lock lock(state.mutex);
    state.changed.wait(lock, [&state] { return state.waiting.size() < MostWaiting; });
    state.waiting.push_back(std::move(state.filling));
    if (state.spare.empty()) {
        state.filling = {};
    } else {
        state.filling = std::move(state.spare.back());
        state.spare.pop_back();
    }
    lock.unlock();
    state.filling.reserve(BlockSize);
    state.changed.notify_all();
}

std::optional<std::string> PipedFile::finish(std::string& reason) {
    flush();
    State& state = *m_state;
    state.end();
    if (state.failed) {
        reason = state.reason;
        state.file->close();
        return std::nullopt;
    }
    if (const os::OsResult closed = state.file->close(); !closed) {
        reason = closed.reason;
        return std::nullopt;
    }
    return state.hash.finish();
}

}  // namespace corvane::update
