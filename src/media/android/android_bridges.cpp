#include "media/android/android_bridges.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/device.h"

namespace {

Engine::JavaBridge& Java() {
    return Engine::Service<Engine::Device>().Java();
}

const AndroidHostNames& Names() {
    return Engine::Service<AndroidHostNames>();
}

std::shared_ptr<Engine::JavaObject> ObjectOf(const Engine::JavaValue& value, std::string_view what) {
    const auto* object = std::get_if<std::shared_ptr<Engine::JavaObject>>(&value);
    if (!object || !*object) throw Engine::Error("The Android side gave no object for {}.", what);
    return *object;
}

std::string TextOf(const Engine::JavaValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text ? *text : std::string();
}

/// The handles that the share bridge makes on first use and keeps for the run.
struct ShareHandles {
    std::shared_ptr<Engine::JavaClass> shareClass;
    std::shared_ptr<Engine::JavaObject> context;
    std::shared_ptr<Engine::JavaClass> fileProvider;
};

ShareHandles& Handles() {
    return Engine::Service<ShareHandles>();
}

}  // namespace

AndroidShareBridge& AndroidShareBridge::Instance() {
    return Engine::Service<AndroidShareBridge>();
}

AndroidShareBridge::AndroidShareBridge() {
    Reset();
    const Engine::JavaValue level = Java().FindClass("android.os.Build$VERSION")->GetStatic("SDK_INT");
    if (const auto* number = std::get_if<std::int32_t>(&level)) apiLevel = *number;
}

std::shared_ptr<Engine::JavaClass> AndroidShareBridge::ShareClass() {
    ShareHandles& handles = Handles();
    if (!handles.shareClass) handles.shareClass = Java().FindClass(Names().shareClass);
    return handles.shareClass;
}

std::shared_ptr<Engine::JavaObject> AndroidShareBridge::Context() {
    ShareHandles& handles = Handles();
    if (!handles.context) handles.context = Java().HostActivity();
    return handles.context;
}

std::shared_ptr<Engine::JavaClass> AndroidShareBridge::FileProvider() {
    ShareHandles& handles = Handles();
    if (!handles.fileProvider) handles.fileProvider = Java().FindClass(Names().fileProviderClass);
    return handles.fileProvider;
}

AndroidShareBridge& AndroidShareBridge::Reset() {
    subject.clear();
    text.clear();
    title.clear();
    targetPackage.clear();
    targetClass.clear();
    files.clear();
    mimes.clear();
    return *this;
}

AndroidShareBridge& AndroidShareBridge::SetSubject(const std::string& value) {
    subject = value;
    return *this;
}

AndroidShareBridge& AndroidShareBridge::SetText(const std::string& value) {
    text = value;
    return *this;
}

AndroidShareBridge& AndroidShareBridge::SetTitle(const std::string& value) {
    title = value;
    return *this;
}

AndroidShareBridge& AndroidShareBridge::SetTarget(const std::string& androidPackageName,
                                                  const std::string& androidClassName) {
    if (androidPackageName.empty()) return *this;
    targetPackage = androidPackageName;
    if (!androidClassName.empty()) targetClass = androidClassName;
    return *this;
}

AndroidShareBridge& AndroidShareBridge::AddFile(const std::string& filePath, const std::string& mime) {
    std::error_code error;
    if (!filePath.empty() && std::filesystem::is_regular_file(filePath, error)) {
        files.push_back(filePath);
        mimes.push_back(mime);
    } else {
        Engine::Log::Error("Cannot share missing or unreadable file: {}", filePath);
    }
    return *this;
}

void AndroidShareBridge::Share() {
    if (files.empty() && subject.empty() && text.empty()) {
        Engine::Log::Warning("Nothing to share");
        return;
    }
    Engine::Log::Info("Shared!");
    const Engine::JavaValue arguments[] = {Context(), targetPackage, targetClass, files, mimes, subject, text, title};
    ShareClass()->CallStatic("Share", arguments);
}

