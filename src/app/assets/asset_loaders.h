#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"
#include "foundation/localisation/languages.h"

namespace Morvane {

class BaseMorvaneAssetLoaderNonGeneric {
public:
    enum class SourceType { Reference = 0, Ressource = 1, PackagedData = 2, RemoteUrl = 3 };
    virtual ~BaseMorvaneAssetLoaderNonGeneric() = default;
};

/// A field through which a designer gives an asset in one of several ways: directly, by a path of the content, by a
/// file of the packaged data folder, or by an address. The asset is fetched on demand and kept until a setting
/// changes. A fetch that is still running when the holder goes away writes into nothing.
template <class T>
class AbstractMorvaneAssetLoader : public BaseMorvaneAssetLoaderNonGeneric {
public:
    static void Describe(Engine::TypeBuilder<AbstractMorvaneAssetLoader>& type) {
        type.Field("source", &AbstractMorvaneAssetLoader::source)
            .Field("path", &AbstractMorvaneAssetLoader::path)
            .Field("reference", &AbstractMorvaneAssetLoader::reference);
    }

    SourceType source = SourceType::Reference;
    std::string path;
    Engine::Asset<T> reference;

    SourceType Source() const { return source; }
    void SetSource(SourceType value) {
        if (value != source) source = value, Release();
    }
    const std::string& Path() const { return path; }
    void SetPath(const std::string& value) {
        if (value != path) path = value, Release();
    }
    const Engine::Asset<T>& Reference() const { return reference; }
    void SetReference(Engine::Asset<T> value) {
        if (value.Get() != reference.Get()) reference = std::move(value), Release();
    }

    bool IsValid() const;
    void Release() { *cached = {}; }

    /// The asset, or none when nothing was found; fails for a download without a picture or an asset of another type.
    Engine::Task<Engine::Asset<T>> GetFunction();
    Engine::Task<Engine::Asset<T>> Get(std::function<void(Engine::Asset<T>)> onResultCallback,
                                       std::function<void(const std::string&)> onErrorCallback);

    /// The address of a file or of the web, turned into the asset.
    virtual Engine::Task<Engine::Asset<T>> GetUrlAsync(std::string url) = 0;

private:
    using Cache = std::shared_ptr<Engine::Asset<T>>;
    static Engine::Task<Engine::Asset<T>> FromResources(Cache cache, std::string where);
    static Engine::Task<Engine::Asset<T>> FromUrl(Cache cache, Engine::Task<Engine::Asset<T>> fetching);

    Cache cached = std::make_shared<Engine::Asset<T>>();
};

/// An image given in any of the loader's ways; files and addresses are downloaded and decoded.
class MorvaneSpriteAsset : public AbstractMorvaneAssetLoader<Engine::Sprite> {
public:
    static void Describe(Engine::TypeBuilder<MorvaneSpriteAsset>& type);
    Engine::Task<Engine::Asset<Engine::Sprite>> GetUrlAsync(std::string url) override;
};

/// Makes instances of templates from a designer's list, by name or all of them.
class TemplateLoader : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TemplateLoader>& type);

    std::vector<Engine::Handle<Engine::SceneObject>> loadedList;
    std::vector<Engine::Asset<Engine::Template>> templateList;
    Engine::Handle<Engine::SceneObject> parentTransform;

    void LoadTemplate(const std::string& name);
    void LoadTemplate(const Engine::Template& made);
    void LoadAllTemplate();
    void UnloadAll();
    void CleanLoadedList();
};

/// Makes one instance of each template loaded from the content by path.
class TemplateResourceLoader : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TemplateResourceLoader>& type);

    std::map<std::string, Engine::Handle<Engine::SceneObject>> loadedDict;
    bool useAsyncLoad = true;
    Engine::Handle<Engine::SceneObject> parentTransform;
    Engine::DesignerEvent<> onLoadedDone;

    /// Refused, with an error, while the path is loaded or loading.
    void LoadResource(const std::string& resourcePath);
    void LoadResourceImmediat(const std::string& resourcePath);
    void Unload(const std::string& resourcePath);
    void UnloadAll();
    void Add(const std::string& path, const Engine::Asset<Engine::Template>& made);

private:
    Engine::Routine LoadResourceRoutine(std::string resourcePath);
    std::set<std::string> loading;
};

/// One instance of a template for the whole run, kept across scene loads.
class templatesSingleton : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<templatesSingleton>& type);

    Engine::Asset<Engine::Template> templateTarget;

private:
    void OnEnable() override;
};

/// A content path for designer fields.
struct ResourcesFields {
    static void Describe(Engine::TypeBuilder<ResourcesFields>& type);
    std::string path;
};

/// A designer's test holder; it does nothing.
class TestResources : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TestResources>& type);

    ResourcesFields myField;
    std::string testResource;
    std::string testResourceFolder;
    std::string testResourceImage;
    MorvaneText title;
};

}  // namespace Morvane
