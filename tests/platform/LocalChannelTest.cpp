// The local channel between two programs of this user, in one process: a
// request reaches the server, one that comes before the server listens still
// does, one with no server at all gives up at its time, and a client that
// connects and says nothing holds up no other.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <random>
#include <thread>

#include "platform/LocalChannel.h"
#include "platform/LocalChannelIo.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string freshName() {
    return "corvane-test-" + std::to_string(std::random_device{}());
}

TEST(LocalChannel, ARequestRunsOnTheServerAndIsAnswered) {
    const std::string name = freshName();
    std::atomic<int> requests{0};
    const os::ChannelServer server(name, [&](os::ChannelRequest) { ++requests; });
    ASSERT_TRUE(server.serving()) << server.reason();
    EXPECT_TRUE(os::askServer(name, 5s));
    EXPECT_TRUE(os::askServer(name, 5s));
    EXPECT_EQ(requests.load(), 2);
}

TEST(LocalChannel, ARequestWaitsForAServerThatIsStillStarting) {
    const std::string name = freshName();
    std::atomic<int> requests{0};
    auto asked = std::async(std::launch::async, [&] { return os::askServer(name, 10s); });
    std::this_thread::sleep_for(300ms);
    const os::ChannelServer server(name, [&](os::ChannelRequest) { ++requests; });
    EXPECT_TRUE(asked.get());
    EXPECT_EQ(requests.load(), 1);
}

TEST(LocalChannel, WithNoServerARequestGivesUpAtItsTime) {
    const auto asked = Clock::now();
    EXPECT_FALSE(os::askServer(freshName(), 300ms));
    const auto waited = Clock::now() - asked;
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 3s);
}

TEST(LocalChannel, AClientThatSaysNothingHoldsUpNoOtherForLong) {
    const std::string name = freshName();
    std::atomic<int> requests{0};
    const os::ChannelServer server(name, [&](os::ChannelRequest) { ++requests; });
    const auto silent = os::channel::connect(name, Clock::now() + 5s);
    ASSERT_NE(silent, nullptr);
    const auto asked = Clock::now();
    EXPECT_TRUE(os::askServer(name, 10s));
    EXPECT_LT(Clock::now() - asked, 5s);
    EXPECT_EQ(requests.load(), 1);
}

TEST(LocalChannel, AServerStopsAtOnceAndFreesItsName) {
    const std::string name = freshName();
    auto first = std::make_unique<os::ChannelServer>(name, [](os::ChannelRequest) {});
    ASSERT_TRUE(first->serving()) << first->reason();
    const auto silent = os::channel::connect(name, Clock::now() + 5s);  // still connected
    const auto stopping = Clock::now();
    first.reset();
    EXPECT_LT(Clock::now() - stopping, 1s);

    std::atomic<int> requests{0};
    const os::ChannelServer second(name, [&](os::ChannelRequest) { ++requests; });
    ASSERT_TRUE(second.serving()) << second.reason();
    EXPECT_TRUE(os::askServer(name, 5s));
    EXPECT_EQ(requests.load(), 1);
}

// The command line's word that the shard list changed reaches a server as
// such, and costs nothing where no server listens.
TEST(LocalChannel, AShardListChangeIsToldToTheServerAndToNobodyAtNoCost) {
    const std::string name = freshName();
    std::atomic<int> forward{0};
    std::atomic<int> changed{0};
    {
        const os::ChannelServer server(name, [&](os::ChannelRequest request) {
            ++(request == os::ChannelRequest::ShardListChanged ? changed : forward);
        });
        ASSERT_TRUE(server.serving()) << server.reason();
        os::tellShardListChanged(name, 5s);
        EXPECT_EQ(changed.load(), 1);
        EXPECT_EQ(forward.load(), 0);
    }
    const auto told = Clock::now();
    os::tellShardListChanged(name, 5s);
    EXPECT_LT(Clock::now() - told, 200ms);
}

}  // namespace
}  // namespace corvane
