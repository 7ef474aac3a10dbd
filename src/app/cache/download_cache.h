#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cache/cache_exchange.h"
#include "app/cache/cache_index.h"
#include "engine/core/event.h"
#include "engine/io/http_client.h"

namespace VornTools::WebTools {

/// The name that a downloaded file is copied under: the address's last segment as it stands, not decoded. Nothing
/// for a name that could lead elsewhere: empty, ".", "..", or holding a backslash or a NUL.
std::optional<std::string> FileNameOfUrl(std::string_view url);

/// The download cache's record of one (address, tag) pair. An empty tag and a missing one are different keys.
class DownloadItemCacheInfoXml : public CacheRecord {
public:
    std::optional<std::string> mUrl;
    std::optional<std::string> mTag;
    Engine::DateTime LastModifiedUtc;  ///< Of the answer stored last; zero when none was, or it had none.
    std::optional<std::string> mETag;  ///< Of the answer stored last; missing before any, "" when it had none.

    bool ValidETag() const { return mETag && !mETag->empty() && *mETag != "-1" && *mETag != "0"; }
    bool CompareWith(const std::optional<std::string>& url, const std::optional<std::string>& tag) const {
        return mUrl == url && mTag == tag;
    }

    static std::string KeyOf(const std::optional<std::string>& url, const std::optional<std::string>& tag);
    std::string Key() const override { return KeyOf(mUrl, mTag); }
    std::string Group() const override { return mTag ? ":" + *mTag : "-"; }

    /// How the index file is written and read.
    static const CacheIndexFormat& Format();

protected:
    std::string NameSeed() const override { return mUrl.value_or("") + "_" + mTag.value_or(""); }
    std::string TraceName() const override { return mUrl.value_or(""); }
};

/// One HTTP exchange of the download cache, HEAD or GET. Destroying it abandons the exchange, and its callbacks
/// do not run afterwards.
class DownloadItemWeb : public CacheExchange {
public:
    explicit DownloadItemWeb(std::string url, std::string user = {}, std::string password = {});

    /// A GET whose successful body is written to `bodyFile` rather than kept in memory.
    void Process(Engine::HttpMethod method = Engine::HttpMethod::Get,
                 std::optional<std::filesystem::path> bodyFile = {});

    Engine::HttpEnd RequestState() const { return Response().end; }
    bool ValidSize() const { return ContentSize != 0 && ContentSize != -1; }
    bool ValidETag() const { return !ETag.empty() && ETag != "-1" && ETag != "0"; }

    std::string mUri;
    std::string ETag;
    std::int64_t ContentSize = -1;
    Engine::DateTime LastModified;

    Engine::Event<DownloadItemWeb&> onFinished;
};

class DownloadCacheFactory;

/// One request to the download cache. With a stored copy it asks the server for the headers first and fetches
/// only when the copy is stale; a copy stands in for a GET that failed. Made by DownloadCacheFactory::Download
/// and owned by the caller: destroying it abandons the request, and its callbacks then no longer run.
class DownloadCacheItem {
public:
    DownloadCacheItem(std::shared_ptr<CacheIndex> index, std::shared_ptr<DownloadItemCacheInfoXml> record,
                      std::string url, std::string tag, std::string user, std::string password);

    /// Starts, or starts again. The result comes through onFinishedDelegate at a later frame.
    void Process();

    const std::string& Url() const { return mUrl; }
    bool IsDone() const { return mDone; }
    float Progress() const;
    bool HasError() const;
    std::string ErrorMessage() const;
    bool HasCache() const { return mCacheInfo->IsCacheExits(); }
    bool IsFromCache() const;
    int StatusCode() const;
    bool IsSuccess() const;
    Engine::HttpEnd RequestState() const;
    /// The fresh answer's bytes when the GET succeeded, else the stored copy's, else none.
    std::shared_ptr<const std::string> Data();
    std::string DataAsText();
    std::shared_ptr<const Engine::Picture> DataAsTexture();
    bool CheckCacheValidityResult() const { return mCheckCacheValidityResult; }
    /// Whether the server answered the check of validity at all, whatever its status: without an answer, as
    /// offline, nothing is known of the file, and ServerFileSize is no measure of it.
    bool CheckAnswered() const { return mCheckAnswered; }
    std::int64_t ServerFileSize() const { return mServerFileSize; }
    std::int64_t DowloadedBytes() const { return mDownloaded; }

