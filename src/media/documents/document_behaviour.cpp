/*
 * Turns document requests from the scene into calls on the platform's plugin and starts the
 * routines that the plugin returns. The shorter overloads lead to the fullest one and fill in
 * documentAndroidMimeType, while shareTitle is added at the plugin call. Requests for packaged
 * files first run CopyRoutine, whose callback continues with the ordinary show or share on the
 * copied path. Sharing, and asking whether sharing is possible, first move the popup anchor when
 * popupPosition is set. The second component, OpenDocumentPluginBehaviour, uses no plugin and
 * answers from the platform alone.
 */
#include "media/documents/document_behaviour.h"

#include <cmath>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/io/device.h"
#include "engine/io/folders.h"
#include "engine/io/http_client.h"
#include "engine/platform/screen.h"
#include "engine/render/components/camera.h"
#include "engine/ui/canvas.h"

void VornDocumentBehaviour::Describe(Engine::TypeBuilder<VornDocumentBehaviour>& type) {
    // ShowDocument and ShareDocument are overloaded, so a bare member pointer would be ambiguous;
    // Overload picks the versions that take only a path.
    type.Field("shareTitle", &VornDocumentBehaviour::shareTitle)
        .Field("documentIosUti", &VornDocumentBehaviour::documentIosUti)
        .Field("documentAndroidMimeType", &VornDocumentBehaviour::documentAndroidMimeType)
        .Field("popupPosition", &VornDocumentBehaviour::popupPosition)
        .Field("endShareAction", &VornDocumentBehaviour::endShareAction)
        .Operation("ShowDocument", Engine::Overload<const std::string&>(&VornDocumentBehaviour::ShowDocument))
        .Operation("ShowDocumentFromPackagedData", &VornDocumentBehaviour::ShowDocumentFromPackagedData)
        .Operation("ShareDocument", Engine::Overload<const std::string&>(&VornDocumentBehaviour::ShareDocument))
        .Operation("ShareDocumentFromPackagedData", &VornDocumentBehaviour::ShareDocumentFromPackagedData);
}

void VornDocumentBehaviour::OnAttached() {
    doc = VornPlugins::VornDocumentPlugin::Current();
}

// Fetches the current plugin when `doc` is still empty, so a request does not depend on OnAttached
// having run. A plugin already placed in `doc` is used as it is.
VornPlugins::AVornDocumentPlugin& VornDocumentBehaviour::Plugin() {
    if (!doc) doc = VornPlugins::VornDocumentPlugin::Current();
    return *doc;
}

void VornDocumentBehaviour::ShowDocument(const std::string& filePath) {
    ShowDocument(filePath, documentAndroidMimeType, nullptr);
}

void VornDocumentBehaviour::ShowDocument(const std::string& filePath, VornPlugins::BoolResult asyncResult) {
    ShowDocument(filePath, documentAndroidMimeType, std::move(asyncResult));
}

// The plugin call is evaluated before StartRoutine. An operation that the platform lacks therefore
// throws out of this method, and neither a routine nor an answer follows.
void VornDocumentBehaviour::ShowDocument(const std::string& filePath, const std::string& uti,
                                         VornPlugins::BoolResult asyncResult) {
    StartRoutine(Plugin().ShowDocument(filePath, shareTitle, uti, std::move(asyncResult)));
}

void VornDocumentBehaviour::ShowDocumentFromPackagedData(const std::string& filePath) {
    CopyFromPackagedDataToTemporaryCache(
        filePath, [this](const std::string& path) { ShowDocument(path, documentAndroidMimeType, nullptr); });
}

void VornDocumentBehaviour::ShareDocument(const std::string& filePath) {
    ShareDocument(filePath, documentAndroidMimeType);
}

void VornDocumentBehaviour::ShareDocument(const std::string& filePath, const std::string& uti) {
    // The anchor applies to the next popup, so it has to be set before the plugin is asked to
    // share. If the plugin throws at the call, endShareAction is not raised.
    if (popupPosition) SetPopupPosition(*popupPosition);
    StartRoutine(Plugin().ShareDocument(filePath, shareTitle, uti, nullptr));
    endShareAction.Raise();
}

// The share begins only in the copy's callback, so endShareAction is raised some frames after this
// call has returned, and not at all when the copy cannot be written.
void VornDocumentBehaviour::ShareDocumentFromPackagedData(const std::string& filePath) {
    CopyFromPackagedDataToTemporaryCache(
        filePath, [this](const std::string& path) { ShareDocument(path, documentAndroidMimeType); });
}

void VornDocumentBehaviour::CanShowDocument(const std::string& filePath, const std::string& uti,
                                            VornPlugins::BoolResult asyncResult) {
    StartRoutine(Plugin().CanShowDocument(filePath, uti, std::move(asyncResult)));
}

void VornDocumentBehaviour::CanShareDocument(const std::string& filePath, const std::string& uti,
                                             VornPlugins::BoolResult asyncResult) {
    if (popupPosition) SetPopupPosition(*popupPosition);
    StartRoutine(Plugin().CanShareDocument(filePath, uti, std::move(asyncResult)));
}