void AndroidShareBridge::Show(const std::string& url, const std::string& mimetype) {
    const std::shared_ptr<Engine::JavaClass> intentClass = Java().FindClass("android.content.Intent");
    std::shared_ptr<Engine::JavaObject> intent = intentClass->New();
    const Engine::JavaValue flag[] = {intentClass->GetStatic("FLAG_GRANT_READ_URI_PERMISSION")};
    intent->Call("addFlags", flag);
    const Engine::JavaValue action[] = {intentClass->GetStatic("ACTION_VIEW")};
    intent->Call("setAction", action);

    const Engine::JavaValue path[] = {url};
    const std::shared_ptr<Engine::JavaObject> file = Java().FindClass("java.io.File")->New(path);
    Engine::JavaValue uri;
    if (apiLevel > 23) {
        const Engine::JavaValue arguments[] = {Context()->Call("getApplicationContext"), Names().applicationId, file};
        uri = FileProvider()->CallStatic("getUriForFile", arguments);
    } else {
        const Engine::JavaValue arguments[] = {file};
        uri = Java().FindClass("android.net.Uri")->CallStatic("fromFile", arguments);
    }
    const Engine::JavaValue type[] = {mimetype};
    intent->Call("setType", type);
    const Engine::JavaValue data[] = {ObjectOf(uri, "the file's address")};
    intent->Call("setData", data);
    const Engine::JavaValue start[] = {intent};
    Context()->Call("startActivity", start);
}

bool AndroidShareBridge::TargetExists(const std::string& androidPackageName, const std::string& androidClassName) {
    if (androidPackageName.empty()) return false;
    const Engine::JavaValue arguments[] = {Context(), androidPackageName, androidClassName};
    const Engine::JavaValue answer = ShareClass()->CallStatic("TargetExists", arguments);
    const auto* exists = std::get_if<bool>(&answer);
    return exists && *exists;
}

bool AndroidShareBridge::FindTarget(std::optional<std::string>& package, std::optional<std::string>& className,
                                    const std::string& packageNameRegex, const std::string& classNameRegex) {
    package.reset();
    className.reset();
    if (packageNameRegex.empty()) return false;
    const Engine::JavaValue arguments[] = {Context(), packageNameRegex, classNameRegex};
    const std::string answer = TextOf(ShareClass()->CallStatic("FindMatchingTarget", arguments));
    const std::size_t sign = answer.find('>');
    if (answer.empty() || sign == std::string::npos || sign == 0 || sign + 1 == answer.size()) return false;
    package = answer.substr(0, sign);
    className = answer.substr(sign + 1);
    return true;
}

// ----------------------------------------------------------------------------------------------------------------

VornAndroidGalleryPlugin& VornAndroidGalleryPlugin::Instance() {
    return Engine::Service<VornAndroidGalleryPlugin>();
}

VornAndroidGalleryPlugin::VornAndroidGalleryPlugin()
    : javaGridViewActivityClassPlugin(Java().FindClass(Names().hostPackage + ".imagegallery.GridViewActivity")),
      javaFullImageActivityClassPlugin(Java().FindClass(Names().hostPackage + ".imagegallery.FullImageActivity")) {}

void VornAndroidGalleryPlugin::ShowGalleryGrid(const std::string& path) {
    const Engine::JavaValue arguments[] = {path};
    javaGridViewActivityClassPlugin->CallStatic("ShowGallery", arguments);
}

void VornAndroidGalleryPlugin::ShowGalleryFullImage(const std::string& path, int index) {
    const Engine::JavaValue arguments[] = {path, std::int32_t{index}};
    javaFullImageActivityClassPlugin->CallStatic("ShowGallery", arguments);
}

// ----------------------------------------------------------------------------------------------------------------

VornAndroidNativePlugin& VornAndroidNativePlugin::Instance() {
    return Engine::Service<VornAndroidNativePlugin>();
}

VornAndroidNativePlugin::VornAndroidNativePlugin()
    : javaPlugin(ObjectOf(Java().FindClass(Names().hostPackage + ".AndroidNativePlugin")->CallStatic("instance"),
                          "the host's native plugin")) {}

void VornAndroidNativePlugin::Share(const std::string& filePath, const std::string& chooser,
                                    const std::string& mimetype) {
    const Engine::JavaValue arguments[] = {filePath, mimetype, chooser};
    javaPlugin->Call("shareFile", arguments);
}

void VornAndroidNativePlugin::View(const std::string& filePath, const std::string& chooser,
                                   const std::string& mimetype) {
    const Engine::JavaValue arguments[] = {filePath, mimetype, chooser};
    javaPlugin->Call("previewFile", arguments);
}
