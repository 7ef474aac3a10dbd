/*
 * Carries out document requests for each platform and registers the plugins that do so. The
 * Android plugin works through Java: the share bridge for showing and sharing, and the host's
 * picker activity for requests. The standalone plugin turns a path into a link and hands it to the
 * web-link plugin. The routines here wait at least one frame before they answer, so a callback
 * does not run inside the request itself. RegisterStandard chooses the plugins by platform at the
 * start of the run; until then the not-implemented plugin throws for every operation.
 */
#include "media/documents/document_plugins.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/io/device.h"
#include "engine/io/folders.h"
#include "engine/io/http_client.h"
#include "app/shell/user_messages.h"
#include "engine/text/url.h"
#include "media/android/android_bridges.h"

namespace VornPlugins {

Engine::Routine AVornDocumentPlugin::BaseResponse(bool result, BoolResult asyncResult) {
    co_await Engine::NextFrame();
    // Callers may pass no callback, as the component does for a plain share; calling an empty
    // std::function would throw.
    if (asyncResult) asyncResult(result);
}

// ----------------------------------------------------------------------------------------------------------------

Engine::Routine VornDocumentPluginNotImplement::CanShowDocument(std::string, std::string, BoolResult) {
    // With no co_await or co_return in its body this is an ordinary function, not a coroutine, so
    // the exception leaves at the call itself. Adding either keyword would move the throw into the
    // routine. The same holds for the other routine methods of this class.
    throw NotImplementedError("CanShowDocument");
}
Engine::Routine VornDocumentPluginNotImplement::ShowDocument(std::string, std::string, std::string, BoolResult) {
    throw NotImplementedError("ShowDocument");
}
Engine::Routine VornDocumentPluginNotImplement::CanShareDocument(std::string, std::string, BoolResult) {
    throw NotImplementedError("CanShareDocument");
}
Engine::Routine VornDocumentPluginNotImplement::ShareDocument(std::string, std::string, std::string, BoolResult) {
    throw NotImplementedError("ShareDocument");
}
Engine::Routine VornDocumentPluginNotImplement::RequestDocument(std::string, PathsResult) {
    throw NotImplementedError("RequestDocument");
}
bool VornDocumentPluginNotImplement::SetPopupOver(int, int) {
    throw NotImplementedError("SetPopupOver");
}

// ----------------------------------------------------------------------------------------------------------------

namespace {

// An empty type becomes the wildcard; any other, such as "application/pdf", passes unchanged.
std::string TypeOrAny(const std::string& uti) {
    return uti.empty() ? std::string("*/*") : uti;
}

}  // namespace

// Answers yes for any path and type: neither is looked at, so a yes does not promise that the file
// exists or that a program can open it.
Engine::Routine VornDocumentAndroidPlugin::CanShowDocument(std::string, std::string, BoolResult asyncResult) {
    return BaseResponse(true, std::move(asyncResult));
}

Engine::Routine VornDocumentAndroidPlugin::CanShareDocument(std::string, std::string, BoolResult asyncResult) {
    return BaseResponse(true, std::move(asyncResult));
}

Engine::Routine VornDocumentAndroidPlugin::ShowDocument(std::string filePath, std::string, std::string uti,
                                                        BoolResult asyncResult) {
    // A copy that failed passes on an empty path: nothing is handed to another application then.
    if (filePath.empty()) {
        Engine::Log::Error("[DocPlugin error] No document to show: the path is empty.");
        co_await Engine::NextFrame();
        if (asyncResult) asyncResult(false);
        co_return;
    }
    AndroidShareBridge& bridge = AndroidShareBridge::Instance();
    bridge.Reset();
    bridge.Show(filePath, TypeOrAny(uti));
    co_await Engine::NextFrame();
    if (asyncResult) asyncResult(true);
}

Engine::Routine VornDocumentAndroidPlugin::ShareDocument(std::string filePath, std::string title, std::string uti,
                                                         BoolResult asyncResult) {
    AndroidShareBridge& bridge = AndroidShareBridge::Instance();
    // The bridge is shared between requests. The test of `files` below relies on this reset: a
    // file left from an earlier share would make a refused one look accepted.
    bridge.Reset();
    bridge.AddFile(filePath, TypeOrAny(uti));
    // The bridge refuses a missing file with its own message; then no sheet opens and the answer says so.
    const bool accepted = !bridge.files.empty();
    bridge.SetTitle(title);
    bridge.Share();
    co_await Engine::NextFrame();
    if (asyncResult) asyncResult(accepted);
}

// Asks the host for its request folder, empties it, starts the picker and then lists what arrived.
// When the folder name is refused, the routine ends without calling `asyncResult`, so a caller
// must not count on an answer.
Engine::Routine VornDocumentAndroidPlugin::RequestDocument(std::string mimeType, PathsResult asyncResult) {
    const Engine::JavaValue answer = RequestDataActivityClass()->CallStatic("RequestFolderName");
    const std::string* answered = std::get_if<std::string>(&answer);
    // An answer that is not a string becomes an empty name and goes through the same folder check
    // as the rest.
    const std::string name = answered ? *answered : std::string();
    const std::filesystem::path persistent = Engine::Service<Engine::Folders>().persistent;
    // The folder is emptied below, so it must be one of its own inside the persistent folder.
    const std::optional<std::filesystem::path> folder = Engine::JoinInside(persistent, name);
    if (!folder) {
        Engine::Log::Error(
            "[DocPlugin error] The host named the request folder \"{}\", which is not a folder of its own "
            "inside {}; nothing is deleted or picked.",
            name, persistent.string());
        co_return;
    }
    Engine::Log::Info("RequestDocument current folder is : {}", folder->string());
    std::error_code error;
    // Files of an earlier request must go before the picker starts, because the listing below
    // cannot tell old files from new ones.
    if (std::filesystem::exists(*folder, error)) std::filesystem::remove_all(*folder, error);
    const Engine::JavaValue action = GetStatic("android.content.Intent", "ACTION_PICK");
    const Engine::JavaValue arguments[] = {action, mimeType};
    RequestDataActivityClass()->CallStatic("RequestSharedFile", arguments);
    // The wait is counted in frames, not in time: whatever lies in the folder after three of them
    // forms the answer.
    for (int frame = 0; frame < 3; ++frame) co_await Engine::NextFrame();
    Engine::Log::Info("RequestDocument CallStatic done");
    if (!asyncResult) co_return;
    std::vector<std::string> paths;
    // When the folder does not exist, the callback still runs and gets an empty list. Subfolders
    // are neither listed nor searched, and the order of the files is unspecified.
    if (std::filesystem::is_directory(*folder, error)) {
        for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
            if (entry.is_regular_file(error)) paths.push_back(entry.path().string());
        }
    }
    asyncResult(std::move(paths));
}