void VornDocumentBehaviour::RequestDocument(const std::string& mimeType, VornPlugins::PathsResult asyncResult) {
    StartRoutine(Plugin().RequestDocument(mimeType, std::move(asyncResult)));
}

void VornDocumentBehaviour::SetPopupOver(int x, int y) {
    Plugin().SetPopupOver(x, y);
}

// Flips the vertical axis and rounds to whole pixels; in the default rounding mode halves go to
// the even number. On a screen 1080 high, (12.5, 30.4) becomes (12, 1050).
Engine::IVec2 VornDocumentBehaviour::PopupAnchor(Engine::Vec2 screenPoint, int screenHeight) {
    return {static_cast<int>(std::nearbyint(screenPoint.x)),
            static_cast<int>(std::nearbyint(static_cast<float>(screenHeight) - screenPoint.y))};
}

void VornDocumentBehaviour::SetPopupPosition(const Engine::UiRect& rectangle) {
    Engine::Vec3 world = rectangle.Owner().Position();
    Engine::Vec2 screen(world);
    // The world position is converted only when the canvas has an event camera. Without a canvas
    // or a camera, its x and y are taken as screen pixels directly.
    if (const Engine::Canvas* canvas = rectangle.Owner().FindInParents<Engine::Canvas>()) {
        if (const Engine::Camera* camera = const_cast<Engine::Canvas*>(canvas)->DrawingRoot().EventCamera()) {
            screen = Engine::Vec2(camera->WorldToScreenPoint(world));
        }
    }
    const Engine::Screen* display = Engine::FindService<Engine::Screen>();
    const Engine::IVec2 anchor = PopupAnchor(screen, display ? display->Height() : 0);
    Plugin().SetPopupOver(anchor.x, anchor.y);
}

void VornDocumentBehaviour::CopyFromPackagedDataToTemporaryCache(const std::string& localPath,
                                                                 std::function<void(std::string)> result) {
    StartRoutine(CopyRoutine(localPath, std::move(result)));
}

// Both parameters are taken by value because the routine outlives the call that started it: a
// reference to the caller's string could dangle after the first wait.
Engine::Routine VornDocumentBehaviour::CopyRoutine(std::string localPath, std::function<void(std::string)> result) {
    const Engine::Folders& folders = Engine::Service<Engine::Folders>();
    // The path may come from a downloaded view's info file: it must stay inside both folders.
    const std::optional<std::filesystem::path> source = Engine::JoinInside(folders.packaged, localPath);
    const std::optional<std::filesystem::path> destination = Engine::JoinInside(folders.temporary, localPath);
    if (!source || !destination) {
        Engine::Log::Error(
            "[DocPlugin error] \"{}\" leads out of the packaged data or temporary folder; it is not "
            "copied.",
            localPath);
        if (result) result("");
        co_return;
    }
    // The error code keeps a failure here from throwing, and it is not read: a folder that could
    // not be made shows up when the write below fails and is logged.
    std::error_code error;
    std::filesystem::create_directories(destination->parent_path(), error);

    Engine::WebRequest web(Engine::HttpGet(Engine::AsUrl(source->string())));
    web.Send();
    while (!web.IsDone()) co_await Engine::NextFrame();
    // The answer must have no transport error and also a successful status before its bytes are
    // written.
    const Engine::HttpResponse& response = web.Response();
    if (!response.error.empty() || !response.Succeeded()) {
        if (result) result("");
        co_return;
    }
    try {
        Engine::WriteFileAtomically(*destination, web.Bytes());
    } catch (const std::exception& failure) {
        Engine::Log::Error("[DocPlugin error] {}", failure.what());
        co_return;
    }
    co_await Engine::NextFrame();
    if (result) result(destination->string());
}

ENGINE_REGISTER(VornDocumentBehaviour);

// ----------------------------------------------------------------------------------------------------------------

void OpenDocumentPluginBehaviour::Describe(Engine::TypeBuilder<OpenDocumentPluginBehaviour>& type) {
    type.Field("documentUti", &OpenDocumentPluginBehaviour::documentUti)
        .Field("popupPosition", &OpenDocumentPluginBehaviour::popupPosition);
}

// The path is ignored, so on Android even a file that does not exist gets a yes. The inline
// methods of the class that take a path, and SetPopupOver, all repeat this answer.
bool OpenDocumentPluginBehaviour::CanOpen(const std::string&) const {
    return Engine::Service<Engine::Device>().Platform() == Engine::PlatformKind::Android;
}

bool OpenDocumentPluginBehaviour::SetPopupOver(int, int) const {
    return CanOpen({});
}

void OpenDocumentPluginBehaviour::SetPopupPosition(Engine::Vec2 point) const {
    if (CanOpen({})) Engine::Log::Info("SetPopupPosition : ({:.5g}, {:.5g})", point.x, point.y);
}

ENGINE_REGISTER(OpenDocumentPluginBehaviour);
