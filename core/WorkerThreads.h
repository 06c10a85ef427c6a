#pragma once

#include <functional>
#include <future>
#include <memory>
#include <type_traits>

// Threads kept for the life of the process, for work that runs beside its
// caller: a new thread costs little on Linux but about 4 ms under Wine, and
// a Start runs several. A task starts at once, on an idle thread or on a new
// one, so that tasks never wait for each other.
namespace corvane {

class WorkerThreads {
public:
    // Runs `task` on a thread of its own; on the calling thread, before
    // returning, when the system gives no thread.
    static void run(std::function<void()> task);
};

// The result of work that runs beside its caller. As std::async's, it waits
// for the work when it goes unread, so that work which uses the caller's
// variables never outlives them, also when an exception leaves the caller.
template <class Result>
class BackgroundResult {
public:
    explicit BackgroundResult(std::future<Result> future) : m_future(std::move(future)) {}
    ~BackgroundResult() {
        if (m_future.valid()) {
            m_future.wait();
        }
    }
    BackgroundResult(BackgroundResult&&) noexcept = default;
    BackgroundResult& operator=(BackgroundResult&&) = delete;
    BackgroundResult(const BackgroundResult&) = delete;
    BackgroundResult& operator=(const BackgroundResult&) = delete;

    // The work's result, once it has ended; its exception, if it threw.
    Result get() { return m_future.get(); }

private:
    std::future<Result> m_future;
};

// `work` run by WorkerThreads.
template <class Work>
auto inBackground(Work work) -> BackgroundResult<std::invoke_result_t<Work>> {
    using Result = std::invoke_result_t<Work>;
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
    BackgroundResult<Result> result(task->get_future());
    WorkerThreads::run([task] { (*task)(); });
    return result;
}

}  // namespace corvane