namespace {

// Services are looked up by type, so the cached class handle is wrapped in a type of its own.
struct RequestDataHandle {
    std::shared_ptr<Engine::JavaClass> handle;
};

}  // namespace

std::shared_ptr<Engine::JavaClass> VornDocumentAndroidPlugin::RequestDataActivityClass() {
    RequestDataHandle& kept = Engine::Service<RequestDataHandle>();
    if (!kept.handle) {
        // The picker class lives in the host's own package: with "com.example.app" the name is
        // "com.example.app.RequestDataActivity".
        kept.handle = Engine::Service<Engine::Device>().Java().FindClass(
            Engine::Service<AndroidHostNames>().hostPackage + ".RequestDataActivity");
    }
    return kept.handle;
}

// This overload drops the Java method's return value; the one without arguments passes it back.
// Both look the class up anew on each call.
void VornDocumentAndroidPlugin::CallStatic(const std::string& className, const std::string& methodName,
                                           std::span<const Engine::JavaValue> args) {
    Engine::Service<Engine::Device>().Java().FindClass(className)->CallStatic(methodName, args);
}

Engine::JavaValue VornDocumentAndroidPlugin::CallStatic(const std::string& className, const std::string& methodName) {
    return Engine::Service<Engine::Device>().Java().FindClass(className)->CallStatic(methodName);
}

Engine::JavaValue VornDocumentAndroidPlugin::GetStatic(const std::string& className, const std::string& fieldName) {
    return Engine::Service<Engine::Device>().Java().FindClass(className)->GetStatic(fieldName);
}

