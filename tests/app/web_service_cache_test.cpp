/*
 * Tests a cache of web service answers against a scripted server: a request goes to the server
 * first, and a stored answer stands in when the server cannot be reached. The tests choose the
 * server's status and body before they run a request, and the server notes the first line of what
 * it receives. Run starts an item and waits until it reports its end, while Index leads to the XML
 * list that shows what was written to disk about the requests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/cache/web_service_cache.h"
#include "engine/core/files.h"
#include "engine/core/runtime.h"
#include "engine/io/folders.h"
#include "foundation/security/cryptography_tools.h"
#include "support/engine_test.h"
#include "support/servers.h"

namespace VornTools::WebServiceTools {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// A login service that answers each form with a status and body chosen by the test.
class WebServiceCacheTest : public Testing::EngineTest {
protected:
    WebServiceCacheTest() {
        Engine::Service<Engine::Folders>().KeepDataIn(folder.Path());
        Engine::ProvideService<Engine::HttpClient>(std::make_shared<Engine::HttpClient>());
        StartServer();
    }

    void StartServer() {
        server = std::make_unique<Testing::ScriptedServer>([this](int socket, const std::atomic<bool>&) {
            const std::string head = Testing::ScriptedServer::ReadHeaders(socket);
            {
                // The server's handler adds to the list while the test may read it, so both take
                // the mutex.
                std::lock_guard lock(mutex);
                requests.push_back(head.substr(0, head.find("\r\n")));
            }
            const std::string body = answerBody;
            // The length is taken from the body being sent, so a test may change the answer
            // without touching the header.
            Testing::ScriptedServer::Send(socket, "HTTP/1.1 " + answerStatus +
                                                      "\r\nContent-Length: " + std::to_string(body.size()) +
                                                      "\r\nConnection: close\r\n\r\n" + body);
        });
        // The address is kept apart from the server, so that requests made after the server is
        // gone still ask for the same thing.
        if (url.empty()) url = server->Url("/login");
    }

    WebServiceCacheFactory& MakeCache() {
        return Make(
                   R"({"name": "Login", "components": [{"type": "WebServiceCacheFactory", "cacheFolderSource": "Login"}]})")
            .Require<WebServiceCacheFactory>();
    }

    WebServiceItemUrl Request(const std::string& login, const std::string& password) const {
        return {url, {{"login", login}, {"password", password}}};
    }

    void Run(WebServiceCacheItem& item) {
        bool finished = false;
        // Subscribed before the start, so that an item that finishes at once is not missed.
        item.onFinishedDelegate.Subscribe([&](WebServiceCacheItem&) { finished = true; }).Detach();
        item.Process();
        ASSERT_TRUE(RunUntil([&] { return finished; }));
    }

    fs::path Index() const { return Engine::Service<Engine::Folders>().persistent / "Login/Cache.xml"; }

    std::mutex mutex;
    std::vector<std::string> requests;
    std::string answerStatus = "200 OK";
    std::string answerBody = R"({"name": "Durand"})";
    std::unique_ptr<Testing::ScriptedServer> server;
    std::string url;
};

TEST_F(WebServiceCacheTest, StoresAnswersUnderDigestsAndAnswersOfflineOnlyTheSameFields) {
    auto& cache = MakeCache();
    auto first = cache.Download(Request("anne", "s3cret pw"));
    Run(*first);
    EXPECT_FALSE(first->IsFromCache());
    EXPECT_EQ(first->StatusCode(), 200);
    EXPECT_EQ(first->DataAsText(), R"({"name": "Durand"})");

    // The same fields in another order. They must lead to the record of the first request, as the
    // count of one below shows.
    auto second = cache.Download(WebServiceItemUrl{url, {{"password", "s3cret pw"}, {"login", "anne"}}});
    Run(*second);
    const std::string index = Engine::ReadFile(Index());
    EXPECT_THAT(index, Not(HasSubstr("s3cret")));
    EXPECT_THAT(index, Not(HasSubstr("anne")));
    // Field names stay readable in the index, while a value is stored as its SHA-256 digest. That
    // is enough to recognise the same value again.
    EXPECT_THAT(index, HasSubstr(R"(fieldName="password" fieldValue=")" +
                                 CrytographyTools::GetHashString(HashAlgorithm::SHA256, "s3cret pw") + "\""));
    std::size_t records = 0;
    // Counts the opening tags of the records. The root element's name does not begin with
    // CacheList, so it is not counted, and at + 1 moves the search past the last find.
    for (std::size_t at = index.find("<CacheList"); at != std::string::npos; at = index.find("<CacheList", at + 1))
        ++records;
    EXPECT_EQ(records, 1u);
    // The password must not reach the log either.
    EXPECT_THAT(log.Lines(), testing::Each(testing::Field(&Engine::Log::Line::text, Not(HasSubstr("s3cret")))));

    server.reset();  // offline from here on
    auto offline = cache.Download(Request("anne", "s3cret pw"));
    Run(*offline);
    EXPECT_FALSE(offline->HasError());
    EXPECT_TRUE(offline->IsFromCache());
    EXPECT_TRUE(offline->IsSuccess());
    // No answer came, so there is no HTTP status to give and -1 takes its place. The success rests
    // on the stored answer.
    EXPECT_EQ(offline->StatusCode(), -1);
    EXPECT_EQ(offline->DataAsText(), R"({"name": "Durand"})");

    // Another password gives another digest, so no stored answer matches, and with the server gone
    // the request ends in an error.
    auto other = cache.Download(Request("anne", "guess"));
    Run(*other);
    EXPECT_TRUE(other->HasError());
    EXPECT_FALSE(other->IsSuccess());
    EXPECT_FALSE(other->ErrorMessage().empty());
}

TEST_F(WebServiceCacheTest, ARefusingAnswerIsTheResultButKeepsTheStoredOne) {
    auto& cache = MakeCache();
    // Stores the good answer that the refusal below must leave in place.
    Run(*cache.Download(Request("anne", "pw")));
    answerStatus = "401 Unauthorized";
    answerBody = R"({"message": "no"})";
    auto refused = cache.Download(Request("anne", "pw"));
    Run(*refused);
    EXPECT_FALSE(refused->IsFromCache());
    EXPECT_EQ(refused->StatusCode(), 401);
    EXPECT_TRUE(refused->IsSuccess());  // a stored answer exists; the login makes the stricter test
    EXPECT_EQ(refused->DataAsText(), R"({"message": "no"})");
    // The refusal was handed to the caller but not written over the stored answer, which still
    // names Durand.
    EXPECT_EQ(cache.GetCacheEntryDataAsText(Request("anne", "pw")), R"({"name": "Durand"})");

    // The item removes the answer stored for its own address and fields, although its own result
    // was the refusal.
    refused->DeleteStoredAnswer();
    EXPECT_FALSE(cache.HasCacheEntry(Request("anne", "pw")));
}

TEST_F(WebServiceCacheTest, AGetCarriesTheFieldsPercentEncodedInTheQuery) {
    // A space becomes %20 and an ampersand inside a value becomes %26; left as it is, it would
    // start a new field. The question mark stays even when there are no fields.
    EXPECT_EQ((WebServiceItemUrl{"http://h/s", {{"a", "1 2"}, {"b", "x&y"}}}).ConvertToString(),
              "http://h/s?a=1%202&b=x%26y");
    EXPECT_EQ((WebServiceItemUrl{"http://h/s", {}}).ConvertToString(), "http://h/s?");

    auto& cache = MakeCache();
    auto item = cache.Download({url, {{"a", "1 2"}, {"b", "x&y"}}});
    // Has to be set before the item is processed, since the request is sent from there.
    item->mUsePost = false;
    Run(*item);
    std::lock_guard lock(mutex);
    EXPECT_THAT(requests, ElementsAre("GET /login?a=1%202&b=x%26y HTTP/1.1"));
}

TEST_F(WebServiceCacheTest, AnOlderIndexWithPlainValuesIsDigestedWhenOpened) {
    folder.Write("data/Login/answer.dat", R"({"name": "Old"})");
    // An index as it looks with its values in plain text. The access time is the present, so the
    // entry is not an old one, and fileSize is the 15 bytes of the answer written above.
    folder.Write("data/Login/Cache.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<WebServiceItemCacheInfoXmlList>
  <CacheList lastAccessTimeUtc=")" + Engine::DateTime::NowUtc().FormatIso() +
                                             R"(" fileSize="15" filePath="answer.dat" cacheFolder="Login">
    <webServiceUrl url=")" + url + R"(">
      <parameters fieldName="login" fieldValue="anne" />
      <parameters fieldName="password" fieldValue="pw" />
    </webServiceUrl>
  </CacheList>
</WebServiceItemCacheInfoXmlList>
)");
    auto& cache = MakeCache();
    // No request has been made yet: opening the cache is enough to have the index rewritten.
    EXPECT_THAT(Engine::ReadFile(Index()), Not(HasSubstr(R"(fieldValue="pw")")));
    // The caller still asks with plain values and finds the old answer, so the digests made on
    // opening match those made for a lookup.
    EXPECT_EQ(cache.GetCacheEntryDataAsText(Request("anne", "pw")), R"({"name": "Old"})");
}

}  // namespace
}  // namespace VornTools::WebServiceTools
