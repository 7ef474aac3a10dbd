#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/java_bridge.h"

/// The Java classes that the Android host ships besides the framework: the host's own package, the share package
/// and the file provider. They are build settings of the Android package; these are the names it is built with.
struct AndroidHostNames {
    std::string hostPackage = "com.morvane.host";
    std::string shareClass = "com.morvane.share.ShareSheet";
    std::string fileProviderClass = "androidx.core.content.FileProvider";
    std::string applicationId = "com.morvane.app";
};

/// Shares files through the system's share sheet and opens a file in another application. One per run
/// (`Instance()`), made on first use; it keeps what was set since the last Reset. Android only: elsewhere the
/// engine's Java bridge refuses every call. Main thread only.
class AndroidShareBridge {
public:
    static AndroidShareBridge& Instance();

    AndroidShareBridge();

    AndroidShareBridge& Reset();
    AndroidShareBridge& SetSubject(const std::string& value);
    AndroidShareBridge& SetText(const std::string& value);
    AndroidShareBridge& SetTitle(const std::string& value);
    /// An empty package changes nothing; an empty class keeps the one before.
    AndroidShareBridge& SetTarget(const std::string& androidPackageName, const std::string& androidClassName = {});
    /// Refuses, with a logged error, a path that is empty or names no file.
    AndroidShareBridge& AddFile(const std::string& filePath, const std::string& mime = {});
    /// Opens the share sheet when there is a file, a subject or a text; otherwise warns.
    void Share();
    /// Opens the file in the application that the system chooses for the mime type.
    void Show(const std::string& url, const std::string& mimetype);

    /// Whether that application (and activity, when named) is installed.
    static bool TargetExists(const std::string& androidPackageName, const std::string& androidClassName = {});
    /// The first installed application whose package and class match the patterns.
    static bool FindTarget(std::optional<std::string>& package, std::optional<std::string>& className,
                           const std::string& packageNameRegex, const std::string& classNameRegex = {});

    int apiLevel = 0;  ///< The system's SDK level, read when the bridge is made.
    std::string subject;
    std::string text;
    std::string title;
    std::string targetPackage;  ///< Empty: the user chooses.
    std::string targetClass;    ///< Empty: any activity of the package.
    std::vector<std::string> files;
    std::vector<std::string> mimes;  ///< One for each file; empty text for none.

private:
    static std::shared_ptr<Engine::JavaClass> ShareClass();
    static std::shared_ptr<Engine::JavaObject> Context();
    static std::shared_ptr<Engine::JavaClass> FileProvider();
};

/// Starts the host's gallery screens. One per run, made on first use with both class handles. Android only.
class VornAndroidGalleryPlugin {
public:
    static VornAndroidGalleryPlugin& Instance();
    VornAndroidGalleryPlugin();

    void ShowGalleryGrid(const std::string& path);
    void ShowGalleryFullImage(const std::string& path, int index);

    std::shared_ptr<Engine::JavaClass> javaGridViewActivityClassPlugin;
    std::shared_ptr<Engine::JavaClass> javaFullImageActivityClassPlugin;
};

/// The host's share-and-preview object. One per run. Android only; nothing in the application calls it.
class VornAndroidNativePlugin {
public:
    static VornAndroidNativePlugin& Instance();
    VornAndroidNativePlugin();

    void Share(const std::string& filePath, const std::string& chooser, const std::string& mimetype);
    void View(const std::string& filePath, const std::string& chooser, const std::string& mimetype);

    std::shared_ptr<Engine::JavaObject> javaPlugin;
};
