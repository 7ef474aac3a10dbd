/*
 * Keeps downloaded web resources in files and decides for each request whether the stored copy
 * still serves or a new one must be fetched. The factory finds or makes a record for an address
 * and tag and hands it, shared with the index, to a request. The request sends a HEAD when data
 * exists, compares the answer with the record, and falls through to a GET when they differ or the
 * HEAD fails. A GET writes to a partial file that is moved into the record, after which the record
 * takes the answer's validators and the index is saved. Results arrive through callbacks, so a
 * request's outcome means something only once it is done.
 */
#include "app/cache/download_cache.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/text/numbers.h"
#include "engine/text/url.h"
#include "engine/text/xml.h"
#include "foundation/security/cryptography_tools.h"
#include "foundation/xml/xml_tools.h"

namespace VornTools::WebTools {
namespace {

constexpr std::string_view kSixAts = "@@@@@@";

/// The index file's form of a record: texts as they stand in the attributes.
struct StoredDownloadRecord {
    // These stay optional because an empty tag and a missing one give different keys: a record
    // must come back from the index file under the key it had before.
    std::optional<std::string> url, tag, lastModifiedUtc, lastAccessTimeUtc, creationTimeUtc, eTag;
    std::int64_t fileSize = 0;
    std::optional<std::string> filePath, cacheFolder;

    // The quoted names belong to the index format and are given apart from the members, as with
    // "ETag" for eTag. Changing one changes what existing index files are read with.
    static void Describe(Engine::TypeBuilder<StoredDownloadRecord>& type) {
        type.Field("url", &StoredDownloadRecord::url)
            .Marked("xml", "attribute")
            .Field("tag", &StoredDownloadRecord::tag)
            .Marked("xml", "attribute")
            .Field("lastModifiedUtc", &StoredDownloadRecord::lastModifiedUtc)
            .Marked("xml", "attribute")
            .Field("lastAccessTimeUtc", &StoredDownloadRecord::lastAccessTimeUtc)
            .Marked("xml", "attribute")
            .Field("creationTimeUtc", &StoredDownloadRecord::creationTimeUtc)
            .Marked("xml", "attribute")
            .Field("ETag", &StoredDownloadRecord::eTag)
            .Marked("xml", "attribute")
            .Field("fileSize", &StoredDownloadRecord::fileSize)
            .Marked("xml", "attribute")
            .Field("filePath", &StoredDownloadRecord::filePath)
            .Marked("xml", "attribute")
            .Field("cacheFolder", &StoredDownloadRecord::cacheFolder)
            .Marked("xml", "attribute");
    }
};

struct DownloadItemCacheInfoXmlList {
    std::vector<StoredDownloadRecord> items;

