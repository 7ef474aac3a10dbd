/*
 * Exercises a download cache on disk: its XML index, its cleaning rules, its operations by tag,
 * and its requests against real and scripted servers. A request starts as an item from Download,
 * which makes or finds the record for a URL and tag; Process then validates or fetches, and the
 * finish delegate fires while frames run. The records, the data files and the index have to agree,
 * so many tests destroy the component, open a new one on the same folder and compare. CacheTest
 * supplies the folder and helpers, and CacheRequestTest adds a web server whose files a test can
 * change.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "app/cache/download_cache.h"
#include "app/cache/web_service_cache.h"
#include "engine/core/files.h"
#include "engine/core/runtime.h"
#include "engine/io/folders.h"
#include "support/engine_test.h"
#include "support/servers.h"

namespace VornTools::WebTools {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::UnorderedElementsAre;

constexpr std::int64_t MiB = 1024 * 1024;

/// A cache component in a scene of its own, with the persistent folder in the test's folder.
class CacheTest : public Testing::EngineTest {
protected:
    // KeepDataIn puts the persistent folder at "data" below the given path, which is why tests
    // write to "data/Products" to reach the cache's folder. It has to run before a cache is made.
    CacheTest() {
        Engine::Service<Engine::Folders>().KeepDataIn(folder.Path());
        Engine::ProvideService<Engine::HttpClient>(std::make_shared<Engine::HttpClient>());
    }

    // `settings` is a piece of JSON without braces or a leading comma, such as "checkDays": false;
    // empty leaves the component at its defaults. The object is called "Caches", the name by which
    // tests destroy it, and the returned reference ends with it.
    DownloadCacheFactory& MakeCache(std::string_view settings = "") {
        const std::string extra = settings.empty() ? "" : std::string(", ") + std::string(settings);
        return Make(
                   R"({"name": "Caches", "components": [{"type": "DownloadCacheFactory", "cacheFolderSource": "Products")" +
                   extra + "}]}")
            .Require<DownloadCacheFactory>();
    }

    fs::path Persistent() const { return Engine::Service<Engine::Folders>().persistent; }
    fs::path CacheFolder() const { return Persistent() / "Products"; }

    /// Runs the request to its end.
    void Run(DownloadCacheItem& item) {
        bool finished = false;
        // Held only while it runs: the cache hands the same item out again to later requests.
        const auto subscription = item.onFinishedDelegate.Subscribe([&](DownloadCacheItem&) { finished = true; });
        // The subscription comes first, so even an item that finishes inside Process is noticed.
        item.Process();
        // A failed assertion here leaves only this helper; the calling test goes on with an
        // unfinished item.
        ASSERT_TRUE(RunUntil([&] { return finished; }));
    }

    /// A record whose data file holds `size` bytes, last used `daysAgo` days ago.
    void Stored(DownloadCacheFactory& cache, const std::string& url, std::int64_t size, double daysAgo,
                const std::string& tag = "T") {
        // Download alone makes the record and sends nothing, since the transfer starts only in
        // Process. That lets the tests invent URLs such as "a".
        auto item = cache.Download(url, tag);
        const auto& record = item->Record();
        // A size of -1 still gives an empty file, while the record below keeps the -1. The stream
        // is a temporary, so the file is closed at the end of the statement.
        std::ofstream(record->GetCacheFilePath(), std::ios::binary)
            << std::string(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), 'x');
        // The file was written without the record's knowledge, so its size has to be set by hand.
        // The access time comes last, so that nothing above can renew it.
        record->mFileSize = size;
        record->LastAccessTimeUtc = Engine::DateTime::NowUtc() - Engine::SecondsToTicks(daysAgo * 86400);
    }

    // Finds only the URLs "a" to "d", and only those with data; a record without data is left out.
    std::vector<std::string> Urls(DownloadCacheFactory& cache) {
        std::vector<std::string> urls;
        for (const auto& tag : cache.GetTagsList()) {
            for (const auto& url : {"a", "b", "c", "d"}) {
                if (cache.HasStoredData(url, tag)) urls.push_back(url);
            }
        }
        return urls;
    }
};

TEST_F(CacheTest, IndexKeepsEveryFieldExactlyAndTellsMissingTagsFromEmptyOnes) {
    auto& cache = MakeCache();
    // Both records have the same URL and differ only in the tag: the pair is the key, and an empty
    // tag is a valid one.
    auto withEmpty = cache.Download("http://host/a b.xml", "");
    auto withTag = cache.Download("http://host/a b.xml", "ID_0007");
    auto& record = *withTag->Record();
    // An empty ETag is not the same as none: this record must be written with ETag="", the other
    // one without the attribute.
    record.mETag = "";
    // The seven decimals have to survive the index exactly; a time written in milliseconds would
    // come back as 0.123 and fail the comparison below.
    record.LastModifiedUtc = Engine::DateTime(2024, 5, 17, Engine::SecondsToTicks(9 * 3600 + 0.1234567));
    // The text is 12 bytes long, the fileSize expected in the index.
    ASSERT_TRUE(record.WriteCache("<catalogue/>"));
    cache.SaveDataBase();

    const std::string xml = Engine::ReadFile(CacheFolder() / "Cache.xml");
    EXPECT_THAT(xml, HasSubstr("<DownloadItemCacheInfoXmlList"));
    EXPECT_THAT(xml, HasSubstr(R"(<CacheList url="http://host/a b.xml" tag="ID_0007" )"
                               R"(lastModifiedUtc="2024-05-17T09:00:00.1234567Z" lastAccessTimeUtc=")"));
    EXPECT_THAT(xml, HasSubstr(R"(ETag="" fileSize="12" filePath=")"));
    // Before any answer, the record has no ETag at all.
    EXPECT_THAT(xml,
                HasSubstr(R"(<CacheList url="http://host/a b.xml" tag="" lastModifiedUtc="0001-01-01T00:00:00" )"));

    // Another cache object of the same file, opened afresh, reads the same.
    const auto written = record;
    Make(R"({"name": "Other", "components": [{"type": "DownloadCacheFactory", "cacheFolderSource": "Products"}]})");
    // Both caches and then both items are released, so no record stays in memory and the reopened
    // cache must read everything from the file.
    Engine::DestroyNow(ObjectAt("Caches"));
    Engine::DestroyNow(ObjectAt("Other"));
    RunFrames();
    withEmpty.reset();
    withTag.reset();
    auto& reopened = MakeCache(R"("checkDays": false)");
    // The reopened cache is asked for a tag one digit off, to show that a matching URL alone finds
    // nothing.
    EXPECT_FALSE(reopened.HasCacheEntry("http://host/a b.xml", "ID_0006"));
    auto again = reopened.Download("http://host/a b.xml", "ID_0007");
    EXPECT_EQ(again->Record()->LastModifiedUtc, written.LastModifiedUtc);
    EXPECT_EQ(again->Record()->mETag, std::optional<std::string>(""));
    EXPECT_EQ(reopened.GetCacheEntryDataAsText("http://host/a b.xml", "ID_0007"), "<catalogue/>");
    // The record with the empty tag had no data, so the cleaning at opening dropped it.
    EXPECT_THAT(reopened.GetTagsList(), ElementsAre("ID_0007"));
}

TEST_F(CacheTest, CleaningAppliesAgeSizeAndCountRulesOldestAccessFirst) {
    struct Case {
        std::string settings;
        std::vector<std::pair<std::int64_t, double>> records;  // size and days since the last access, for a, b, c, d
        std::vector<std::string> kept;
    };
    // First case: 60 MiB is over the 50 MiB limit, so "a", the oldest, goes and 30 MiB remain.
    // Second: the validity is a negative number of days, and -10 drops the records of 11 and 12
    // days but keeps the one of 9. Third: four records with room for two lose those of 4 and 3
    // days, leaving "b" and "d". The last case sits exactly on the size limit, which is still
    // allowed.
    const std::vector<Case> cases{
        {R"("checkDays": false, "checkCacheEntryCount": false)",
         {{30 * MiB, 3}, {20 * MiB, 2}, {10 * MiB, 1}},
         {"b", "c"}},
        {R"("maxDaysValidity": -10, "checkCacheSize": false)", {{1, 11}, {1, 9}, {1, 12}}, {"b"}},
        {R"("maxCacheEntryCount": 2, "checkCacheSize": false)", {{5, 4}, {5, 1}, {5, 3}, {5, 2}}, {"b", "d"}},
        // Sizes of 0 and -1 count for nothing, so the 50 MiB limit keeps the 50 MiB record beside them.
        {R"("checkDays": false)", {{50 * MiB, 3}, {-1, 2}, {0, 1}}, {"a"}},
    };
    for (const Case& test : cases) {
        // Each case starts from an empty folder, or the index and files left by the case before
        // would be loaded and counted.
        fs::remove_all(CacheFolder());
        auto& cache = MakeCache(test.settings);
        const char* names[] = {"a", "b", "c", "d"};
        for (std::size_t i = 0; i < test.records.size(); ++i) {
            Stored(cache, names[i], test.records[i].first, test.records[i].second);
        }
        cache.CleanAndSave();
        EXPECT_THAT(Urls(cache), testing::UnorderedElementsAreArray(test.kept)) << test.settings;
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator(CacheFolder())) files += entry.path().extension() == ".dat";
        // In the last case the records of size -1 and 0 do not count as stored, yet their empty
        // files stay: one kept record plus two makes three files. The case is recognised by its
        // settings text, so a change to that text in the table must be made here too.
        EXPECT_EQ(files, test.kept.size() + (test.settings == R"("checkDays": false)" ? 2 : 0)) << test.settings;
        Engine::DestroyNow(ObjectAt("Caches"));
        RunFrames();
        TakeErrors();
    }
}

TEST_F(CacheTest, ReadingDataOrAPackPathCountsAsUseAndSparesTheRecord) {
    auto& cache = MakeCache(R"("maxCacheEntryCount": 1, "checkCacheSize": false)");
    Stored(cache, "a", 10, 40);
    Stored(cache, "b", 10, 20);
    // Reading renews the access time of "a", which was 40 days old. With room for one record, "b"
    // at 20 days is now the older one and goes.
    EXPECT_EQ(*cache.GetCacheEntryData("a", "T"), std::string(10, 'x'));
    cache.CleanAndSave();
    EXPECT_TRUE(cache.HasStoredData("a", "T"));
    EXPECT_FALSE(cache.HasCacheEntry("b", "T"));

    Stored(cache, "b", 10, 20);
    auto& a = *cache.Download("a", "T")->Record();
    // "a" is made old again, so that only the path request below can save it from the cleaning.
    a.LastAccessTimeUtc = Engine::DateTime::NowUtc() - Engine::SecondsToTicks(40 * 86400.0);
    // Asking for the path counts as use as well, because a caller may then open the file without
    // the cache knowing.
    EXPECT_TRUE(fs::exists(cache.GetCacheEntryFilePath("a", "T")));
    cache.CleanAndSave();
    EXPECT_TRUE(cache.HasStoredData("a", "T"));

    // A record that only a size check made holds no data, and its path leads nowhere yet.
    cache.Download("nothing", "T");
    const std::string path = cache.GetCacheEntryFilePath("nothing", "T");
    EXPECT_FALSE(path.empty());
    EXPECT_FALSE(fs::exists(path));
    // The two questions differ: an entry is any record for the pair, while stored data also needs
    // a finished file.
    EXPECT_TRUE(cache.HasCacheEntry("nothing", "T"));
    EXPECT_FALSE(cache.HasStoredData("nothing", "T"));
}

TEST_F(CacheTest, TagOperationsMeasureAndDeleteWhatTheyName) {
    auto& cache = MakeCache(R"("checkDays": false)");
    Stored(cache, "a", 100, 1, "ID_0001");
    Stored(cache, "b", 50, 1, "ID_0002");
    Stored(cache, "c", 25, 1, "ID_0001");
    cache.Download("d", "ID_0001");  // no data yet: counts for nothing
    EXPECT_THAT(cache.GetTagsList(), ElementsAre("ID_0001", "ID_0002"));
    // The sum of "a" and "c", 100 + 25; "b" has another tag and "d" has no data.
    EXPECT_EQ(cache.CacheEntriesSizeForTag("ID_0001"), 125);
    EXPECT_EQ(cache.CacheEntriesSizeForTag("ID_0009"), 0);
    EXPECT_FALSE(cache.DeleteCacheEntriesForTag("ID_0009", nullptr));

    // The path is fetched before the deletion, since the record that knows it is gone afterwards.
    const fs::path aFile = cache.GetCacheEntryFilePath("a", "ID_0001");
    // The list holds the URLs to spare within the tag, not those to delete.
    const std::vector<std::string> keep{"c"};
    EXPECT_TRUE(cache.DeleteCacheEntriesForTag("ID_0001", &keep));
    EXPECT_FALSE(fs::exists(aFile));
    EXPECT_FALSE(cache.HasCacheEntry("a", "ID_0001"));
    EXPECT_TRUE(cache.HasStoredData("c", "ID_0001"));
    EXPECT_TRUE(cache.HasStoredData("b", "ID_0002"));
    // The test does not save here, so the deletion must have written the index itself. Otherwise a
    // later start would read a record whose file is gone.
    EXPECT_THAT(Engine::ReadFile(CacheFolder() / "Cache.xml"), Not(HasSubstr(R"(url="a")")));
}

TEST_F(CacheTest, UnnamedFilesGoButTheIndexAndUnfinishedTransfersStay) {
    auto& cache = MakeCache();
    Stored(cache, "a", 10, 1);
    cache.SaveDataBase();
    folder.Write("data/Products/stray.dat", "left over");
    // Cleaning passes over the partial folder, because a transfer may be writing there at that
    // moment. Opening a cache is different and removes it, as the last test shows.
    folder.Write("data/Products/partial/busy.dat.1", "still arriving");
    cache.CleanAndSave();
    EXPECT_FALSE(fs::exists(CacheFolder() / "stray.dat"));
    EXPECT_TRUE(fs::exists(CacheFolder() / "Cache.xml"));
    EXPECT_TRUE(fs::exists(CacheFolder() / "partial/busy.dat.1"));
    EXPECT_TRUE(cache.HasStoredData("a", "T"));
}

TEST_F(CacheTest, AnUnreadableIndexGivesAnEmptyCacheAndIsReplacedAtTheNextSave) {
    // The index is broken twice: the size is not a number and the root element is never closed.
    folder.Write("data/Products/Cache.xml", "<DownloadItemCacheInfoXmlList><CacheList fileSize=\"many\"/>");
    folder.Write("data/Products/old.dat", "data of the lost index");
    auto& cache = MakeCache();
    EXPECT_THAT(TakeErrors(), ElementsAre("Error can't deserialized object of type DownloadItemCacheInfoXmlList",
                                          HasSubstr("Cache.xml")))
        << "the one XML reader names the type, then why and where";
    EXPECT_TRUE(cache.GetTagsList().empty());
    // With the index lost, no record names the old data file, so it is removed like any other
    // stray file.
    EXPECT_FALSE(fs::exists(CacheFolder() / "old.dat"));
    EXPECT_THAT(Engine::ReadFile(CacheFolder() / "Cache.xml"), HasSubstr("<DownloadItemCacheInfoXmlList"));
}

// The record keeps its data as text after the first reading, so each write must drop that text.
// "old" and "new" have the same length, so a comparison of sizes would not notice the change.
TEST_F(CacheTest, WritingAgainDropsTheTextKeptFromTheOldData) {
    auto& cache = MakeCache();
    auto item = cache.Download("catalogue.xml", "");
    ASSERT_TRUE(item->Record()->WriteCache("old"));
    EXPECT_EQ(item->Record()->DataAsText(), "old");
    ASSERT_TRUE(item->Record()->WriteCache("new"));
    EXPECT_EQ(item->Record()->DataAsText(), "new");
    item->Record()->DeleteCacheFile();
    EXPECT_EQ(item->Record()->DataAsText(), "");
    // -1 marks a record without data, as opposed to a file of 0 bytes.
    EXPECT_EQ(item->Record()->mFileSize, -1);
}

// ----------------------------------------------------------------------------------------------------------------
// Requests against a real server

class CacheRequestTest : public CacheTest {
protected:
    // The server is a member and therefore already constructed when this body runs, so its root
    // folder can be asked for and filled here.
    CacheRequestTest() {
        folder.Write("served/catalogue.xml", "<catalogue version=\"1\"/>");
        fs::create_directories(nginx.Root());
        fs::copy(folder / "served/catalogue.xml", nginx.Root() / "catalogue.xml");
    }

    void Serve(const std::string& name, std::string_view bytes) {
        // The stream is closed at the end of this statement, before the time is set below; a later
        // close could write the file again and undo that time.
        std::ofstream(nginx.Root() / name, std::ios::binary) << bytes;
        // nginx's validators come from the time and size: move the time on so that a same-size change shows.
        static int step = 0;
        // The counter is shared by all calls, so each change is dated at least ten seconds after
        // the one before, well above the one-second steps of an HTTP date.
        fs::last_write_time(nginx.Root() / name, fs::file_time_type::clock::now() + std::chrono::seconds(++step * 10));
    }

    Testing::Nginx nginx{R"(
        server {
            listen 127.0.0.1:@PORT0@;
            root @ROOT@;
        }
    )"};
};

TEST_F(CacheRequestTest, FetchesOnceThenValidatesWithHeadersAndFetchesAgainOnlyWhenChanged) {
    auto& cache = MakeCache();
    const std::string url = nginx.Url("/catalogue.xml");

    auto first = cache.Download(url, "");
    Run(*first);
    EXPECT_FALSE(first->HasError());
    EXPECT_TRUE(first->IsSuccess());
    EXPECT_FALSE(first->IsFromCache());
    EXPECT_EQ(first->StatusCode(), 200);
    EXPECT_EQ(first->DataAsText(), "<catalogue version=\"1\"/>");
    const auto& record = *first->Record();
    EXPECT_TRUE(record.ValidETag());
    EXPECT_FALSE(record.LastModifiedUtc.IsZero());
    // The length of the catalogue text; version 2 has the same 24 bytes, which matters further
    // down.
    EXPECT_EQ(record.mFileSize, 24);
    // The index is saved by the end of the request, without a call from the test. The substring
    // skips the ETag's opening quote, which an XML attribute writes in an escaped form.
    EXPECT_THAT(Engine::ReadFile(CacheFolder() / "Cache.xml"), HasSubstr(record.mETag->substr(1, 8)));
    EXPECT_TRUE(fs::is_empty(CacheFolder() / "partial"));

    auto second = cache.Download(url, "");
    Run(*second);
    EXPECT_TRUE(log.Contains("@@@@@@ Cache is still good for " + url));
    EXPECT_TRUE(second->IsFromCache());
    // The stored copy was confirmed without fetching it again, so there is no status to report and
    // -1 stands for none. The sizes still read 24, as if the data had been transferred.
    EXPECT_EQ(second->StatusCode(), -1);
    EXPECT_EQ(second->ServerFileSize(), 24);
    EXPECT_EQ(second->DowloadedBytes(), 24);
    EXPECT_EQ(second->DataAsText(), "<catalogue version=\"1\"/>");

    Serve("catalogue.xml", "<catalogue version=\"2\"/>");
    auto checked = cache.Download(url, "");
    // With this flag the request compares and stops; the stored copy stays at version 1 even
    // though the check found it outdated.
    checked->onlyCheckCacheValidity = true;
    Run(*checked);
    EXPECT_FALSE(checked->CheckCacheValidityResult());
    // A check alone tells every difference it found: here the tag and the date, the size being the same.
    EXPECT_TRUE(log.Contains("dlWebInfo ETag : "));
    EXPECT_TRUE(log.Contains("dlWebInfo LastModified : "));
    EXPECT_FALSE(log.Contains("dlWebInfo ContentSize : "));
    EXPECT_EQ(checked->ServerFileSize(), 24);
    EXPECT_EQ(cache.GetCacheEntryDataAsText(url, ""), "<catalogue version=\"1\"/>");

    // The flag of the check must not carry over to a later request for the same pair: this one
    // fetches version 2 and replaces the copy.
    auto third = cache.Download(url, "");
    Run(*third);
    EXPECT_FALSE(third->IsFromCache());
    EXPECT_EQ(third->DataAsText(), "<catalogue version=\"2\"/>");
    EXPECT_EQ(cache.GetCacheEntryDataAsText(url, ""), "<catalogue version=\"2\"/>");
}

TEST_F(CacheRequestTest, AStoredCopyStandsInForAFailedGetWhichStaysVisible) {
    auto& cache = MakeCache();
    const std::string url = nginx.Url("/catalogue.xml");
    Run(*cache.Download(url, ""));
    // The ETag is copied before the failure, to compare with the record afterwards.
    const auto etag = *cache.Download(url, "")->Record()->mETag;

    fs::remove(nginx.Root() / "catalogue.xml");
    auto missing = cache.Download(url, "");
    Run(*missing);
    // The stored copy makes the request a success, while GetFailed, the status and the message
    // still tell that the server answered 404. A caller that needs fresh data has to look at
    // GetFailed, not at HasError.
    EXPECT_FALSE(missing->HasError());
    EXPECT_TRUE(missing->IsSuccess());
    EXPECT_TRUE(missing->IsFromCache());
    EXPECT_TRUE(missing->GetFailed());
    EXPECT_EQ(missing->StatusCode(), 404);
    EXPECT_EQ(missing->ErrorMessage(), "Not Found");
    EXPECT_EQ(missing->DataAsText(), "<catalogue version=\"1\"/>");
    EXPECT_EQ(*missing->Record()->mETag, etag);

    // The same 404 without a stored copy is a plain error, with no data to hand out.
    auto nothing = cache.Download(nginx.Url("/absent.xml"), "");
    Run(*nothing);
    EXPECT_TRUE(nothing->HasError());
    EXPECT_FALSE(nothing->IsSuccess());
    EXPECT_EQ(nothing->Data(), nullptr);
    // The same item is processed again, now as a check only. With nothing to check, the message of
    // the earlier 404 must give way to one about the cache.
    nothing->onlyCheckCacheValidity = true;
    Run(*nothing);
    EXPECT_TRUE(nothing->HasError());
    EXPECT_EQ(nothing->ErrorMessage(), "Cache Does not Exist");

    Testing::RefusingPort refusing;
    auto unreachable = cache.Download("http://127.0.0.1:" + std::to_string(refusing.Port()) + "/x", "");
    Run(*unreachable);
    EXPECT_TRUE(unreachable->HasError());
    // No server answered, so there is no status. The text depends on the system, so the test asks
    // only that there is one.
    EXPECT_EQ(unreachable->StatusCode(), -1);
    EXPECT_FALSE(unreachable->ErrorMessage().empty());
}

TEST_F(CacheRequestTest, ACutAnswerOrAServerErrorLeavesTheStoredCopyWhole) {
    auto& cache = MakeCache();
    // Atomic, because the server's handler reads it outside the test's own flow of control while
    // the test changes it between requests.
    std::atomic<int> mode = 0;
    Testing::ScriptedServer server([&](int socket, const std::atomic<bool>&) {
        Testing::ScriptedServer::ReadHeaders(socket);
        const std::string body(4000, 'n');
        if (mode == 0) {
            // Mode 0 is a whole answer, and the copy it leaves is what the other modes must not
            // damage. Mode 1 promises 9000 bytes and sends 4000, as many as the stored copy has,
            // so its size alone cannot give the cut away.
            Testing::ScriptedServer::Send(socket,
                                          "HTTP/1.1 200 OK\r\nContent-Length: 4000\r\nETag: \"a\"\r\n\r\n" + body);
        } else if (mode == 1) {
            Testing::ScriptedServer::Send(socket,
                                          "HTTP/1.1 200 OK\r\nContent-Length: 9000\r\nETag: \"b\"\r\n\r\n" + body);
        } else {
            Testing::ScriptedServer::Send(socket,
                                          "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops");
        }
    });
    const std::string url = server.Url("/ID_0001/pack.dat");
    Run(*cache.Download(url, "ID_0001"));
    ASSERT_TRUE(cache.HasStoredData(url, "ID_0001"));

    for (int failing : {1, 2}) {
        mode = failing;
        auto item = cache.Download(url, "ID_0001");
        Run(*item);
        // A cut answer had a status line, but no answer arrived whole: it must not read as "200 - OK".
        EXPECT_EQ(item->StatusCode(), failing == 1 ? -1 : 500) << failing;
        EXPECT_EQ(item->ErrorMessage(), failing == 1 ? "The connection was cut before the whole answer arrived."
                                                     : "Internal Server Error")
            << failing;
        EXPECT_TRUE(item->IsFromCache()) << failing;
        EXPECT_TRUE(item->GetFailed()) << failing;
        EXPECT_EQ(*cache.GetCacheEntryData(url, "ID_0001"), std::string(4000, 'n')) << failing;
        // The ETag must still be the one of the stored data. If "b" from the cut answer were kept,
        // the next check would match the server and pass the old bytes off as the new version.
        EXPECT_EQ(*item->Record()->mETag, "\"a\"") << failing;
        EXPECT_TRUE(fs::is_empty(CacheFolder() / "partial")) << failing;
    }
    EXPECT_EQ(cache.Download(url, "ID_0001")->Record()->mFileSize, 4000);
}

TEST_F(CacheRequestTest, AFailedFirstFetchSaysWhatFailedAndLeavesNoNameOfAMissingFile) {
    auto& cache = MakeCache();
    Testing::ScriptedServer cut([](int socket, const std::atomic<bool>&) {
        Testing::ScriptedServer::ReadHeaders(socket);
        // The answer promises 9000 bytes and ends after 11, this time with no earlier copy to fall
        // back on.
        Testing::ScriptedServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 9000\r\n\r\nonly a part");
    });
    const std::string url = cut.Url("/ID_0002/plan.pdf");
    auto item = cache.Download(url, "ID_0002");
    Run(*item);
    EXPECT_TRUE(item->HasError());
    EXPECT_EQ(item->StatusCode(), -1);
    EXPECT_EQ(item->ErrorMessage(), "The connection was cut before the whole answer arrived.");
    // Here the failure is also logged, with the URL.
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("The download of " + url + " failed")));
    // The index, saved now or by a run killed in the middle of the transfer, knows the pair but names no file.
    cache.SaveDataBase();
    EXPECT_THAT(Engine::ReadFile(CacheFolder() / "Cache.xml"), Not(HasSubstr("filePath")));
}

TEST_F(CacheRequestTest, AFullOrReadOnlyDiskIsWhatAFailedFetchSays) {
    const std::string url = nginx.Url("/catalogue.xml");
    for (const auto kind : {Testing::RefusingFolder::Kind::Full, Testing::RefusingFolder::Kind::ReadOnly}) {
        // The partial folder is made in the callback, while the file system can still be written,
        // so that the request fails on its data and not on a missing folder.
        const Testing::RefusingFolder refusing(kind, [](const fs::path& root) {
            fs::create_directories(root / "data/Products/partial");
        });
        // Skipping leaves the whole test, so the second kind is not tried either.
        if (!refusing.Available()) GTEST_SKIP() << "no small or read-only file system can be made here";
        Engine::Service<Engine::Folders>().KeepDataIn(refusing.Path());
        auto& cache = MakeCache();
        auto item = cache.Download(url, "");
        Run(*item);
        EXPECT_TRUE(item->HasError());
        EXPECT_THAT(item->ErrorMessage(), HasSubstr(kind == Testing::RefusingFolder::Kind::Full
                                                         ? "The disk is full"
                                                         : "cannot be written"));
        // The cache is destroyed while its file system still exists, since `refusing` ends with
        // this round of the loop. Its closing save fails too, so the errors are taken only after
        // it.
        Engine::DestroyNow(ObjectAt("Caches"));
        TakeErrors();  // the failed fetch, and the index that could not be saved at the end
    }
}

TEST_F(CacheRequestTest, AnAnswerThatCannotBeStoredIsAFailedGet) {
    auto& cache = MakeCache();
    const std::string url = nginx.Url("/catalogue.xml");
    auto item = cache.Download(url, "");
    // A folder where the data file should go makes the storage refuse it, as a full disk would.
    fs::create_directories(item->Record()->GetCacheFilePath() / "in-the-way");
    Run(*item);
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("could not store")));
    EXPECT_TRUE(item->HasError());
    EXPECT_FALSE(item->IsSuccess());
    // The server answered in full, but data that could not be kept counts as a failed fetch all
    // the same.
    EXPECT_TRUE(item->GetFailed());
    // An ETag without data behind it would let a later check call an empty record up to date.
    EXPECT_FALSE(item->Record()->mETag.has_value());
}

TEST_F(CacheRequestTest, ATransferOutlivesItsComponentAndACleaningThatDroppedItsRecord) {
    auto& cache = MakeCache();
    const std::string url = nginx.Url("/catalogue.xml");
    auto item = cache.Download(url, "");
    item->Process();
    cache.CleanAndSave();  // the record has no data yet, so the cleaning drops it
    // The transfer now has neither its record in the cache nor its component; only `item` still
    // holds it.
    Engine::DestroyNow(ObjectAt("Caches"));
    bool finished = false;
    // Detach leaves the handler on the delegate without a subscription to hold, so `finished` must
    // outlive the request.
    item->onFinishedDelegate.Subscribe([&](DownloadCacheItem&) { finished = true; }).Detach();
    ASSERT_TRUE(RunUntil([&] { return finished; }));
    EXPECT_FALSE(item->HasError());
    // On finishing, the request has put its record back into the index on disk, although the
    // component is gone.
    EXPECT_THAT(Engine::ReadFile(CacheFolder() / "Cache.xml"), HasSubstr(url));

    // The item is released first, so the new cache can know the record only from the index.
    item.reset();
    auto& reopened = MakeCache();
    EXPECT_TRUE(reopened.HasStoredData(url, ""));
}

TEST_F(CacheRequestTest, AnAbandonedRequestCallsNobodyAndLeavesNothingBehind) {
    // Large enough that the transfer should still be under way after the two frames it is given
    // below.
    Serve("large.bin", std::string(8 * MiB, 'l'));
    {
        auto& cache = MakeCache();
        auto item = cache.Download(nginx.Url("/large.bin"), "");
        bool called = false;
        item->onFinishedDelegate.Subscribe([&](DownloadCacheItem&) { called = true; }).Detach();
        item->Process();
        RunFrames(2);
        // Dropping the only reference abandons the request. The frames that follow give a late
        // callback the chance to show itself.
        item.reset();
        RunFrames(5);
        EXPECT_FALSE(called);
        Engine::DestroyNow(ObjectAt("Caches"));
        RunFrames();
    }
    folder.Write("data/Products/partial/large.dat.7", "from a run that was killed");
    auto& cache = MakeCache();
    // The cut transfer must not have left a record that claims to hold data.
    EXPECT_FALSE(cache.HasStoredData(nginx.Url("/large.bin"), ""));
    // The new cache has no transfer of its own yet, so whatever lies in the partial folder is left
    // over, and the folder goes as a whole.
    EXPECT_FALSE(fs::exists(CacheFolder() / "partial"));
}

}  // namespace
}  // namespace VornTools::WebTools
