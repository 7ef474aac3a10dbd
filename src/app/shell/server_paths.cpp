/*
 * Resolves server path keys, and supplies the version label and the batch mode flag. A key goes
 * from the service to its tables in load order; a table finds the item, then the base the item
 * names, and the base answers from the command line or from a device folder and a sub-path.
 * Failures come back as empty strings, so callers have to test for them. The version asset sits in
 * one slot shared by the whole run.
 */
#include "app/shell/server_paths.h"

#include <fmt/format.h>

#include "app/shell/command_line.h"
#include "engine/io/device.h"
#include "engine/io/folders.h"

namespace Morvane {

void ServerPathSO::ServerPathBase::Describe(Engine::TypeBuilder<ServerPathBase>& type) {
    type.Field("name", &ServerPathBase::name)
        .Field("pathType", &ServerPathBase::pathType)
        .Field("postPathRelease", &ServerPathBase::postPathRelease)
        .Field("postPathDebug", &ServerPathBase::postPathDebug)
        .Field("addressOption", &ServerPathBase::addressOption);
}

// A value given on the command line replaces both the folder and the sub-path, for release and
// debug alike. It gains a closing slash if it lacks one, because the item's sub-path is appended
// directly: "srv/app" and the item "users" give "srv/app/users". An option without a value counts
// as not given.
std::string ServerPathSO::ServerPathBase::GetPath(bool useRelease) const {
    if (!addressOption.empty()) {
        const std::string given = CommandLineParser::Instance().GetCommand(addressOption, "");
        if (!given.empty()) return given.ends_with('/') ? given : given + "/";
    }
    return GetTypeBase() + (useRelease ? postPathRelease : postPathDebug);
}

std::string ServerPathSO::ServerPathBase::GetTypeBase() const {
    const auto& folders = Engine::Service<Engine::Folders>();
    switch (pathType) {
        case ServerPathType::PackagedDataPath:
            return folders.packaged.string();
        case ServerPathType::ApplicationDataPath:
            return folders.application.string();
        case ServerPathType::PersistentCachePath:
            return folders.persistent.string();
        case ServerPathType::TemporaryCachePath:
            return folders.temporary.string();
        case ServerPathType::CustomWebPath:
            break;
    }
    // Reached for a web path, and also for a stored number that matches no enumerator.
    return "";
}

void ServerPathSO::ServerPathItem::Describe(Engine::TypeBuilder<ServerPathItem>& type) {
    type.Field("name", &ServerPathItem::name)
        .Field("basePathName", &ServerPathItem::basePathName)
        .Field("postPath", &ServerPathItem::postPath);
}

void ServerPathSO::Describe(Engine::TypeBuilder<ServerPathSO>& type) {
    type.Field("serverDbName", &ServerPathSO::serverDbName)
        .Field("useReleasePath", &ServerPathSO::useReleasePath)
        .Field("baseServerList", &ServerPathSO::baseServerList)
        .Field("serverPathList", &ServerPathSO::serverPathList);
}

// Names are matched exactly and the first match wins, for items and bases alike. With the folder
// "/data", the release sub-path "/v1/" and the item sub-path "users", the result is
// "/data/v1/users".
std::string ServerPathSO::GetPath(const std::string& pathItemName, bool useRelease) const {
    const auto item = std::ranges::find(serverPathList, pathItemName, &ServerPathItem::name);
    if (item == serverPathList.end()) {
        Engine::Log::Error("Cant find path item : {}", pathItemName);
        return "";
    }
    const auto base = std::ranges::find(baseServerList, item->basePathName, &ServerPathBase::name);
    if (base == baseServerList.end()) {
        Engine::Log::Error("Cant find path a server base for item : {}", pathItemName);
        return "";
    }
    return base->GetPath(useRelease) + item->postPath;
}

void ServerPathSingleton::Describe(Engine::TypeBuilder<ServerPathSingleton>& type) {
    // The table list and isInit are not described as fields, since Init fills them at run time.
    type.Base<VornTools::SingletonTemplate<ServerPathSingleton>>();
}

std::string ServerPathSingleton::GetPath(const std::string& pathKeyName) {
    ServerPathSingleton* instance = Instance();
    return instance ? instance->GetPathFunction(pathKeyName) : "";
}

// Runs at each question but loads only once per instance. Tables added later through
// LoadServerPathResources join the same list without a new search of the content.
void ServerPathSingleton::Init() {
    if (isInit) return;
    LoadServerPathResources();
    Engine::KeepAcrossScenes(Owner());
    isInit = true;
}

// An empty path counts as "not known here", so the search moves on to the next table. Each table
// that is asked in vain logs its own error, even if a later one answers.
std::string ServerPathSingleton::GetPathFunction(const std::string& pathKeyName) {
    Init();
    for (const auto& table : serverPathList) {
        std::string path = table->GetPath(pathKeyName, table->useReleasePath);
        if (!path.empty()) return path;
    }
    return "";
}

void ServerPathSingleton::LoadServerPathResources(const std::string& path) {
    LoadServerPathResources(Engine::LoadAssetsIn<ServerPathSO>(path));
}

void ServerPathSingleton::LoadServerPathResources(const std::vector<Engine::Asset<ServerPathSO>>& listServer) {
    for (const auto& server : listServer) LoadServerPathResources(server);
}

void ServerPathSingleton::LoadServerPathResources(const Engine::Asset<ServerPathSO>& server) {
    if (!server) return;
    // The flag is written into the table itself and before the check for duplicates, so a table
    // that is then turned away has been switched to release paths too.
    server->useReleasePath = true;
    // The name alone decides: the table loaded first stays, whatever the second contains, and two
    // tables with empty names count as the same.
    const bool known = std::ranges::any_of(
        serverPathList, [&](const auto& loaded) { return loaded->serverDbName == server->serverDbName; });
    if (known) {
        Engine::Log::Warning("Server DB already exits in list : {}", server->serverDbName);
        return;
    }
    serverPathList.push_back(server);
}

void ServerPathObject::Describe(Engine::TypeBuilder<ServerPathObject>& type) {
    type.Field("serverKeyName", &ServerPathObject::serverKeyName);
}

void AppInfoSO::Describe(Engine::TypeBuilder<AppInfoSO>& type) {
    type.Field("major", &AppInfoSO::major)
        .Field("minor", &AppInfoSO::minor)
        .Field("patch", &AppInfoSO::patch)
        .Field("build", &AppInfoSO::build)
        .Field("buildDate", &AppInfoSO::buildDate)
        .Field("bundleId", &AppInfoSO::bundleId);
}

namespace {
// Returned by reference, so that Load can fill the slot that Info reads.
Engine::Asset<AppInfoSO>& LoadedInfo() {
    static Engine::Asset<AppInfoSO> info;
    return info;
}
}  // namespace

// Searches again on each call and overwrites the slot, with null too if nothing is found.
Engine::Asset<AppInfoSO> AppInfoSO::Load() {
    LoadedInfo() = Engine::FindAsset<AppInfoSO>("AppInfo");
    return LoadedInfo();
}

// A failed search leaves the slot null, so the next call tries again.
Engine::Asset<AppInfoSO> AppInfoSO::Info() {
    return LoadedInfo() ? LoadedInfo() : Load();
}

std::string AppInfoSO::Version() const {
    return fmt::format("{}.{}.{}", major, minor, patch);
}

std::string AppInfoSO::BuildString() const {
    return fmt::format("{:04d}", build);
}

// Version 1.2.3 with build 42 and the date "May" reads "Version 1.2.3 - 0042 May". An empty date
// adds nothing, not even the space.
std::string AppInfoSO::Label(bool withBuildNumber, bool withBuildDate) const {
    std::string label = "Version " + Version();
    if (withBuildNumber) label += " - " + BuildString();
    if (withBuildDate && !buildDate.empty()) label += " " + buildDate;
    return label;
}

void UiAppInfoText::Describe(Engine::TypeBuilder<UiAppInfoText>& type) {
    type.Field("text", &UiAppInfoText::text)
        .Field("richTextLabel", &UiAppInfoText::richTextLabel)
        .Field("displayBuildNumber", &UiAppInfoText::displayBuildNumber)
        .Field("displayBuildDate", &UiAppInfoText::displayBuildDate);
}

// The label is set once, at the start. Without version data both texts keep what they had;
// otherwise either text may be absent.
void UiAppInfoText::OnStart() {
    const auto info = AppInfoSO::Info();
    if (!info) return;
    const std::string label = info->Label(displayBuildNumber, displayBuildDate);
    if (text) text->SetText(label);
    if (richTextLabel) richTextLabel->SetText(label);
}

void ApplicationBatchMode::Describe(Engine::TypeBuilder<ApplicationBatchMode>& type) {
    type.Field("batchMode", &ApplicationBatchMode::batchMode);
}

// Written once, at creation; without a variable assigned, nothing is published.
void ApplicationBatchMode::OnCreate() {
    if (batchMode) batchMode->SetValue(Engine::Service<Engine::Device>().IsBatchMode());
}

ENGINE_REGISTER(ServerPathSO, ServerPathSingleton, AppInfoSO, UiAppInfoText, ApplicationBatchMode);

}  // namespace Morvane
