/*
 * Gives the application its view of the system: platform, version, language, network, and the
 * desktop's help with opening addresses and choosing where to save. Device hands the last two to
 * an opener and a dialog, which each run an external program through ChildProcess and turn a
 * failed start into an Error. In batch mode neither is started: an address is just logged, and a
 * save question is answered with no path.
 */
#include "engine/io/device.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/loop/workers.h"
#include "engine/core/runtime.h"
#include "engine/io/child_process.h"
#include "engine/text/localisation.h"
#include "engine/text/strings.h"
#include "engine/text/url.h"

namespace Engine {

std::string_view ToString(PlatformKind platform) {
    switch (platform) {
        case PlatformKind::Linux:
            return "Linux";
        case PlatformKind::Windows:
            return "Windows";
        case PlatformKind::MacOs:
            return "macOS";
        case PlatformKind::Android:
            return "Android";
        case PlatformKind::Ios:
            return "iOS";
        case PlatformKind::Web:
            return "web";
    }
    // Reached only by a value outside the enumeration, since each named platform returns above.
    return "Linux";
}

DesktopUrlOpener::DesktopUrlOpener(std::string chosen) : program(std::move(chosen)) {}

void DesktopUrlOpener::Open(std::string_view url) {
    // The opener reads a leading "-" as an option, and a line break has no place in any address.
    const bool hasScheme = url.find(':') != url.npos && url.find(':') > 0;
    // A colon in first place does not count as a scheme, so ":x" is refused like "x". The cast
    // matters where char is signed: bytes of UTF-8 text from 0x80 up would be negative there and
    // be taken for control characters.
    if (!hasScheme || url.starts_with('-') ||
        std::ranges::any_of(url, [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        throw Error("\"{}\" is not an address that can be opened.", UrlWithoutSecrets(url));
    }
    try {
        // The address travels as one argument with no shell between, so its characters need no
        // quoting. The object is destroyed at once, which leaves the program running; its exit
        // status is not looked at, so only a failed start is reported.
        ChildProcess opener({program, std::string(url)});
    } catch (const std::system_error& failure) {
        throw Error("Cannot open {}: {} is missing ({}).", UrlWithoutSecrets(url), program, failure.what());
    }
}

ZenitySaveDialog::ZenitySaveDialog(std::string chosen) : program(std::move(chosen)) {}

std::optional<std::filesystem::path> ZenitySaveDialog::Ask(const SaveQuestion& question) {
    std::vector<std::string> arguments{program, "--file-selection", "--save", "--confirm-overwrite"};
    if (!question.title.empty()) arguments.push_back("--title=" + question.title);
    if (!question.suggestedName.empty()) arguments.push_back("--filename=" + question.suggestedName);
    // A label "Images" with the pattern "*.png" becomes "--file-filter=Images | *.png".
    for (const auto& [label, pattern] : question.kinds) arguments.push_back("--file-filter=" + label + " | " + pattern);

    // Held in an optional so that the try covers the start alone, while the dialog outlives it for
    // the reading below.
    std::optional<ChildProcess> dialog;
    try {
        dialog.emplace(arguments, ChildPipes{.output = true});
    } catch (const std::system_error& failure) {
        throw Error("Cannot show the save dialog: {} is missing ({}).", program, failure.what());
    }
    // Reading comes before waiting: the output ends when the dialog closes it, and its text is
    // then complete whatever the status says.
    std::string chosen = dialog->ReadToEnd();
    const int status = dialog->Wait();
    // zenity answers 1 when the user cancels, and more when it cannot show itself.
    if (status == 1) return std::nullopt;
    if (status != 0) throw Error("The save dialog could not be shown ({} ended with {}).", program, status);
    while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
    // A success without a path counts as a cancel, so a caller never gets an empty path.
    if (chosen.empty()) return std::nullopt;
    return std::filesystem::path(chosen);
}

namespace {

/// The one place that asks the compiler which system this is.
constexpr PlatformKind BuiltFor() {
#if defined(__ANDROID__)
    return PlatformKind::Android;
#elif defined(__EMSCRIPTEN__)
    return PlatformKind::Web;
#elif defined(__APPLE__) && defined(__ENVIRONMENT_IPHONE_OS_VERSION_MIN_REQUIRED__)
    // Has to precede the plain __APPLE__ test, which holds for iOS as well and would report macOS.
    // Android likewise comes before the fallback to Linux.
    return PlatformKind::Ios;
#elif defined(__APPLE__)
    return PlatformKind::MacOs;
#elif defined(_WIN32)
    return PlatformKind::Windows;
#else
    return PlatformKind::Linux;
#endif
}

}  // namespace

Device::Device() : platform(BuiltFor()) {}

std::string_view Device::Version() const {
    return MORVANE_VERSION;
}

Task<std::optional<std::filesystem::path>> Device::AskWhereToSave(SaveQuestion question) {
    if (batchMode) {
        // The task is complete before it is returned, so nobody waits for a user who is not there;
        // the caller sees the same answer as after a cancel.
        TaskSource<std::optional<std::filesystem::path>> answered;
        answered.Complete(std::nullopt);
        return answered.GetTask();
    }
    // Ask blocks until the user has answered, so it runs on a worker. The lambda carries its own
    // dialog and question and does not touch this Device.
    return RunOnWorker([dialog = saveDialog, question = std::move(question)] { return dialog->Ask(question); });
}

void Device::Quit(int exitStatus) {
    Runtime::Current().RequestQuit(exitStatus);
}

bool Device::IsNetworkReachable() const {
    // A pretended answer, whether true or false, wins, and the system's interfaces are not asked
    // at all.
    if (pretendedReachability) return *pretendedReachability;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return false;
    bool up = false;
    for (const ifaddrs* entry = interfaces; entry && !up; entry = entry->ifa_next)
        up = (entry->ifa_flags & IFF_UP) != 0;
    freeifaddrs(interfaces);
    return up;
}

std::string Device::SystemLanguage() const {
    return LanguageOfEnvironment();
}

void Device::OpenUrl(std::string_view url) {
    if (batchMode) {
        Log::Info("Not opening {} in batch mode.", UrlWithoutSecrets(url));
        return;
    }
    urlOpener->Open(url);
}

}  // namespace Engine
