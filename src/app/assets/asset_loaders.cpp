/*
 * Turns designers' settings into assets and into instances of templates. A loader field picks one
 * of four sources, answers with a task and keeps the result in a shared cache that later calls
 * read first; the sprite version downloads and decodes its picture. Separate behaviours
 * instantiate templates from a list by name, from the content by path, or once per run through a
 * registry that all templatesSingleton objects share. They hold handles that can be empty once an
 * instance is gone, so these are tested or cleaned out before use.
 */
#include "app/assets/asset_loaders.h"

#include <fmt/format.h>

#include "app/assets/packaged_data_map.h"
#include "engine/core/error.h"
#include "engine/io/folders.h"
#include "engine/io/http_client.h"
#include "engine/render/components/texture.h"

namespace Morvane {
namespace {

std::string_view SourceName(BaseMorvaneAssetLoaderNonGeneric::SourceType source) {
    switch (source) {
        case BaseMorvaneAssetLoaderNonGeneric::SourceType::Reference:
            return "Reference";
        case BaseMorvaneAssetLoaderNonGeneric::SourceType::Ressource:
            return "Ressource";
        case BaseMorvaneAssetLoaderNonGeneric::SourceType::PackagedData:
            return "PackagedData";
        case BaseMorvaneAssetLoaderNonGeneric::SourceType::RemoteUrl:
            return "RemoteUrl";
    }
    return "Unknown";
}

}  // namespace

// Looks at the settings alone and fetches nothing, so true does not promise that the asset exists.
// Every source but a direct reference needs a path with at least one character that is not blank:
// " a" passes, a lone tab does not.
template <class T>
bool AbstractMorvaneAssetLoader<T>::IsValid() const {
    if (source == SourceType::Reference) return static_cast<bool>(reference);
    return path.find_first_not_of(" \t\r\n") != std::string::npos;
}

// Static, with a copied path and a share of the cache, so that the coroutine never reaches through
// a loader that may be gone when the load ends.
template <class T>
Engine::Task<Engine::Asset<T>> AbstractMorvaneAssetLoader<T>::FromResources(Cache cache, std::string where) {
    Engine::Asset<T> loaded = co_await Engine::LoadAssetAsync<T>(where);
    *cache = loaded;
    co_return loaded;
}

// If the fetch throws, the exception leaves through the co_await and nothing is stored, so a later
// call can fetch again.
template <class T>
Engine::Task<Engine::Asset<T>> AbstractMorvaneAssetLoader<T>::FromUrl(Cache cache,
                                                                      Engine::Task<Engine::Asset<T>> fetching) {
    Engine::Asset<T> fetched = co_await fetching;
    *cache = fetched;
    co_return fetched;
}

template <class T>
Engine::Task<Engine::Asset<T>> AbstractMorvaneAssetLoader<T>::GetFunction() {
    // An empty cached asset counts as not fetched, so a search that found nothing is repeated at
    // the next call.
    if (*cached) {
        Engine::TaskSource<Engine::Asset<T>> done;
        done.Complete(*cached);
        return done.GetTask();
    }
    switch (source) {
        case SourceType::Reference: {
            *cached = reference;
            Engine::TaskSource<Engine::Asset<T>> done;
            done.Complete(reference);
            return done.GetTask();
        }
        case SourceType::Ressource:
            return FromResources(cached, path);
        // The file's path becomes an address, so a packaged file goes through the same GetUrlAsync
        // as one from the web.
        case SourceType::PackagedData:
            return FromUrl(cached,
                           GetUrlAsync(Engine::AsUrl((Engine::Service<Engine::Folders>().packaged / path).string())));
        case SourceType::RemoteUrl:
            return FromUrl(cached, GetUrlAsync(Engine::AsUrl(path)));
    }
    // Reached only for a source outside the four enumerators; the caller gets a finished task with
    // an empty asset.
    Engine::TaskSource<Engine::Asset<T>> none;
    none.Complete(Engine::Asset<T>());
    return none.GetTask();
}

// Adds two optional callbacks to GetFunction. The result callback also runs for an empty asset,
// and the error callback follows it only in that case. An exception from the fetch goes to whoever
// awaits this task before either callback runs.
template <class T>
Engine::Task<Engine::Asset<T>> AbstractMorvaneAssetLoader<T>::Get(
    std::function<void(Engine::Asset<T>)> onResultCallback, std::function<void(const std::string&)> onErrorCallback) {
    // Built before the co_await, while source and path can still be read; after it the coroutine
    // uses only its own locals and parameters.
    const std::string error =
        fmt::format("[Morvane asset loader] Cannot load asset at path {} -- {}", SourceName(source), path);
    Engine::Asset<T> result = co_await GetFunction();
    if (onResultCallback) onResultCallback(result);
    if (!result && onErrorCallback) onErrorCallback(error);
    co_return result;
}

// The member templates are defined here and not in the header, so a loader for another asset type
// needs its own instantiation line or it will not link.
template class AbstractMorvaneAssetLoader<Engine::Sprite>;

void MorvaneSpriteAsset::Describe(Engine::TypeBuilder<MorvaneSpriteAsset>& type) {
    type.Base<AbstractMorvaneAssetLoader<Engine::Sprite>>();
}

// An unsuccessful response is only logged. What decides is whether a picture was decoded: without
// one the task fails with an exception.
Engine::Task<Engine::Asset<Engine::Sprite>> MorvaneSpriteAsset::GetUrlAsync(std::string url) {
    auto web =
        std::make_shared<Engine::WebRequest>(Engine::HttpGet(std::move(url)), Engine::WebRequest::Expect::Picture);
    web->Send();
    // The references taken below point into the request, which the coroutine's own web pointer
    // keeps alive until the sprite is made.
    co_await Engine::Until([web] { return web->IsDone(); });
    const Engine::HttpResponse& response = web->Response();
    if (!response.Succeeded()) {
        Engine::Log::Error("Asset download error : {} =>{}\n response :{}", static_cast<std::int64_t>(response.status),
                           response.error, web->Text());
    }
    const Engine::DecodedPicture& decoded = web->Picture();
    if (!decoded) throw Engine::Error("{} gave no picture: {}", Engine::UrlWithoutSecrets(url), decoded.error);
    Engine::Asset<Engine::Texture> texture =
        Engine::MakeAsset<Engine::Texture>({}, [&](Engine::Texture& made) { made.SetPixels(decoded.picture); });
    const auto width = static_cast<float>(decoded.picture.Width());
    const auto height = static_cast<float>(decoded.picture.Height());
    co_return Engine::MakeAsset<Engine::Sprite>({}, [&](Engine::Sprite& sprite) {
        sprite.texture = texture;
        sprite.area = {0, 0, width, height};
        sprite.pixelsPerUnit = 100;
    });
}

// ----------------------------------------------------------------------------------------------------------------

void TemplateLoader::Describe(Engine::TypeBuilder<TemplateLoader>& type) {
    type.Field("templateList", &TemplateLoader::templateList)
        .Field("parentTransform", &TemplateLoader::parentTransform)
        .Operation("LoadTemplate", Engine::Overload<const std::string&>(&TemplateLoader::LoadTemplate))
        .Operation("LoadAllTemplate", &TemplateLoader::LoadAllTemplate)
        .Operation("UnloadAll", &TemplateLoader::UnloadAll)
        .Operation("CleanLoadedList", &TemplateLoader::CleanLoadedList);
}

void TemplateLoader::CleanLoadedList() {
    std::erase_if(loadedList, [](const auto& instance) { return !instance; });
}

// Takes the first template in list order whose root object bears the name, so a later duplicate is
// never reached. Null entries are passed over.
void TemplateLoader::LoadTemplate(const std::string& name) {
    for (const auto& candidate : templateList) {
        if (candidate && candidate->Root().Name() == name) {
            LoadTemplate(*candidate);
            return;
        }
    }
    Engine::Log::Error("[TemplateLoader] template not found {}", name);
}

void TemplateLoader::LoadTemplate(const Engine::Template& made) {
    CleanLoadedList();
    loadedList.emplace_back(&Engine::Instantiate(made, parentTransform.Get()));
}

void TemplateLoader::LoadAllTemplate() {
    CleanLoadedList();
    // Walks a copy, so that code run by a new instance can change templateList without
    // invalidating the loop.
    const auto all = templateList;
    for (const auto& candidate : all) {
        if (candidate) LoadTemplate(*candidate);
    }
}

void TemplateLoader::UnloadAll() {
    CleanLoadedList();
    for (const auto& instance : loadedList) Engine::Destroy(instance);
    loadedList.clear();
}

void TemplateResourceLoader::Describe(Engine::TypeBuilder<TemplateResourceLoader>& type) {
    type.Field("useAsyncLoad", &TemplateResourceLoader::useAsyncLoad)
        .Field("parentTransform", &TemplateResourceLoader::parentTransform)
        .Field("onLoadedDone", &TemplateResourceLoader::onLoadedDone)
        .Operation("LoadResource", &TemplateResourceLoader::LoadResource)
        .Operation("LoadResourceImmediat", &TemplateResourceLoader::LoadResourceImmediat)
        .Operation("Unload", &TemplateResourceLoader::Unload)
        .Operation("UnloadAll", &TemplateResourceLoader::UnloadAll);
}

// The path is taken while it is in either container: loading covers the time before an
// asynchronous load reaches loadedDict, so two quick requests make one instance.
void TemplateResourceLoader::LoadResource(const std::string& resourcePath) {
    if (loadedDict.contains(resourcePath) || loading.contains(resourcePath)) {
        Engine::Log::Error("[ResourceLoader] resource already loaded : {}", resourcePath);
        return;
    }
    if (useAsyncLoad) {
        loading.insert(resourcePath);
        StartRoutine(LoadResourceRoutine(resourcePath));
    } else {
        LoadResourceImmediat(resourcePath);
    }
}

void TemplateResourceLoader::LoadResourceImmediat(const std::string& resourcePath) {
    Add(resourcePath, Engine::FindAsset<Engine::Template>(resourcePath));
}

// Takes the path by value because the routine runs on after the caller's string may be gone.
Engine::Routine TemplateResourceLoader::LoadResourceRoutine(std::string resourcePath) {
    const auto loading_ = Engine::LoadAssetAsync<Engine::Template>(resourcePath);
    co_await loading_.Finished();
    // Freed whether or not the load succeeded, so that a failed path can be requested again.
    loading.erase(resourcePath);
    Add(resourcePath, loading_.Succeeded() ? loading_.Result() : Engine::Asset<Engine::Template>());
}

// The common end of both ways of loading. The entry is stored before onLoadedDone is raised, so a
// listener already finds the instance in loadedDict; an empty asset makes no entry and raises
// nothing.
void TemplateResourceLoader::Add(const std::string& path, const Engine::Asset<Engine::Template>& made) {
    if (!made) {
        Engine::Log::Error("[ResourceLoader] resource not found : {}", path);
        return;
    }
    loadedDict[path] = &Engine::Instantiate(*made, parentTransform.Get());
    onLoadedDone.Raise();
}

// Ignores an unknown path. The entry goes even if its instance is already gone, which lets
// LoadResource accept the path again.
void TemplateResourceLoader::Unload(const std::string& resourcePath) {
    const auto found = loadedDict.find(resourcePath);
    if (found == loadedDict.end()) return;
    if (found->second) {
        Engine::Destroy(found->second);
        Engine::ReleaseUnusedAssets();
    }
    loadedDict.erase(found);
}

void TemplateResourceLoader::UnloadAll() {
    std::vector<std::string> paths;
    // Unload erases from loadedDict and would invalidate an iterator over it, so the paths are
    // copied first.
    for (const auto& [path, instance] : loadedDict) paths.push_back(path);
    for (const std::string& path : paths) Unload(path);
}

namespace {
// Keyed by the template's address, so that different objects naming the same template agree on one
// instance.
struct SingleInstances {
    std::map<const Engine::Template*, Engine::Handle<Engine::SceneObject>> instances;
};
}  // namespace

void templatesSingleton::Describe(Engine::TypeBuilder<templatesSingleton>& type) {
    type.Field("templateTarget", &templatesSingleton::templateTarget);
}

// Runs at each enabling, but makes an instance only if the template has no entry yet. The entry
// alone counts, not whether its instance still exists.
void templatesSingleton::OnEnable() {
    if (!templateTarget) return;
    auto& instances = Engine::Service<SingleInstances>().instances;
    if (instances.contains(templateTarget.Get())) return;
    Engine::SceneObject& made = Engine::Instantiate(*templateTarget);
    Engine::KeepAcrossScenes(made);
    instances.emplace(templateTarget.Get(), &made);
}

void ResourcesFields::Describe(Engine::TypeBuilder<ResourcesFields>& type) {
    type.Field("path", &ResourcesFields::path);
}

void TestResources::Describe(Engine::TypeBuilder<TestResources>& type) {
    // Marked applies to the field named just before it; the marker of testResourceImage reads
    // "files;.png;.DS_Store".
    type.Field("myField", &TestResources::myField)
        .Field("testResource", &TestResources::testResource)
        .Field("testResourceFolder", &TestResources::testResourceFolder)
        .Marked("packagedData", PackagedDataAttribute(true, "", ".DS_Store").Marker())
        .Field("testResourceImage", &TestResources::testResourceImage)
        .Marked("packagedData", PackagedDataAttribute(".png").Marker())
        .Field("title", &TestResources::title);
}

ENGINE_REGISTER(TemplateLoader, TemplateResourceLoader, templatesSingleton, TestResources);

}  // namespace Morvane