    static void Describe(Engine::TypeBuilder<DownloadItemCacheInfoXmlList>& type) {
        type.TypeMarked("xmlRoot", "DownloadItemCacheInfoXmlList")
            .Field("items", &DownloadItemCacheInfoXmlList::items)
            .Marked("xml", "unwrapped")
            .Marked("xmlName", "CacheList");
    }
};

// Copies each record into its stored form. The cast is unchecked and relies on this cache's index
// holding no other kind of record: ReadIndex and GetCacheEntry both make DownloadItemCacheInfoXml.
// A new field has to be added here, in ReadIndex and in StoredDownloadRecord, or it is lost at the
// next start.
void WriteIndex(const std::vector<std::shared_ptr<CacheRecord>>& records, const std::filesystem::path& file) {
    DownloadItemCacheInfoXmlList stored;
    stored.items.reserve(records.size());
    for (const auto& base : records) {
        const auto& record = static_cast<const DownloadItemCacheInfoXml&>(*base);
        stored.items.push_back({.url = record.mUrl,
                                .tag = record.mTag,
                                .lastModifiedUtc = record.LastModifiedUtc.FormatIso(),
                                .lastAccessTimeUtc = record.LastAccessTimeUtc.FormatIso(),
                                .creationTimeUtc = record.CreationTimeUtc.FormatIso(),
                                .eTag = record.mETag,
                                .fileSize = record.mFileSize,
                                .filePath = record.mFilePath,
                                .cacheFolder = record.mCacheFolder});
    }
    VornTools::XmlTools::Serialize(stored, file);
}

// Rebuilds the records field by field, the reverse of WriteIndex. A date that cannot be parsed
// throws out of the whole read, while empty date text is merely no date.
std::vector<std::shared_ptr<CacheRecord>> ReadIndex(std::string_view text, std::string_view source, bool&) {
    // An index that cannot be read is logged by the one XML reader, and the cache starts empty.
    const auto stored = VornTools::XmlTools::DeserializeString<DownloadItemCacheInfoXmlList>(text, source);
    if (!stored) return {};
    std::vector<std::shared_ptr<CacheRecord>> records;
    records.reserve(stored->items.size());
    for (const StoredDownloadRecord& item : stored->items) {
        auto record = std::make_shared<DownloadItemCacheInfoXml>();
        record->mUrl = item.url;
        record->mTag = item.tag;
        record->LastModifiedUtc = ReadIndexDate(item.lastModifiedUtc, source);
        record->LastAccessTimeUtc = ReadIndexDate(item.lastAccessTimeUtc, source);
        record->CreationTimeUtc = ReadIndexDate(item.creationTimeUtc, source);
        record->mETag = item.eTag;
        record->mFileSize = item.fileSize;
        record->mFilePath = item.filePath;
        record->mCacheFolder = item.cacheFolder;
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace

std::optional<std::string> FileNameOfUrl(std::string_view url) {
    const std::string_view name = url.substr(url.rfind('/') + 1);
    if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(name);
}

// ----------------------------------------------------------------------------------------------------------------
// Record

std::string DownloadItemCacheInfoXml::KeyOf(const std::optional<std::string>& url,
                                            const std::optional<std::string>& tag) {
    // A length prefix keeps "a" + "b/c" apart from "a/b" + "c"; a dash marks a missing text.
    const auto part = [](const std::optional<std::string>& text) {
        return text ? fmt::format("{}:{}", text->size(), *text) : std::string("-");
    };
    // Address "a/b" with tag "c" gives "3:a/b1:c", while "a" with "b/c" gives "1:a3:b/c". An empty
    // tag ends the key with "0:", a missing one with "-".
    return part(url) + part(tag);
}

// The pair of functions is built on the first call and shared from then on, so the returned
// reference stays valid for callers that keep it.
const CacheIndexFormat& DownloadItemCacheInfoXml::Format() {
    static const CacheIndexFormat format{WriteIndex, ReadIndex};
    return format;
}

// ----------------------------------------------------------------------------------------------------------------
// Transfer

DownloadItemWeb::DownloadItemWeb(std::string url, std::string user, std::string password)
    : CacheExchange(std::move(user), std::move(password)), mUri(std::move(url)) {}

// Clears the previous answer's headers before sending, so that a failed exchange leaves no ETag,
// no date and a size of -1 rather than old values. Any method other than HEAD is sent as a GET.
void DownloadItemWeb::Process(Engine::HttpMethod method, std::optional<std::filesystem::path> bodyFile) {
    Engine::HttpRequest request = method == Engine::HttpMethod::Head ? Engine::HttpHead(mUri) : Engine::HttpGet(mUri);
    request.bodyFile = std::move(bodyFile);
    ETag.clear();
    ContentSize = -1;
    LastModified = {};
    Send(std::move(request), [this] {
        const Engine::HttpResponse& response = Response();
        if (response.Succeeded()) {
            ETag = std::string(response.Header("ETag").value_or(""));
            const auto length =
                Engine::ParseInt64(response.Header("content-length").value_or(""), Engine::Culture::Invariant());
            // A length that is absent or no number becomes 0, which ValidSize rejects just like
            // -1, so an unknown size never counts as a mismatch.
            ContentSize = length.value_or(0);
            const auto modified = response.Header("Last-Modified");
            const auto date = modified ? Engine::DateTime::ParseHttp(*modified) : std::nullopt;
            // Converted to UTC because Matches compares it directly with the record's UTC date. A
            // header that is missing or unreadable gives the same zero date.
            LastModified = date ? date->ToUtc() : Engine::DateTime();
        }
        // Raised after failures too, so subscribers have to ask IsSuccess before they use the
        // headers.
        onFinished.Raise(*this);
    });
}

// ----------------------------------------------------------------------------------------------------------------
// Request

DownloadCacheItem::DownloadCacheItem(std::shared_ptr<CacheIndex> index,
                                     std::shared_ptr<DownloadItemCacheInfoXml> record, std::string url, std::string tag,
                                     std::string user, std::string password)
    : mUser(std::move(user)),
      mPassword(std::move(password)),
      index(std::move(index)),
      mCacheInfo(std::move(record)),
      mUrl(std::move(url)),
      mTag(std::move(tag)) {}

// Drops both exchanges of an earlier run, which silences their callbacks, and clears the flags
// that the result methods read. The check of validity is chosen first, so a request with that flag
// set never starts a GET. Otherwise existing data leads to a HEAD, and missing data straight to a
// GET.
void DownloadCacheItem::Process() {
    mDone = false;
    mCheckAnswered = false;
    mDlWeb.reset();
    head.reset();
    getRan = false;
    getStored = false;
    if (onlyCheckCacheValidity) {
        ValidationFlow();
    } else if (mCacheInfo->IsCacheExits()) {
        HeadFlow();
    } else {
        GetFlow();
    }
}

bool DownloadCacheItem::Matches(const DownloadItemWeb& answer, bool traceEveryMismatch) {
    // Noted before any return, since Progress and ServerFileSize need the server's size even when
    // the copy turns out to be stale.
    if (answer.ValidSize()) mServerFileSize = answer.ContentSize;
    const DownloadItemCacheInfoXml& record = *mCacheInfo;
    bool matches = true;
    // ETags are compared only when both sides have a usable one; a server that sends none leaves
    // the decision to size and date. The sizes below follow the same rule: a stored 500 against an
    // answer of 700 is a mismatch, against an answer of 0 it is not.
    if (answer.ValidETag() && record.ValidETag() && answer.ETag != *record.mETag) {
        Engine::Log::Info("Cache info not match");
        Engine::Log::Info("dlWebInfo ETag : {}", answer.ETag);
        Engine::Log::Info("mCacheInfo ETag : {}", *record.mETag);
        if (!traceEveryMismatch) return false;
        matches = false;
    }
    if (answer.ValidSize() && record.ValidSize() && answer.ContentSize != record.mFileSize) {
        Engine::Log::Info("Cache info not match");
        Engine::Log::Info("dlWebInfo ContentSize : {}", answer.ContentSize);
        Engine::Log::Info("mCacheInfo ContentSize : {}", record.mFileSize);
        if (!traceEveryMismatch) return false;
        matches = false;
    }
    // Unlike the other two, the date is compared even when one side lacks it. Two missing dates
    // are equal, but a date on just one side makes the copy stale.
    if (answer.LastModified != record.LastModifiedUtc) {
        Engine::Log::Info("Cache info not match");
        Engine::Log::Info("dlWebInfo LastModified : {}", answer.LastModified.FormatIso());
        Engine::Log::Info("mCacheInfo LastModified : {}", record.LastModifiedUtc.FormatIso());
        matches = false;
    }
    return matches;
}

void DownloadCacheItem::ValidationFlow() {
    Engine::Log::Info("Start Process Check Cache Validity for : {}", mUrl);
    head = std::make_unique<DownloadItemWeb>(mUrl, mUser, mPassword);
    head->onFinished
        .Subscribe([this](DownloadItemWeb& answer) {
            // Matches still runs when no copy exists, because it is what records the server's
            // size. The result then stays false whatever the headers say.
            bool good = mCacheInfo->IsCacheExits();
            // An unreachable server and a stale copy both end with a false result; this flag is
            // what lets a caller tell them apart.
            mCheckAnswered = answer.Answered();
            Engine::Log::Info("Process Info finished for : {}", mUrl);
            if (!answer.IsSuccess()) {
                Engine::Log::Info("Process Info HasError : {}", answer.StatusCode());
                good = false;
            } else if (!Matches(answer, true)) {
                good = false;
            }
            mCheckCacheValidityResult = good;
            mDone = true;
            Engine::Log::Info("{} Cache Validity done, {} good for {}", kSixAts, good ? "STILL" : "NOT", mUrl);
            onFinishedDelegate.Raise(*this);
        })
        .Detach();
    head->Process(Engine::HttpMethod::Head);
}

void DownloadCacheItem::HeadFlow() {
    Engine::Log::Info("Start Process Info for : {}", mUrl);
    head = std::make_unique<DownloadItemWeb>(mUrl, mUser, mPassword);
    head->onFinished
        .Subscribe([this](DownloadItemWeb& answer) {
            Engine::Log::Info("Process Info finished for : {}", mUrl);
            if (!answer.IsSuccess()) {
                Engine::Log::Info("Process Info HasError : {}", answer.StatusCode());
                // Any failed HEAD, be it an error status or no connection, is followed by a GET,
                // which then decides the outcome. The head exchange is not reset here, as its own
                // callback is still running and `answer` refers to it.
                GetFlow();
                return;
            }
            if (!Matches(answer, false)) {
                GetFlow();
                return;
            }
            mDone = true;
            Engine::Log::Info("{} Cache is still good for {}", kSixAts, mUrl);
            // Nothing was transferred, but setting the count to the full size lets Progress report
            // 1 when that size is known.
            mDownloaded = mServerFileSize;
            onFinishedDelegate.Raise(*this);
        })
        .Detach();
    head->Process(Engine::HttpMethod::Head);
}

void DownloadCacheItem::LogFailedGet(const DownloadItemWeb& answer) const {
    // A transfer that broke, or an answer that could not be kept, is an error; a server that cannot be reached, or
    // that answers with an error status, is what its caller reports, and a stored copy may well stand in.
    using Engine::HttpEnd;
    const HttpEnd end = answer.RequestState();
    // An exchange that was answered, could not reach the server, timed out while connecting or was
    // aborted does not count as broken. A broken one is logged as an error only if there is no
    // stored copy either.
    const bool broke = !answer.Answered() && end != HttpEnd::Unreachable && end != HttpEnd::ConnectTimedOut &&
                       end != HttpEnd::Aborted;
    const std::string url = Engine::UrlWithoutSecrets(mUrl);
    if (broke && !mCacheInfo->IsCacheExits()) {
        Engine::Log::Error("The download of {} failed: {}", url, answer.ErrorMessage());
    } else {
        Engine::Log::Warning("The download of {} failed{}: {}", url,
                             mCacheInfo->IsCacheExits() ? ", so the stored copy stands in" : "", answer.ErrorMessage());
    }
}

void DownloadCacheItem::GetFlow() {
    // Shared by all requests, so two running GETs for the same record write to different partial
    // files: the same digest followed by ".1" and ".2", for instance.
    static std::atomic<std::uint64_t> serial = 0;
    Engine::Log::Info("Start Process Web for : {}", mUrl);
    getRan = true;
    storeFailure.clear();
    // The record gets its file name only once its data is there, so that an index saved meanwhile, or left by a
    // run that was killed in the middle of the transfer, never names a file that does not exist.
    partialFile = index->PartialFolder() /
                  fmt::format("{}.{}", CrytographyTools::GetMd5HashString(mCacheInfo->Key()), ++serial);
    mDlWeb = std::make_unique<DownloadItemWeb>(mUrl, mUser, mPassword);
    mDlWeb->onProgressChanged
        .Subscribe([this](std::int64_t received, std::int64_t expected) {
            mDownloaded = received;
            onProgressChangedDelegate.Raise(received, expected);
        })
        .Detach();
    mDlWeb->onFinished
        .Subscribe([this](DownloadItemWeb& answer) {
            mDone = true;
            mDownloaded = mServerFileSize;
            if (answer.IsSuccess()) {
                // The data goes into place first; the record takes the answer's validators only once it is there.
                index->Restore(mCacheInfo);
                // When the move fails, storeFailure holds the text for ErrorMessage, the record
                // keeps its earlier validators and getStored stays false, so the request counts as
                // a failed GET.
                if (mCacheInfo->StoreFile(partialFile, &storeFailure)) {
                    mCacheInfo->mETag = answer.ETag;
                    mCacheInfo->LastModifiedUtc = answer.LastModified;
                    getStored = true;
                    // Saved after the validators are set, so that the index on disk does not pair
                    // the new file with the old ETag and date.
                    index->Save();
                }
            } else {
                LogFailedGet(answer);
            }
            // Clears away what a failed transfer or move left behind; after a successful move
            // there is nothing to delete. The error code overload keeps a failed removal from
            // throwing inside the callback.
            std::error_code ignored;
            std::filesystem::remove(partialFile, ignored);
            onFinishedDelegate.Raise(*this);
        })
        .Detach();
    mDlWeb->Process(Engine::HttpMethod::Get, partialFile);
}

float DownloadCacheItem::Progress() const {
    // Divides as double and narrows afterwards: 250 of 1000 bytes gives 0.25. An unknown size
    // gives 0 instead of a division by zero.
    return mServerFileSize > 0 ? static_cast<float>(static_cast<double>(mDownloaded) / mServerFileSize) : 0.0f;
}

// A stored copy outweighs a failed GET: then this is false, IsFromCache is true and GetFailed is
// true. With no data it also holds before the request has finished, so ask IsDone first.
bool DownloadCacheItem::HasError() const {
    return !HasCache() && (!getRan || !getStored);
}

std::string DownloadCacheItem::ErrorMessage() const {
    if (!getRan || !mDlWeb) return "Cache Does not Exist";
    // Here the transfer itself succeeded, so the exchange has no error to tell and the reason
    // comes from the move into the cache.
    if (mDlWeb->IsSuccess() && !getStored) return storeFailure.empty() ? "The answer could not be stored." : storeFailure;
    return mDlWeb->ErrorMessage();
}

bool DownloadCacheItem::IsFromCache() const {
    return HasCache() && (!getRan || !getStored);
}

// Describes the GET alone. When a HEAD confirmed the stored copy, or only validity was checked,
// the value is -1.
int DownloadCacheItem::StatusCode() const {
    return getRan && mDlWeb ? mDlWeb->StatusCode() : -1;
}

bool DownloadCacheItem::IsSuccess() const {
    return getStored || HasCache();
}

// Reports Answered also when no GET ran or it is still under way, so this value does not show that
// a request has finished.
Engine::HttpEnd DownloadCacheItem::RequestState() const {
    return getRan && mDlWeb && mDlWeb->IsDone() ? mDlWeb->RequestState() : Engine::HttpEnd::Answered;
}

// Fresh and stored bytes come from the same record, since a successful GET has already replaced
// its data. While a GET is running, an older copy is what this returns.
std::shared_ptr<const std::string> DownloadCacheItem::Data() {
    return getStored || HasCache() ? mCacheInfo->Data() : nullptr;
}

std::string DownloadCacheItem::DataAsText() {
    return getStored || HasCache() ? mCacheInfo->DataAsText() : "";
}

std::shared_ptr<const Engine::Picture> DownloadCacheItem::DataAsTexture() {
    return getStored || HasCache() ? mCacheInfo->DataAsTexture() : nullptr;
}

// ----------------------------------------------------------------------------------------------------------------
// Factory

void DownloadCacheFactory::Describe(Engine::TypeBuilder<DownloadCacheFactory>& type) {
    type.Base<CacheFactoryBase>();
}

std::shared_ptr<DownloadItemCacheInfoXml> DownloadCacheFactory::FindCacheEntry(const std::string& url,
                                                                               const std::string& tag) {
    Init();
    Engine::Log::Info("Searching Cache Entry for Url : {} ### {}", url, tag);
    auto found =
        std::static_pointer_cast<DownloadItemCacheInfoXml>(Index().Find(DownloadItemCacheInfoXml::KeyOf(url, tag)));
    if (!found) Engine::Log::Info("Cache Entry not found for Url : {} ### {}", url, tag);
    return found;
}

// A new record has no file name and size 0 until a GET stores data. Adding it to the index at once
// makes later requests for the same pair share it.
std::shared_ptr<DownloadItemCacheInfoXml> DownloadCacheFactory::GetCacheEntry(const std::string& url,
                                                                              const std::string& tag) {
    if (auto found = FindCacheEntry(url, tag)) return found;
    auto made = std::make_shared<DownloadItemCacheInfoXml>();
    made->mUrl = url;
    made->mTag = tag;
    made->mCacheFolder = cacheFolderSource;
    Index().Add(made);
    return made;
}

std::unique_ptr<DownloadCacheItem> DownloadCacheFactory::Download(const std::string& url, const std::string& tag,
                                                                  const std::string& user,
                                                                  const std::string& password) {
    auto record = GetCacheEntry(url, tag);
    return std::make_unique<DownloadCacheItem>(cacheData, std::move(record), url, tag, user, password);
}

bool DownloadCacheFactory::HasCacheEntry(const std::string& url, const std::string& tag) {
    return FindCacheEntry(url, tag) != nullptr;
}

bool DownloadCacheFactory::HasStoredData(const std::string& url, const std::string& tag) {
    Init();
    // Searches the index directly rather than through FindCacheEntry, so asking leaves no search
    // lines in the log.
    const auto found = Index().Find(DownloadItemCacheInfoXml::KeyOf(url, tag));
    return found && found->HoldsData();
}

bool DownloadCacheFactory::DeleteCacheEntry(const std::string& url, const std::string& tag) {
    const auto found = FindCacheEntry(url, tag);
    if (!found) return false;
    // The shared pointer keeps the record alive after it leaves the index, so its file can still
    // be deleted. Saving comes last and writes the index without it. The return value tells that a
    // record existed, not that it had data.
    Index().Remove(found);
    found->DeleteCacheFile();
    Index().Save();
    return true;
}

std::string DownloadCacheFactory::GetCacheEntryFilePath(const std::string& url, const std::string& tag) {
    const auto found = FindCacheEntry(url, tag);
    if (!found) return "";
    // The access time is left alone for a record without data. The path is still returned, and
    // GetCacheFilePath assigns a name if there is none, so a non-empty result does not prove that
    // the file exists.
    if (found->HoldsData()) found->LastAccessTimeUtc = Engine::DateTime::NowUtc();
    return found->GetCacheFilePath().string();
}

std::shared_ptr<const std::string> DownloadCacheFactory::GetCacheEntryData(const std::string& url,
                                                                           const std::string& tag) {
    const auto found = FindCacheEntry(url, tag);
    return found ? found->Data() : nullptr;
}

std::string DownloadCacheFactory::GetCacheEntryDataAsText(const std::string& url, const std::string& tag) {
    const auto found = FindCacheEntry(url, tag);
    return found ? found->DataAsText() : "";
}

std::shared_ptr<const Engine::Picture> DownloadCacheFactory::GetCacheEntryDataAsTexture(const std::string& url,
                                                                                        const std::string& tag) {
    const auto found = FindCacheEntry(url, tag);
    return found ? found->DataAsTexture() : nullptr;
}

std::vector<std::shared_ptr<DownloadItemCacheInfoXml>> DownloadCacheFactory::WithTag(const std::string& tag) {
    Init();
    Engine::Log::Info("Searching Cache Entries for Tag : {}", tag);
    std::vector<std::shared_ptr<DownloadItemCacheInfoXml>> found;
    // The colon matches Group(): tag "maps" is group ":maps" and an empty tag is ":", whereas
    // records without a tag are in "-" and are not found here.
    for (const auto& record : Index().InGroup(":" + tag)) {
        found.push_back(std::static_pointer_cast<DownloadItemCacheInfoXml>(record));
    }
    if (found.empty()) Engine::Log::Info("Cache Entries not found for Tag : {}", tag);
    return found;
}

bool DownloadCacheFactory::HasCacheEntriesForTag(const std::string& tag) {
    return !WithTag(tag).empty();
}

std::int64_t DownloadCacheFactory::CacheEntriesSizeForTag(const std::string& tag) {
    std::int64_t total = 0;
    for (const auto& record : WithTag(tag)) {
        // Sizes 0 and -1 mark records without data. Records of 500, -1 and 200 bytes add up to
        // 700, not 699.
        if (record->ValidSize()) total += record->mFileSize;
    }
    return total;
}

bool DownloadCacheFactory::DeleteCacheEntriesForTag(const std::string& tag,
                                                    const std::vector<std::string>* exceptionUrlList) {
    // WithTag returns a list of its own, so removing records from the index does not disturb this
    // loop.
    const auto records = WithTag(tag);
    if (records.empty()) return false;
    for (const auto& record : records) {
        // Without a list nothing is kept, and a record without an address is always removed.
        const bool kept = exceptionUrlList && record->mUrl &&
                          std::ranges::find(*exceptionUrlList, *record->mUrl) != exceptionUrlList->end();
        if (kept) continue;
        Index().Remove(record);
        record->DeleteCacheFile();
    }
    Index().Save();
    // True means that the tag had records, even if the list of exceptions kept every one of them.
    return true;
}

std::vector<std::string> DownloadCacheFactory::GetTagsList() {
    Init();
    std::vector<std::string> tags;
    std::unordered_set<std::string> seen;
    for (const auto& record : Index().Items()) {
        const auto& tag = static_cast<const DownloadItemCacheInfoXml&>(*record).mTag;
        // insert reports whether the tag is new, so each tag appears once, in the order the index
        // first yields it. Missing tags are left out, but an empty one is listed.
        if (tag && seen.insert(*tag).second) tags.push_back(*tag);
    }
    return tags;
}

std::int64_t DownloadCacheFactory::TotalCacheSize() {
    Init();
    return Index().TotalCacheSize();
}

ENGINE_REGISTER(DownloadCacheFactory);

}  // namespace VornTools::WebTools
