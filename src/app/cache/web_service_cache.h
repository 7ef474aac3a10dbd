#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/cache/cache_exchange.h"
#include "app/cache/cache_index.h"
#include "engine/core/event.h"
#include "engine/io/http_client.h"

namespace VornTools::WebServiceTools {

using WebTools::CacheIndex;
using WebTools::CacheIndexFormat;

/// One form field of a web-service request.
struct WebServiceItemUrlField {
    std::string mFieldName;
    std::string mFieldValue;

    bool IsEqual(const WebServiceItemUrlField& other) const {
        return mFieldName == other.mFieldName && mFieldValue == other.mFieldValue;
    }
    std::string ConvertToString() const { return mFieldName + "=" + mFieldValue; }
};

/// What a web-service request is: the address and its form fields in order.
struct WebServiceItemUrl {
    std::string mUrl;
    std::vector<WebServiceItemUrlField> mUrlParameters;

    /// The same address and fields, whatever their order.
    bool IsEqual(const WebServiceItemUrl& other) const;
    /// The address, "?", and the fields percent-encoded and joined by "&".
    std::string ConvertToString() const;
    Engine::FormFields GetForm() const;
    /// The same request with each value replaced by its SHA-256 digest, as records keep it.
    WebServiceItemUrl Digested() const;
};

/// The record of one stored answer. Field values are kept only as digests, never in the clear.
class WebServiceItemCacheInfoXml : public WebTools::CacheRecord {
public:
    WebServiceItemUrl mUrl;  ///< With digested values.

    /// The key of a request, from its digested form: the address and the fields sorted.
    static std::string KeyOf(const WebServiceItemUrl& digested);
    std::string Key() const override { return KeyOf(mUrl); }

    static const CacheIndexFormat& Format();

protected:
    std::string NameSeed() const override { return "VornTools.WebServiceTools.WebServiceItemUrl"; }
    std::string TraceName() const override { return "VornTools.WebServiceTools.WebServiceItemUrl"; }
};

/// The one exchange behind a web-service request: a form POST, or a GET with the fields in the query.
class WebServiceItemWeb : public WebTools::CacheExchange {
public:
    WebServiceItemWeb(WebServiceItemUrl request, std::string user = {}, std::string password = {});

    void Process();

    bool ValidSize() const { return false; }

    bool mUsePost = true;
    Engine::Event<WebServiceItemWeb&> onFinished;

private:
    WebServiceItemUrl request;
};

/// A request to a web service whose successful answer is stored, and stands in when no answer arrives. Owned by
/// the caller; its callbacks do not run once it is destroyed.
class WebServiceCacheItem {
public:
    WebServiceCacheItem(std::shared_ptr<CacheIndex> index, std::shared_ptr<WebServiceItemCacheInfoXml> record,
                        WebServiceItemUrl request, std::string user, std::string password);

    void Process();
    /// Stops waiting for the service: the request ends at the next frame as one that got no answer, so the stored
    /// answer, if any, stands in.
    void Abort() {
        if (mDlWeb) mDlWeb->Abort();
    }

    bool IsDone() const { return mDone; }
    bool HasError() const { return !HasCache() && !Answered(); }
    std::string ErrorMessage() const;
    bool HasCache() const { return mCacheInfo->IsCacheExits(); }
    bool IsFromCache() const { return HasCache() && !Answered(); }
    int StatusCode() const { return Answered() ? mDlWeb->StatusCode() : -1; }
    bool IsSuccess() const { return HasCache() || (mDlWeb && mDlWeb->IsSuccess()); }
    /// The answer's body when one arrived, whatever its status; else the stored answer's.
    std::shared_ptr<const std::string> Data();
    std::string DataAsText();
    std::shared_ptr<const Engine::Picture> DataAsTexture();

    /// Forgets the stored answer, as a refused login does.
    void DeleteStoredAnswer();

    const WebServiceItemUrl& Request() const { return mUrl; }

    bool mUsePost = true;
    Engine::Event<std::int64_t, std::int64_t> onProgressChangedDelegate;
    Engine::Event<WebServiceCacheItem&> onFinishedDelegate;

private:
    bool Answered() const { return mDlWeb && mDlWeb->IsDone() && !mDlWeb->HasError(); }

    std::shared_ptr<CacheIndex> index;
    std::shared_ptr<WebServiceItemCacheInfoXml> mCacheInfo;
    WebServiceItemUrl mUrl;
    std::string mUser;
    std::string mPassword;
    std::unique_ptr<WebServiceItemWeb> mDlWeb;
    std::shared_ptr<const std::string> answer;
    bool mDone = false;
};

/// The cache of web-service answers, such as the login's, so that a request made once can be answered offline.
class WebServiceCacheFactory : public WebTools::CacheFactoryBase {
public:
    static void Describe(Engine::TypeBuilder<WebServiceCacheFactory>& type);

    std::unique_ptr<WebServiceCacheItem> Download(const WebServiceItemUrl& request, const std::string& user = {},
                                                  const std::string& password = {});
    bool HasCacheEntry(const WebServiceItemUrl& request);
    bool DeleteCacheEntry(const WebServiceItemUrl& request);
    std::shared_ptr<const std::string> GetCacheEntryData(const WebServiceItemUrl& request);
    std::string GetCacheEntryDataAsText(const WebServiceItemUrl& request);
    std::shared_ptr<const Engine::Picture> GetCacheEntryDataAsTexture(const WebServiceItemUrl& request);

protected:
    const CacheIndexFormat& Format() const override { return WebServiceItemCacheInfoXml::Format(); }

private:
    std::shared_ptr<WebServiceItemCacheInfoXml> FindCacheEntry(const WebServiceItemUrl& request);
    std::shared_ptr<WebServiceItemCacheInfoXml> GetCacheEntry(const WebServiceItemUrl& request);
};

}  // namespace VornTools::WebServiceTools
