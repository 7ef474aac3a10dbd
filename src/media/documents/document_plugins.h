#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/plugins.h"
#include "engine/core/error.h"
#include "engine/core/loop/routine.h"
#include "engine/io/java_bridge.h"

namespace VornPlugins {

/// What a platform interface throws for an operation that the current platform does not offer.
class NotImplementedError : public Engine::Error {
public:
    explicit NotImplementedError(std::string_view operation)
        : Engine::Error("{} is not implemented on this platform.", operation) {}
};

using BoolResult = std::function<void(bool)>;
using PathsResult = std::function<void(std::vector<std::string>)>;

/// How documents leave the application on one platform: shown in another program, shared, or picked by the user.
/// The routines are started by the document component on its own object. An operation that the platform lacks
/// throws NotImplementedError at the call, before any routine exists.
class AVornDocumentPlugin {
public:
    virtual ~AVornDocumentPlugin() = default;

    virtual Engine::Routine CanShowDocument(std::string filePath, std::string uti, BoolResult asyncResult) = 0;
    /// `asyncResult` hears true once the request was handed over.
    virtual Engine::Routine ShowDocument(std::string filePath, std::string title, std::string uti,
                                         BoolResult asyncResult) = 0;
    virtual Engine::Routine CanShareDocument(std::string filePath, std::string uti, BoolResult asyncResult) = 0;
    virtual Engine::Routine ShareDocument(std::string filePath, std::string title, std::string uti,
                                          BoolResult asyncResult) = 0;
    /// `asyncResult` hears the full paths of the files that the user picked.
    virtual Engine::Routine RequestDocument(std::string mimeType, PathsResult asyncResult) = 0;
    /// Screen pixels from the top left: where the next platform popup points.
    virtual bool SetPopupOver(int x, int y) = 0;

    /// Waits one frame, then answers.
    static Engine::Routine BaseResponse(bool result, BoolResult asyncResult);
};

/// Current until a platform registers: every operation throws.
class VornDocumentPluginNotImplement : public AVornDocumentPlugin {
public:
    Engine::Routine CanShowDocument(std::string, std::string, BoolResult) override;
    Engine::Routine ShowDocument(std::string, std::string, std::string, BoolResult) override;
    Engine::Routine CanShareDocument(std::string, std::string, BoolResult) override;
    Engine::Routine ShareDocument(std::string, std::string, std::string, BoolResult) override;
    Engine::Routine RequestDocument(std::string, PathsResult) override;
    bool SetPopupOver(int, int) override;
};

/// The hook for the phone's own document viewer, which this build does not contain: every operation throws.
class VornDocumentIOSPlugin : public VornDocumentPluginNotImplement {};

/// Android: a view request, the share sheet and the host's file picker, through the Java bridge.
class VornDocumentAndroidPlugin : public AVornDocumentPlugin {
public:
    Engine::Routine CanShowDocument(std::string filePath, std::string uti, BoolResult asyncResult) override;
    Engine::Routine ShowDocument(std::string filePath, std::string title, std::string uti,
                                 BoolResult asyncResult) override;
    Engine::Routine CanShareDocument(std::string filePath, std::string uti, BoolResult asyncResult) override;
    Engine::Routine ShareDocument(std::string filePath, std::string title, std::string uti,
                                  BoolResult asyncResult) override;
    Engine::Routine RequestDocument(std::string mimeType, PathsResult asyncResult) override;
    bool SetPopupOver(int, int) override { return true; }

    /// The host's file-picker class, found on first use and kept for the run.
    static std::shared_ptr<Engine::JavaClass> RequestDataActivityClass();
    static void CallStatic(const std::string& className, const std::string& methodName,
                           std::span<const Engine::JavaValue> args);
    static Engine::JavaValue CallStatic(const std::string& className, const std::string& methodName);
    static Engine::JavaValue GetStatic(const std::string& className, const std::string& fieldName);
};

/// Desktops and browsers: the file's link goes to the web-link plugin, which hands it to the system.
class VornDocumentStandalonePlugin : public AVornDocumentPlugin {
public:
    Engine::Routine CanShowDocument(std::string filePath, std::string uti, BoolResult asyncResult) override;
    Engine::Routine ShowDocument(std::string filePath, std::string title, std::string uti,
                                 BoolResult asyncResult) override;
    Engine::Routine CanShareDocument(std::string filePath, std::string uti, BoolResult asyncResult) override;
    Engine::Routine ShareDocument(std::string filePath, std::string title, std::string uti,
                                  BoolResult asyncResult) override;
    Engine::Routine RequestDocument(std::string, PathsResult) override;
    bool SetPopupOver(int, int) override { return true; }

    /// The link that is opened for a path: "file://" before a plain path, and escaped on macOS.
    static std::string LinkFor(const std::string& filePath);

private:
    static Engine::Routine Open(std::string filePath, BoolResult asyncResult);
};

/// The registry of the document plugins; the platform's own is made current when the run starts.
class VornDocumentPlugin
    : public MorvanePlugins::AMorvanePluginBase<AVornDocumentPlugin, VornDocumentPluginNotImplement> {
public:
    static void RegisterStandard();
};

}  // namespace VornPlugins
