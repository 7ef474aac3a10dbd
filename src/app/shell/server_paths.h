#pragma once

#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/ui/label.h"
#include "foundation/data/variables.h"
#include "foundation/services/singleton.h"

namespace Morvane {

/// A designer's table of server paths: bases (a folder of the device, or nothing for a web address) with release
/// and debug sub-paths, and keyed items below them. A path is the base's folder, its sub-path and the item's
/// sub-path put together as they stand: the sub-paths carry the separators.
class ServerPathSO : public Engine::DataAsset {
public:
    enum class ServerPathType {
        PackagedDataPath = 0,     ///< The read-only packaged data folder.
        ApplicationDataPath = 1,  ///< The application's own data folder.
        PersistentCachePath = 2,  ///< The persistent data folder.
        TemporaryCachePath = 3,   ///< The temporary cache folder.
        CustomWebPath = 4,        ///< Nothing: the sub-paths hold the whole address.
    };

    struct ServerPathBase {
        static void Describe(Engine::TypeBuilder<ServerPathBase>& type);

        std::string name;
        ServerPathType pathType = ServerPathType::CustomWebPath;
        std::string postPathRelease;
        std::string postPathDebug;
        /// A command-line option, such as "--server", whose value replaces the whole base when the application
        /// was started with it: how a test or a private installation points the application at another server.
        /// Empty for none.
        std::string addressOption;

        std::string GetTypeBase() const;
        std::string GetPath(bool useRelease) const;
    };

    struct ServerPathItem {
        static void Describe(Engine::TypeBuilder<ServerPathItem>& type);

        std::string name;  ///< The key.
        std::string basePathName;
        std::string postPath;
    };

    static void Describe(Engine::TypeBuilder<ServerPathSO>& type);

    std::string serverDbName;  ///< A second loaded table of the same name is ignored.
    bool useReleasePath = true;
    std::vector<ServerPathBase> baseServerList;
    std::vector<ServerPathItem> serverPathList;

    std::string GetPath(const std::string& pathItemName) const { return GetPath(pathItemName, useReleasePath); }
    /// Empty, with an error logged, when the key or its base is missing.
    std::string GetPath(const std::string& pathItemName, bool useRelease) const;
};

/// Answers a server path key from every table of the packaged content, loaded at the first question; the first
/// table that knows the key answers. Tables reached this way always give their release paths.
class ServerPathSingleton : public VornTools::SingletonTemplate<ServerPathSingleton> {
public:
    static void Describe(Engine::TypeBuilder<ServerPathSingleton>& type);

    std::vector<Engine::Asset<ServerPathSO>> serverPathList;
    bool isInit = false;

    /// Empty when no table knows the key, or when the service is gone at quit.
    static std::string GetPath(const std::string& pathKeyName);
    std::string GetPathFunction(const std::string& pathKeyName);

    void Init();
    void LoadServerPathResources() { LoadServerPathResources(std::string()); }
    /// The tables below a folder of the content; the empty folder is the whole of it.
    void LoadServerPathResources(const std::string& path);
    void LoadServerPathResources(const std::vector<Engine::Asset<ServerPathSO>>& listServer);
    void LoadServerPathResources(const Engine::Asset<ServerPathSO>& server);
};

/// A field that names a server path key; it reads as the resolved path.
struct ServerPathObject {
    static void Describe(Engine::TypeBuilder<ServerPathObject>& type);

    std::string serverKeyName;

    std::string GetPath() const { return ServerPathSingleton::GetPath(serverKeyName); }
    operator std::string() const { return GetPath(); }
};

/// The application's version, build number and date, from the content asset "AppInfo".
class AppInfoSO : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<AppInfoSO>& type);

    int major = 1;
    int minor = 0;
    int patch = 0;
    int build = 0;
    std::string buildDate;
    std::string bundleId;

    /// Loaded at first use; null when the content lacks it.
    static Engine::Asset<AppInfoSO> Info();
    static Engine::Asset<AppInfoSO> Load();

    std::string Version() const;
    /// The build with at least four digits: 7 reads "0007".
    std::string BuildString() const;
    /// "Version 1.2.3", with " - 0042" and " " and the date as asked: what version labels show.
    std::string Label(bool withBuildNumber, bool withBuildDate) const;
};

/// Shows the application's version: "Version 1.2.3", with the build number and date as asked.
class UiAppInfoText : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<UiAppInfoText>& type);

    Engine::Handle<Engine::Label> text;
    Engine::Handle<Engine::RichLabel> richTextLabel;
    bool displayBuildNumber = true;
    bool displayBuildDate = false;

private:
    void OnStart() override;
};

/// Publishes whether the application runs without graphics or user.
class ApplicationBatchMode : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ApplicationBatchMode>& type);

    Engine::Asset<DataType::BooleanVariable> batchMode;

private:
    void OnCreate() override;
};

}  // namespace Morvane
