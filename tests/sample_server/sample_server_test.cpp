/*
 * Checks the sample server over real HTTP, started as a separate process, and its stop handling on
 * server objects inside the test itself. The fixture starts the process on a free port and waits
 * for its ready file; the tests then send requests through the engine's HTTP client, whose calls
 * finish while the test keeps the engine running. They cover the catalogue and its assets, the
 * download cache and the login. The last two tests need no fixture: one races Stop against Run,
 * the other reads a port from the application's data.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "app/cache/download_cache.h"
#include "app/products/product_data.h"
#include "engine/core/files.h"
#include "engine/io/folders.h"
#include "foundation/xml/xml_tools.h"
#include "sample_server/sample_server.h"
#include "support/engine_test.h"
#include "support/servers.h"

namespace SampleServer {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

/// The program as scripts/run starts it, on a port of the test's own, serving the built samples.
class SampleServerTest : public Testing::EngineTest {
protected:
    SampleServerTest() {
        Engine::Service<Engine::Folders>().KeepDataIn(folder.Path());
        Engine::ProvideService<Engine::HttpClient>(std::make_shared<Engine::HttpClient>());
        port = Testing::FreePort();
        // The port and the ready file's path go in as arguments, so the test knows both before the
        // process is up.
        server = std::make_unique<Testing::ServerProcess>(
            std::vector<std::string>{(Testing::BuildDir() / "bin/morvane-sample-server").string(), "--content",
                                     (Testing::BuildDir() / "share/morvane").string(), "--port", std::to_string(port),
                                     "--ready-file", (folder / "ready").string()},
            folder / "server.log");
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // start is recorded here and the test body still runs.
        EXPECT_TRUE(server->WaitForFile(folder / "ready"));
    }

    Engine::HttpResponse Send(Engine::HttpRequest request) {
        auto call = Engine::Service<Engine::HttpClient>().Send(std::move(request));
        // The call completes while RunUntil turns the engine's loop; blocking on it here without
        // running the loop would not do the same.
        EXPECT_TRUE(RunUntil([&] { return call->IsDone(); }));
        return call->Response();
    }

    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
    }

    int port = 0;
    std::unique_ptr<Testing::ServerProcess> server;
};

TEST_F(SampleServerTest, PublishesTheCatalogueWithStableValidatorsForHeadAndGet) {
    const auto got = Send(Engine::HttpGet(Url("/catalogue.xml")));
    ASSERT_EQ(got.status, 200);
    const auto head = Send(Engine::HttpHead(Url("/catalogue.xml")));
    ASSERT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
    for (const char* name : {"ETag", "Last-Modified", "Content-Length"}) {
        // Presence is asserted first, because two missing headers would compare equal below. It
        // also makes the dereference of Content-Length after the loop valid.
        ASSERT_TRUE(got.Header(name)) << name;
        EXPECT_EQ(got.Header(name), head.Header(name)) << name;
    }
    // HEAD has to announce the length of the body that GET delivers, though its own body is empty.
    EXPECT_EQ(std::stoul(std::string(*got.Header("Content-Length"))), got.body.size());

    const auto catalogue =
        VornTools::XmlTools::DeserializeString<Morvane::DataType::MorvanProductApplication>(got.body);
    ASSERT_TRUE(catalogue);
    ASSERT_EQ(catalogue->products.size(), 3u);
    for (const auto& product : catalogue->products) {
        EXPECT_FALSE(product->title.GetText("fr").empty());
        // Different texts show that both languages are really filled in, not one standing in for
        // the other.
        EXPECT_NE(product->title.GetText("fr"), product->title.GetText("en"));
        for (const auto& path : product->GetAllAssetsPath()) {
            // HEAD is enough to prove that an asset is served, without transferring it.
            EXPECT_EQ(Send(Engine::HttpHead(Url("/" + path))).status, 200) << path;
        }
        EXPECT_EQ(Send(Engine::HttpHead(Url("/" + product->GetImagePath()))).status, 200);
    }
    // Categories in categories: a product two folders deep.
    EXPECT_TRUE(std::ranges::any_of(catalogue->categories, [](const auto& c) { return c->parentId > 0; }));

    // The second path is the first with its dots percent-encoded; both are expected to end as 404,
    // as is the bare root.
    for (const char* outside : {"/../sample-server/accounts.json", "/%2e%2e/sample-server/accounts.json", "/"}) {
        EXPECT_EQ(Send(Engine::HttpGet(Url(outside))).status, 404) << outside;
    }
}

TEST_F(SampleServerTest, TheDownloadCacheFindsItsCopyStillGood) {
    auto& cache = Make(R"({"name": "Cache", "components": [{"type": "DownloadCacheFactory"}]})")
                      .Require<VornTools::WebTools::DownloadCacheFactory>();
    // The first round has to fetch the file, and the second has to report the same address as
    // coming from the cache.
    for (int round = 0; round < 2; ++round) {
        auto item = cache.Download(Url("/ID_0001/Linux/residence.pack"), "ID_0001");
        bool finished = false;
        // Subscribed before Process, so that a completion arriving during that call is not missed.
        item->onFinishedDelegate.Subscribe([&](auto&) { finished = true; }).Detach();
        item->Process();
        ASSERT_TRUE(RunUntil([&] { return finished; }));
        EXPECT_FALSE(item->HasError());
        EXPECT_EQ(item->IsFromCache(), round == 1);
    }
}

TEST_F(SampleServerTest, TheLoginAnswersTheSampleAccountAndRefusesOthers) {
    const auto accepted = Send(Engine::HttpPostForm(Url("/login"), {{"login", "visitor"}, {"pwd", "visite2027"}}));
    EXPECT_EQ(accepted.status, 200);
    EXPECT_THAT(accepted.body, HasSubstr(R"("firstName")"));
    const auto refused = Send(Engine::HttpPostForm(Url("/login"), {{"login", "visitor"}, {"pwd", "guess"}}));
    // The refusal is recognised by its body; the status is not compared here.
    EXPECT_THAT(refused.body, HasSubstr(R"("error")"));
}

TEST(SampleServerStop, EndsTheRunHoweverEarlyItComes) {
    Testing::TempFolder folder;
    const Options options{folder.Path(), folder / "accounts.json", {}, 0};
    {
        Server server(options);
        server.Listen();
        server.Stop();
        // Returning is the check itself: if Run forgot the earlier Stop, the test would hang here.
        server.Run();  // returns at once instead of serving on
    }
    Server server(options);
    server.Listen();
    // The thread holds the server by reference, so it is joined before the server leaves scope.
    // Stop may land before, during or after the start of Run, and the join must come back in each
    // case.
    std::thread running([&server] { server.Run(); });
    server.Stop();  // while Run may still be starting
    running.join();
}

// Ties the port number to the path table that the application ships, so a change there shows up
// here.
TEST(SamplePort, ComesFromTheApplicationsPathTable) {
    EXPECT_EQ(PortFromPathTable(Testing::SourceDir() / "content/app/data/paths/Sample.json"), 8341);
}

}  // namespace
}  // namespace SampleServer
