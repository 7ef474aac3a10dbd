#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/loop/workers.h"
#include "engine/core/runtime.h"
#include "engine/io/http_client.h"
#include "engine/io/picture_codecs.h"
#include "support/servers.h"

namespace Engine {
namespace {

using testing::ElementsAre;
using namespace std::chrono_literals;

/// A run of the engine with a client of its own; frames go by on a clock that stands still while transfers run.
class HttpClientTest : public testing::Test {
protected:
    HttpClientTest() {
        nginx.emplace(R"(
            server {
                listen 127.0.0.1:@PORT0@;
                root @ROOT@;
            }
        )");
        std::string large(2 * 1024 * 1024, 'x');
        std::ofstream(nginx->Root() / "large.bin", std::ios::binary) << large;
        Picture picture(3, 2, Channels::Rgb, {10, 20, 30});
        picture.At(0, 0) = {200, 0, 0};
        std::ofstream(nginx->Root() / "bottom-red.png", std::ios::binary) << EncodePng(picture);
        std::ofstream(nginx->Root() / "broken.png", std::ios::binary) << EncodePng(picture).substr(0, 40);
        client = &ProvideService<HttpClient>(std::make_shared<HttpClient>());
    }
    ~HttpClientTest() override {
        runtime.reset();
        EXPECT_THAT(log.Take(Log::Level::Error), ElementsAre());
    }

    /// Runs frames until the condition holds; a transfer's own time-out bounds the wait.
    void RunUntil(const std::function<bool()>& condition) {
        for (int frame = 0; frame < 100'000 && !condition(); ++frame) {
            if (!PendingWork::Any()) clock->Advance(1.0 / 64);
            runtime->RunFrame();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(condition());
    }

    Log::Capture log{Log::Capture::Printing::Stops};
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::optional<Runtime> runtime{std::in_place, clock};
    std::optional<Testing::Nginx> nginx;
    HttpClient* client = nullptr;
};

TEST_F(HttpClientTest, CompletionComesOnTheMainThreadAtAFrameAfterProgress) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> seen;
    std::unique_ptr<HttpCall> call = client->Send(HttpGet(nginx->Url("/large.bin")));
    call->onProgress
        .Subscribe([&](std::int64_t received, std::int64_t expected) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            EXPECT_LE(received, expected);
            if (seen.empty() || seen.back() != "progress") seen.push_back("progress");
        })
        .Detach();
    call->onFinished
        .Subscribe([&](const HttpResponse& response) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            EXPECT_EQ(response.body.size(), 2u * 1024 * 1024);
            seen.push_back("finished");
        })
        .Detach();
    const Task<HttpResponse> task = call->Finished();
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(call->IsDone()) << "completion waits for a frame";
    EXPECT_TRUE(PendingWork::Any());

    RunUntil([&] { return call->IsDone(); });
    EXPECT_THAT(seen, ElementsAre("progress", "finished"));
    EXPECT_EQ(call->Received(), 2 * 1024 * 1024);
    EXPECT_EQ(call->Expected(), 2 * 1024 * 1024);
    ASSERT_TRUE(task.Succeeded());
    EXPECT_EQ(task.Result().status, 200);
    EXPECT_FALSE(PendingWork::Any());
}

TEST_F(HttpClientTest, DroppingOrAbortingACallEndsItsTransfer) {
    Testing::ScriptedServer silent([](int socket, const std::atomic<bool>& stopping) {
        Testing::ScriptedServer::ReadHeaders(socket);
        while (!stopping) std::this_thread::sleep_for(10ms);
    });
    std::unique_ptr<HttpCall> aborted = client->Send(HttpGet(silent.Url("/wait")));
    aborted->Abort();
    RunUntil([&] { return aborted->IsDone(); });
    EXPECT_EQ(aborted->Response().end, HttpEnd::Aborted);

    std::unique_ptr<HttpCall> dropped = client->Send(HttpGet(silent.Url("/wait")));
    const Task<HttpResponse> task = dropped->Finished();
    dropped.reset();
    EXPECT_TRUE(task.IsDone());
    EXPECT_FALSE(task.Succeeded());
    RunUntil([] { return !PendingWork::Any(); });
}

TEST_F(HttpClientTest, PolledRequestsGiveBytesTextAndPicturesDecodedOnAWorker) {
    Testing::TempFolder folder;
    const auto local = folder.Write("plans/étage #1.json", "\xEF\xBB\xBF{\"floors\": 3}");
    WebRequest text(HttpGet("file://" + local.string()));
    text.Send();
    WebRequest picture(HttpGet(nginx->Url("/bottom-red.png")), WebRequest::Expect::Picture);
    picture.Send();
    WebRequest broken(HttpGet(nginx->Url("/broken.png")), WebRequest::Expect::Picture);
    broken.Send();
    WebRequest missing(HttpGet(nginx->Url("/missing.png")), WebRequest::Expect::Picture);
    missing.Send();
    EXPECT_FALSE(text.IsDone());

    RunUntil([&] { return text.IsDone() && picture.IsDone() && broken.IsDone() && missing.IsDone(); });
    EXPECT_EQ(text.Text(), "{\"floors\": 3}");
    EXPECT_EQ(text.Progress(), 1);
    ASSERT_TRUE(picture.Picture()) << picture.Picture().error;
    EXPECT_EQ(picture.Picture().picture.At(0, 0), (Pixel{200, 0, 0}));
    EXPECT_FALSE(broken.Picture());
    EXPECT_TRUE(broken.Succeeded()) << "the transfer worked; the picture did not";
    EXPECT_FALSE(missing.Picture());
    EXPECT_THAT(missing.Picture().error, testing::HasSubstr("404"));
}

}  // namespace
}  // namespace Engine