    /// A GET ran and did not bring new data, stored copy or not: what an update must count as a failure.
    bool GetFailed() const { return getRan && !getStored; }

    const std::shared_ptr<DownloadItemCacheInfoXml>& Record() const { return mCacheInfo; }

    std::string mUser;
    std::string mPassword;
    bool onlyCheckCacheValidity = false;
    Engine::Event<std::int64_t, std::int64_t> onProgressChangedDelegate;
    Engine::Event<DownloadCacheItem&> onFinishedDelegate;

private:
    void ValidationFlow();
    void HeadFlow();
    void GetFlow();
    void Finish();
    void LogFailedGet(const DownloadItemWeb& answer) const;
    /// Whether the headers agree with the record, tracing each mismatch: every one of them when checking validity
    /// alone, else the first, which is enough to fetch.
    bool Matches(const DownloadItemWeb& head, bool traceEveryMismatch);

    std::shared_ptr<CacheIndex> index;
    std::shared_ptr<DownloadItemCacheInfoXml> mCacheInfo;
    std::string mUrl;
    std::string mTag;
    std::unique_ptr<DownloadItemWeb> head;
    std::unique_ptr<DownloadItemWeb> mDlWeb;
    std::filesystem::path partialFile;
    std::string storeFailure;  ///< What a person is told when a fetched answer could not be put into the cache.
    std::int64_t mDownloaded = 0;
    std::int64_t mServerFileSize = 0;
    bool mCheckCacheValidityResult = false;
    bool mCheckAnswered = false;
    bool mDone = false;
    bool getRan = false;
    bool getStored = false;
};

/// The persistent cache of HTTP resources, keyed by address and tag, under the persistent data folder. Several
/// may stand in a scene; each needs a folder of its own, since its cleaning deletes every file there that its
/// index does not name.
class DownloadCacheFactory : public CacheFactoryBase {
public:
    static void Describe(Engine::TypeBuilder<DownloadCacheFactory>& type);

    /// Finds or makes the record at once; nothing is sent until Process.
    std::unique_ptr<DownloadCacheItem> Download(const std::string& url, const std::string& tag,
                                                const std::string& user = {}, const std::string& password = {});

    bool HasCacheEntry(const std::string& url, const std::string& tag);
    bool DeleteCacheEntry(const std::string& url, const std::string& tag);
    /// Refreshes the record's access time when it holds stored data, since packs are opened by path.
    std::string GetCacheEntryFilePath(const std::string& url, const std::string& tag);
    std::shared_ptr<const std::string> GetCacheEntryData(const std::string& url, const std::string& tag);
    std::string GetCacheEntryDataAsText(const std::string& url, const std::string& tag);
    std::shared_ptr<const Engine::Picture> GetCacheEntryDataAsTexture(const std::string& url, const std::string& tag);
    /// The record of the pair when it holds stored data, not only a size check's empty record.
    bool HasStoredData(const std::string& url, const std::string& tag);

    bool HasCacheEntriesForTag(const std::string& tag);
    std::int64_t CacheEntriesSizeForTag(const std::string& tag);
    /// Removes every record of the tag whose address is not in `exceptionUrlList`, with its file.
    bool DeleteCacheEntriesForTag(const std::string& tag, const std::vector<std::string>* exceptionUrlList);
    std::vector<std::string> GetTagsList();

    std::int64_t TotalCacheSize();

protected:
    const CacheIndexFormat& Format() const override { return DownloadItemCacheInfoXml::Format(); }

private:
    std::shared_ptr<DownloadItemCacheInfoXml> GetCacheEntry(const std::string& url, const std::string& tag);
    std::shared_ptr<DownloadItemCacheInfoXml> FindCacheEntry(const std::string& url, const std::string& tag);
    std::vector<std::shared_ptr<DownloadItemCacheInfoXml>> WithTag(const std::string& tag);
};

}  // namespace VornTools::WebTools