// ----------------------------------------------------------------------------------------------------------------

Engine::Routine VornDocumentStandalonePlugin::CanShowDocument(std::string, std::string, BoolResult asyncResult) {
    return BaseResponse(true, std::move(asyncResult));
}

Engine::Routine VornDocumentStandalonePlugin::CanShareDocument(std::string, std::string, BoolResult asyncResult) {
    return BaseResponse(true, std::move(asyncResult));
}

Engine::Routine VornDocumentStandalonePlugin::ShowDocument(std::string filePath, std::string, std::string,
                                                           BoolResult asyncResult) {
    return Open(std::move(filePath), std::move(asyncResult));
}

Engine::Routine VornDocumentStandalonePlugin::ShareDocument(std::string filePath, std::string, std::string,
                                                            BoolResult asyncResult) {
    // A desktop shares a document by opening it, and may have nothing to open it with: the visitor is told where
    // it is either way.
    if (!filePath.empty()) {
        // The notice comes before the attempt to open, so it appears even when that fails. The
        // path is moved away only afterwards, because the message still needs it.
        Morvane::Messages().ShowNotification(Morvane::UserMessages::NoteKind::Text,
                                             Morvane::Tr("Interface/DOCUMENT_SAVED") + " " + filePath);
    }
    return Open(std::move(filePath), std::move(asyncResult));
}

Engine::Routine VornDocumentStandalonePlugin::RequestDocument(std::string, PathsResult) {
    throw NotImplementedError("RequestDocument");
}

std::string VornDocumentStandalonePlugin::LinkFor(const std::string& filePath) {
    std::string link = Engine::AsUrl(filePath);
    if (Engine::Service<Engine::Device>().Platform() == Engine::PlatformKind::MacOs) link = Engine::EscapeUrl(link);
    return link;
}

Engine::Routine VornDocumentStandalonePlugin::Open(std::string filePath, BoolResult asyncResult) {
    // "file://" alone would open the file browser at the root: a failed copy must open nothing.
    if (filePath.empty()) {
        Engine::Log::Error("[DocPlugin error] No document to open: the path is empty.");
        co_await Engine::NextFrame();
        if (asyncResult) asyncResult(false);
        co_return;
    }
    const std::string link = LinkFor(filePath);
    Engine::Log::Info("Open document link : {}", link);
    // The caller hears the answer whatever the system's opener does: a missing opener is an answer of no.
    bool opened = true;
    // C++ does not allow co_await inside a catch handler, so the failure is carried out in
    // `opened` and the wait and the answer follow the block.
    try {
        MorvanePlugins::MorvaneWebLinkPlugin::Implementation().Open(link);
    } catch (const std::exception& failure) {
        Engine::Log::Error("[DocPlugin error] {}", failure.what());
        opened = false;
    }
    co_await Engine::NextFrame();
    if (asyncResult) asyncResult(opened);
}

// ----------------------------------------------------------------------------------------------------------------

void VornDocumentPlugin::RegisterStandard() {
    // The standalone plugin is registered on every platform, with 0 against the 10 of a phone's
    // own. Android thus registers two plugins, a desktop just the standalone one.
    const Engine::PlatformKind platform = Engine::Service<Engine::Device>().Platform();
    if (platform == Engine::PlatformKind::Android) {
        AutoRegister(std::make_shared<VornDocumentAndroidPlugin>(), "VornDocumentAndroidPlugin", 10);
    }
    if (platform == Engine::PlatformKind::Ios) {
        AutoRegister(std::make_shared<VornDocumentIOSPlugin>(), "VornDocumentIOSPlugin", 10);
    }
    AutoRegister(std::make_shared<VornDocumentStandalonePlugin>(), "VornDocumentStandalonePlugin", 0);
}

namespace {
// The constant exists for its initialiser, which runs while the program loads and only queues the
// registration. RegisterStandard reads the Device service, so it has to wait for the start of the
// run.
const bool registered = Engine::AtStartOfRun([] { VornDocumentPlugin::RegisterStandard(); });
}  // namespace

}  // namespace VornPlugins
