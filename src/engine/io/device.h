#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/loop/task.h"
#include "engine/io/java_bridge.h"

namespace Engine {

/// The families of system that the application knows. Features ask for one instead of testing build flags.
enum class PlatformKind { Linux, Windows, MacOs, Android, Ios, Web };

std::string_view ToString(PlatformKind platform);

/// Opens an address in the program that the desktop chose for it: a browser, a mail program, a PDF viewer.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Returns at once. Throws Error for an address that no opener should be given.
    virtual void Open(std::string_view url) = 0;
};

/// Hands the address to xdg-open as its single argument. No shell sees it.
class DesktopUrlOpener : public UrlOpener {
public:
    /// `program` is for tests; by default "xdg-open" from PATH.
    explicit DesktopUrlOpener(std::string program = "xdg-open");
    void Open(std::string_view url) override;

private:
    std::string program;
};

/// What a save dialog asks.
struct SaveQuestion {
    std::string title;
    std::string suggestedName;                               ///< A file name, or a full path.
    std::vector<std::pair<std::string, std::string>> kinds;  ///< Label and pattern: {"PDF documents", "*.pdf"}.
};

/// The desktop's dialog that lets the user choose where a file goes.
class FileSaveDialog {
public:
    virtual ~FileSaveDialog() = default;
    /// Blocks until the user has chosen, so call it from a worker. Nothing when the user cancelled; throws Error
    /// when there is no dialog to show.
    virtual std::optional<std::filesystem::path> Ask(const SaveQuestion& question) = 0;
};

/// The dialog of zenity, started with an argument vector.
class ZenitySaveDialog : public FileSaveDialog {
public:
    explicit ZenitySaveDialog(std::string program = "zenity");
    std::optional<std::filesystem::path> Ask(const SaveQuestion& question) override;

private:
    std::string program;
};

/// The system and how the program was started: `Service<Device>()`. Tests set what they need to pretend.
class Device {
public:
    Device();

    PlatformKind Platform() const { return platform; }
    void SetPlatform(PlatformKind pretended) { platform = pretended; }
    bool IsMobile() const { return platform == PlatformKind::Android || platform == PlatformKind::Ios; }

    /// The command line, without the program's name.
    const std::vector<std::string>& Arguments() const { return arguments; }
    void SetArguments(std::vector<std::string> given) { arguments = std::move(given); }

    /// The application's version, such as "1.0.0".
    std::string_view Version() const;

    /// Ends the run after this frame: the host leaves its loop and the program exits with `exitStatus`.
    void Quit(int exitStatus = 0);

    /// Running without a person: no dialog waits for an answer and nothing opens outside the program.
    bool IsBatchMode() const { return batchMode; }
    void SetBatchMode(bool batch) { batchMode = batch; }

    /// True when any network interface is up, loopback included, unless a test decided otherwise.
    bool IsNetworkReachable() const;
    void PretendReachability(std::optional<bool> reachable) { pretendedReachability = reachable; }

    /// The user's language from the locale, as "fr-FR" or "de"; "en" when the locale names none.
    std::string SystemLanguage() const;

    /// Opens the address outside the program; in batch mode it is only logged.
    void OpenUrl(std::string_view url);
    void SetUrlOpener(std::shared_ptr<UrlOpener> opener) { urlOpener = std::move(opener); }

    FileSaveDialog& SaveDialog() { return *saveDialog; }
    /// Shows the save dialog from a worker, so frames go on meanwhile. Nothing when the user cancels, and at once
    /// in batch mode.
    Task<std::optional<std::filesystem::path>> AskWhereToSave(SaveQuestion question);
    void SetSaveDialog(std::shared_ptr<FileSaveDialog> dialog) { saveDialog = std::move(dialog); }

    /// Android's classes; elsewhere every call throws Error, unless a test gave a bridge of its own.
    JavaBridge& Java() { return *javaBridge; }
    void SetJavaBridge(std::shared_ptr<JavaBridge> bridge) { javaBridge = std::move(bridge); }

private:
    PlatformKind platform;
    std::vector<std::string> arguments;
    bool batchMode = false;
    std::optional<bool> pretendedReachability;
    std::shared_ptr<UrlOpener> urlOpener = std::make_shared<DesktopUrlOpener>();
    std::shared_ptr<FileSaveDialog> saveDialog = std::make_shared<ZenitySaveDialog>();
    std::shared_ptr<JavaBridge> javaBridge = std::make_shared<NoJavaBridge>();
};

}  // namespace Engine
