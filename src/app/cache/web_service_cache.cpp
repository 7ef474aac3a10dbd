#include "app/cache/web_service_cache.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/text/url.h"
#include "engine/text/xml.h"
#include "foundation/xml/xml_tools.h"
#include "foundation/security/cryptography_tools.h"

namespace VornTools::WebServiceTools {
namespace {

constexpr std::string_view kTypeName = "VornTools.WebServiceTools.WebServiceItemUrl";

std::string Digest(std::string_view value) {
    return CrytographyTools::GetHashString(HashAlgorithm::SHA256, value);
}

bool IsDigest(std::string_view text) {
    return text.size() == 64 &&
           std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

struct StoredField {
    std::optional<std::string> fieldName, fieldValue;

    static void Describe(Engine::TypeBuilder<StoredField>& type) {
        type.Field("fieldName", &StoredField::fieldName)
            .Marked("xml", "attribute")
            .Field("fieldValue", &StoredField::fieldValue)
            .Marked("xml", "attribute");
    }
};

struct StoredRequest {
    std::optional<std::string> url;
    std::vector<StoredField> parameters;

    static void Describe(Engine::TypeBuilder<StoredRequest>& type) {
        type.Field("url", &StoredRequest::url)
            .Marked("xml", "attribute")
            .Field("parameters", &StoredRequest::parameters)
            .Marked("xml", "unwrapped");
    }
};

struct StoredServiceRecord {
    std::optional<std::string> lastAccessTimeUtc, creationTimeUtc;
    std::int64_t fileSize = 0;
    std::optional<std::string> filePath, cacheFolder;
    StoredRequest webServiceUrl;

    static void Describe(Engine::TypeBuilder<StoredServiceRecord>& type) {
        type.Field("lastAccessTimeUtc", &StoredServiceRecord::lastAccessTimeUtc)
            .Marked("xml", "attribute")
            .Field("creationTimeUtc", &StoredServiceRecord::creationTimeUtc)
            .Marked("xml", "attribute")
            .Field("fileSize", &StoredServiceRecord::fileSize)
            .Marked("xml", "attribute")
            .Field("filePath", &StoredServiceRecord::filePath)
            .Marked("xml", "attribute")
            .Field("cacheFolder", &StoredServiceRecord::cacheFolder)
            .Marked("xml", "attribute")
            .Field("webServiceUrl", &StoredServiceRecord::webServiceUrl);
    }
};

struct WebServiceItemCacheInfoXmlList {
    std::vector<StoredServiceRecord> items;

    static void Describe(Engine::TypeBuilder<WebServiceItemCacheInfoXmlList>& type) {
        type.TypeMarked("xmlRoot", "WebServiceItemCacheInfoXmlList")
            .Field("items", &WebServiceItemCacheInfoXmlList::items)
            .Marked("xml", "unwrapped")
            .Marked("xmlName", "CacheList");
    }
};

void WriteIndex(const std::vector<std::shared_ptr<WebTools::CacheRecord>>& records, const std::filesystem::path& file) {
    WebServiceItemCacheInfoXmlList stored;
    for (const auto& base : records) {
        const auto& record = static_cast<const WebServiceItemCacheInfoXml&>(*base);
        StoredServiceRecord item{.lastAccessTimeUtc = record.LastAccessTimeUtc.FormatIso(),
                                 .creationTimeUtc = record.CreationTimeUtc.FormatIso(),
                                 .fileSize = record.mFileSize,
                                 .filePath = record.mFilePath,
                                 .cacheFolder = record.mCacheFolder,
                                 .webServiceUrl = {.url = record.mUrl.mUrl, .parameters = {}}};
        for (const auto& field : record.mUrl.mUrlParameters) {
            item.webServiceUrl.parameters.push_back({field.mFieldName, field.mFieldValue});
        }
        stored.items.push_back(std::move(item));
    }
    VornTools::XmlTools::Serialize(stored, file);
}

std::vector<std::shared_ptr<WebTools::CacheRecord>> ReadIndex(std::string_view text, std::string_view source,
                                                              bool& rewrite) {
    // An index that cannot be read is logged by the one XML reader, and the cache starts empty.
    const auto stored = VornTools::XmlTools::DeserializeString<WebServiceItemCacheInfoXmlList>(text, source);
    if (!stored) return {};
    std::vector<std::shared_ptr<WebTools::CacheRecord>> records;
    for (const StoredServiceRecord& item : stored->items) {
        auto record = std::make_shared<WebServiceItemCacheInfoXml>();
        record->LastAccessTimeUtc = WebTools::ReadIndexDate(item.lastAccessTimeUtc, source);
        record->CreationTimeUtc = WebTools::ReadIndexDate(item.creationTimeUtc, source);
        record->mFileSize = item.fileSize;
        record->mFilePath = item.filePath;
        record->mCacheFolder = item.cacheFolder;
        record->mUrl.mUrl = item.webServiceUrl.url.value_or("");
        for (const StoredField& field : item.webServiceUrl.parameters) {
            std::string value = field.fieldValue.value_or("");
            if (!IsDigest(value)) {
                // An older index kept the value itself: it is digested and saved at once.
                value = Digest(value);
                rewrite = true;
            }
            record->mUrl.mUrlParameters.push_back({field.fieldName.value_or(""), std::move(value)});
        }
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace

// ----------------------------------------------------------------------------------------------------------------
// Request identity

bool WebServiceItemUrl::IsEqual(const WebServiceItemUrl& other) const {
    if (mUrl != other.mUrl || mUrlParameters.size() != other.mUrlParameters.size()) return false;
    return std::ranges::all_of(mUrlParameters, [&](const WebServiceItemUrlField& field) {
        return std::ranges::any_of(other.mUrlParameters, [&](const auto& theirs) { return field.IsEqual(theirs); });
    });
}

std::string WebServiceItemUrl::ConvertToString() const {
    std::string text = mUrl + "?";
    for (std::size_t i = 0; i < mUrlParameters.size(); ++i) {
        if (i > 0) text += '&';
        text += Engine::EscapeUrlComponent(mUrlParameters[i].mFieldName) + "=" +
                Engine::EscapeUrlComponent(mUrlParameters[i].mFieldValue);
    }
    return text;
}

Engine::FormFields WebServiceItemUrl::GetForm() const {
    Engine::FormFields form;
    for (const auto& field : mUrlParameters) form.emplace_back(field.mFieldName, field.mFieldValue);
    return form;
}

WebServiceItemUrl WebServiceItemUrl::Digested() const {
    WebServiceItemUrl digested{mUrl, {}};
    for (const auto& field : mUrlParameters)
        digested.mUrlParameters.push_back({field.mFieldName, Digest(field.mFieldValue)});
    return digested;
}

std::string WebServiceItemCacheInfoXml::KeyOf(const WebServiceItemUrl& digested) {
    std::vector<std::string> fields;
    for (const auto& field : digested.mUrlParameters) {
        fields.push_back(fmt::format("{}:{}={}", field.mFieldName.size(), field.mFieldName, field.mFieldValue));
    }
    std::ranges::sort(fields);
    std::string key = fmt::format("{}:{}", digested.mUrl.size(), digested.mUrl);
    for (const auto& field : fields) key += "&" + field;
    return key;
}

const CacheIndexFormat& WebServiceItemCacheInfoXml::Format() {
    static const CacheIndexFormat format{WriteIndex, ReadIndex};
    return format;
}

// ----------------------------------------------------------------------------------------------------------------
// Transfer

WebServiceItemWeb::WebServiceItemWeb(WebServiceItemUrl request, std::string user, std::string password)
    : CacheExchange(std::move(user), std::move(password)), request(std::move(request)) {}

void WebServiceItemWeb::Process() {
    Engine::HttpRequest sent =
        mUsePost ? Engine::HttpPostForm(request.mUrl, request.GetForm()) : Engine::HttpGet(request.ConvertToString());
    Send(std::move(sent), [this] { onFinished.Raise(*this); });
}

// ----------------------------------------------------------------------------------------------------------------
// Request

WebServiceCacheItem::WebServiceCacheItem(std::shared_ptr<CacheIndex> index,
                                         std::shared_ptr<WebServiceItemCacheInfoXml> record, WebServiceItemUrl request,
                                         std::string user, std::string password)
    : index(std::move(index)),
      mCacheInfo(std::move(record)),
      mUrl(std::move(request)),
      mUser(std::move(user)),
      mPassword(std::move(password)) {}

void WebServiceCacheItem::Process() {
    mDone = false;
    answer.reset();
    mDlWeb = std::make_unique<WebServiceItemWeb>(mUrl, mUser, mPassword);
    mDlWeb->mUsePost = mUsePost;
    mDlWeb->onProgressChanged
        .Subscribe([this](std::int64_t received, std::int64_t expected) {
            onProgressChangedDelegate.Raise(received, expected);
        })
        .Detach();
    mDlWeb->onFinished
        .Subscribe([this](WebServiceItemWeb& web) {
            mDone = true;
            if (web.IsDone() && !web.HasError()) answer = std::make_shared<const std::string>(web.Data());
            if (web.IsSuccess()) {
                index->Restore(mCacheInfo);
                if (mCacheInfo->WriteCache(web.Data())) index->Save();
            }
            onFinishedDelegate.Raise(*this);
        })
        .Detach();
    mDlWeb->Process();
}

std::string WebServiceCacheItem::ErrorMessage() const {
    return mDlWeb ? mDlWeb->ErrorMessage() : "Cache Does not Exist";
}

std::shared_ptr<const std::string> WebServiceCacheItem::Data() {
    if (answer) return answer;
    return HasCache() ? mCacheInfo->Data() : nullptr;
}

std::string WebServiceCacheItem::DataAsText() {
    if (answer) return *answer;
    return HasCache() ? mCacheInfo->DataAsText() : "";
}

std::shared_ptr<const Engine::Picture> WebServiceCacheItem::DataAsTexture() {
    if (answer) {
        Engine::DecodedPicture decoded = Engine::DecodePicture(*answer);
        return decoded ? std::make_shared<const Engine::Picture>(std::move(decoded.picture)) : nullptr;
    }
    return HasCache() ? mCacheInfo->DataAsTexture() : nullptr;
}

void WebServiceCacheItem::DeleteStoredAnswer() {
    index->Remove(mCacheInfo);
    mCacheInfo->DeleteCacheFile();
    index->Save();
}

// ----------------------------------------------------------------------------------------------------------------
// Factory

void WebServiceCacheFactory::Describe(Engine::TypeBuilder<WebServiceCacheFactory>& type) {
    type.Base<WebTools::CacheFactoryBase>();
}

std::shared_ptr<WebServiceItemCacheInfoXml> WebServiceCacheFactory::FindCacheEntry(const WebServiceItemUrl& request) {
    Init();
    Engine::Log::Info("Searshing Cache Entry for Url : {}", kTypeName);
    auto found = std::static_pointer_cast<WebServiceItemCacheInfoXml>(
        Index().Find(WebServiceItemCacheInfoXml::KeyOf(request.Digested())));
    if (!found) Engine::Log::Info("Cache Entry not found for Url : {}", kTypeName);
    return found;
}

std::shared_ptr<WebServiceItemCacheInfoXml> WebServiceCacheFactory::GetCacheEntry(const WebServiceItemUrl& request) {
    Init();
    const WebServiceItemUrl digested = request.Digested();
    Engine::Log::Info("Searching Cache Entry for Url : {}", Engine::UrlWithoutSecrets(request.mUrl));
    Engine::Log::Info("Cache Entry count : {}", Index().Items().size());
    if (auto found = Index().Find(WebServiceItemCacheInfoXml::KeyOf(digested))) {
        return std::static_pointer_cast<WebServiceItemCacheInfoXml>(found);
    }
    Engine::Log::Info("Cache Entry not found for Url : {}", Engine::UrlWithoutSecrets(request.mUrl));
    auto made = std::make_shared<WebServiceItemCacheInfoXml>();
    made->mUrl = digested;
    made->mCacheFolder = cacheFolderSource;
    Index().Add(made);
    return made;
}

std::unique_ptr<WebServiceCacheItem> WebServiceCacheFactory::Download(const WebServiceItemUrl& request,
                                                                      const std::string& user,
                                                                      const std::string& password) {
    auto record = GetCacheEntry(request);
    return std::make_unique<WebServiceCacheItem>(cacheData, std::move(record), request, user, password);
}

bool WebServiceCacheFactory::HasCacheEntry(const WebServiceItemUrl& request) {
    return FindCacheEntry(request) != nullptr;
}

bool WebServiceCacheFactory::DeleteCacheEntry(const WebServiceItemUrl& request) {
    const auto found = FindCacheEntry(request);
    if (!found) return false;
    Index().Remove(found);
    found->DeleteCacheFile();
    Index().Save();
    return true;
}

std::shared_ptr<const std::string> WebServiceCacheFactory::GetCacheEntryData(const WebServiceItemUrl& request) {
    const auto found = FindCacheEntry(request);
    return found ? found->Data() : nullptr;
}

std::string WebServiceCacheFactory::GetCacheEntryDataAsText(const WebServiceItemUrl& request) {
    const auto found = FindCacheEntry(request);
    return found ? found->DataAsText() : "";
}

std::shared_ptr<const Engine::Picture> WebServiceCacheFactory::GetCacheEntryDataAsTexture(
    const WebServiceItemUrl& request) {
    const auto found = FindCacheEntry(request);
    return found ? found->DataAsTexture() : nullptr;
}

ENGINE_REGISTER(WebServiceCacheFactory);

}  // namespace VornTools::WebServiceTools
