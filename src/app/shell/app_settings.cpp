/*
 * Holds the settings side of the shell: the visitor's level, the display panel, a debug overlay,
 * the frame rate and the exit keys. The level components meet in the settings store: each reads a
 * level under its own `userExpStoredSetting` key, so they agree only while their keys match, and
 * they pass it on through shared variables. The display panel fills its controls from the screen
 * service, and a routine later turns the chosen list positions back into a monitor and a mode, so
 * filling and applying must count entries alike.
 */
#include "app/shell/app_settings.h"

#include <fmt/format.h>

#include "engine/core/loop/time.h"
#include "engine/core/types/enums.h"
#include "engine/io/device.h"
#include "engine/io/settings_store.h"
#include "engine/text/localisation.h"
#include "engine/text/strings.h"
#include "engine/ui/rect.h"

namespace Morvane {

void UserExperienceStoredSetting::Describe(Engine::TypeBuilder<UserExperienceStoredSetting>& type) {
    type.Field("userExpStoredSetting", &UserExperienceStoredSetting::userExpStoredSetting)
        .Field("currentUserLevel", &UserExperienceStoredSetting::currentUserLevel)
        .Operation("ResetUserExperience", &UserExperienceStoredSetting::ResetUserExperience);
}

// Runs at each enable, so the variable picks up a level that was stored while this object was off.
// On a first run the default goes into the store as well, and later reads find the key.
void UserExperienceStoredSetting::OnEnable() {
    auto& store = Engine::Service<Engine::SettingsStore>();
    std::string level = "ASK_EVERYTIME";
    if (store.Has(userExpStoredSetting)) {
        level = store.String(userExpStoredSetting);
    } else {
        store.SetString(userExpStoredSetting, level);
    }
    if (currentUserLevel) currentUserLevel->Set(level);
}

// Only the stored key goes: the variable keeps its last level until the next enable, when
// `OnEnable` finds no key and stores and publishes "ASK_EVERYTIME" again.
void UserExperienceStoredSetting::ResetUserExperience() {
    auto& store = Engine::Service<Engine::SettingsStore>();
    store.Delete(userExpStoredSetting);
    store.Save();
}

// The user level

void UserExperience::Describe(Engine::TypeBuilder<UserExperience>& type) {
    type.Field("userIsExpertVariable", &UserExperience::userIsExpertVariable)
        .Field("userIsBeginnerVariable", &UserExperience::userIsBeginnerVariable)
        .Field("userExpStoredSetting", &UserExperience::userExpStoredSetting)
        .Field("currentUserLevel", &UserExperience::currentUserLevel)
        .Field("dispatchUserExperienceGo", &UserExperience::dispatchUserExperienceGo)
        .Field("askUserGo", &UserExperience::askUserGo)
        .Field("askUserToggle", &UserExperience::askUserToggle)
        .Operation("UserIsBeginner", &UserExperience::UserIsBeginner)
        .Operation("UserIsExpert", &UserExperience::UserIsExpert)
        .Operation("AskUser", &UserExperience::AskUser)
        .Operation("ResetStoredSetting", &UserExperience::ResetStoredSetting);
}

// Decides between asking and going straight on. A stored "BEGINNER" or "EXPERT" takes the same
// path as a click on the answer; a missing key or another text leads to the question.
void UserExperience::OnCreate() {
    const auto& store = Engine::Service<Engine::SettingsStore>();
    // A missing key is read as "ASK_EVERYTIME" but, unlike in `UserExperienceStoredSetting`, is
    // not written back.
    const std::string level = store.Has(userExpStoredSetting) ? store.String(userExpStoredSetting) : "ASK_EVERYTIME";
    if (currentUserLevel) currentUserLevel->Set(level);
    if (level == "BEGINNER") {
        UserIsBeginner();
    } else if (level == "EXPERT") {
        UserIsExpert();
    } else {
        // The question opens with its tick off, so an answer is kept only if the visitor asks for
        // it. The silent setter changes the tick without telling its listeners.
        if (askUserToggle) askUserToggle->SetIsOnSilently(false);
        if (askUserGo) askUserGo->SetActive(true);
    }
    // Only this listener of code's own: a component made again does not answer twice.
    asking = {};
    if (askUserToggle) asking = askUserToggle->onValueChanged.Subscribe([this](bool state) { AskUser(state); });
}

// Common end of both answers, given by a click or read from the store. The two switches are set as
// opposites, and before the next object is shown, so that what wakes with it already reads the
// right level.
void UserExperience::Choose(const std::string& level, bool expert) {
    // Without the tick the answer holds for this run only and the store keeps what it had. When a
    // stored level comes through here with the tick on, the same text is written again.
    if (askUserToggle && askUserToggle->IsOn()) {
        auto& store = Engine::Service<Engine::SettingsStore>();
        store.SetString(userExpStoredSetting, level);
        store.Save();
    }
    if (userIsExpertVariable) userIsExpertVariable->Set(expert);
    if (userIsBeginnerVariable) userIsBeginnerVariable->Set(!expert);
    if (askUserGo) askUserGo->SetActive(false);
    if (dispatchUserExperienceGo) dispatchUserExperienceGo->SetActive(true);
}

// Ticking puts "ASK_EVERYTIME" in the store until an answer follows: tick, then choose expert, and
// `Choose` replaces it with "EXPERT". Leaving before the answer means that the question returns.
// Unticking changes nothing.
void UserExperience::AskUser(bool state) {
    if (!state) return;
    auto& store = Engine::Service<Engine::SettingsStore>();
    store.SetString(userExpStoredSetting, "ASK_EVERYTIME");
    store.Save();
}

// Forgets the level for the next creation of this component; the switches, the text and the
// objects shown now stay as they are.
void UserExperience::ResetStoredSetting() {
    auto& store = Engine::Service<Engine::SettingsStore>();
    store.Delete(userExpStoredSetting);
    store.Save();
}

void UserLevelToggleBinding::Describe(Engine::TypeBuilder<UserLevelToggleBinding>& type) {
    type.Field("myToggle", &UserLevelToggleBinding::myToggle)
        .Field("key", &UserLevelToggleBinding::key)
        .Field("currentUserLevel", &UserLevelToggleBinding::currentUserLevel)
        .Field("userExpStoredSetting", &UserLevelToggleBinding::userExpStoredSetting)
        .Operation("OnUserLevelToogleChanged", &UserLevelToggleBinding::OnUserLevelToogleChanged);
}

void UserLevelToggleBinding::OnEnable() {
    if (!myToggle) myToggle = Owner().Get<Engine::Toggle>();
    if (!myToggle) return;
    // Subscribed before the toggle is set below, so that a switch turned on by the stored level
    // also publishes it through the handler.
    WhileEnabled(myToggle->onValueChanged.Subscribe([this](bool s) { OnUserLevelToogleChanged(s); }));
    myToggle->SetIsOn(Engine::Service<Engine::SettingsStore>().String(userExpStoredSetting) == key);
}

void UserLevelToggleBinding::OnUserLevelToogleChanged(bool s) {
    // Among several such switches, one going off must not write, or it could overwrite the level
    // that another has just stored by going on.
    if (!s) return;
    if (currentUserLevel) currentUserLevel->Set(key);
    Engine::Service<Engine::SettingsStore>().SetString(userExpStoredSetting, key);
}

// The display panel

void DisplaySettingBehaviour::Describe(Engine::TypeBuilder<DisplaySettingBehaviour>& type) {
    type.Field("canvas", &DisplaySettingBehaviour::canvas)
        .Field("fullscreenToggle", &DisplaySettingBehaviour::fullscreenToggle)
        .Field("monitorDropDown", &DisplaySettingBehaviour::monitorDropDown)
        .Field("monitorTerm", &DisplaySettingBehaviour::monitorTerm)
        .Field("useTranslation", &DisplaySettingBehaviour::useTranslation)
        .Field("resolutionDropDown", &DisplaySettingBehaviour::resolutionDropDown)
        .Property("Monitor", &DisplaySettingBehaviour::Monitor, &DisplaySettingBehaviour::SetMonitor)
        .Property("visible", [](const DisplaySettingBehaviour& panel) { return panel._visible; })
        .Operation("ShowSettings", &DisplaySettingBehaviour::ShowSettings)
        .Operation("HideSetting", &DisplaySettingBehaviour::HideSetting)
        .Operation("Apply", &DisplaySettingBehaviour::Apply)
        .Operation("ApplyAndHideSettings", &DisplaySettingBehaviour::ApplyAndHideSettings)
        .Operation("UpdateSettings", &DisplaySettingBehaviour::UpdateSettings)
        .Operation("SetUI", &DisplaySettingBehaviour::SetUI)
        .Operation("PrintInfo", &DisplaySettingBehaviour::PrintInfo);
}

// The key that the window reads wins over the panel's own, which is the fallback; -1 comes back
// when neither is stored.
int DisplaySettingBehaviour::Monitor() const {
    const auto& store = Engine::Service<Engine::SettingsStore>();
    if (store.Has(kEngineMonitorKey)) return store.Int(kEngineMonitorKey);
    return store.Int(kMonitorKey, -1);
}

// Writes both keys so that they cannot disagree. Nothing moves at once: the window reads its key
// at start.
void DisplaySettingBehaviour::SetMonitor(int index) {
    auto& store = Engine::Service<Engine::SettingsStore>();
    store.SetInt(kMonitorKey, index);
    store.SetInt(kEngineMonitorKey, index);
}

void DisplaySettingBehaviour::OnCreate() {
    if (auto* screen = Engine::FindService<Engine::Screen>())
        displaysChanged = screen->onDisplaysChanged.Subscribe([this] { UpdateSettings(); });
}

// A hidden panel needs no refresh when displays come or go, because `ShowSettings` fills the
// controls anew anyway.
void DisplaySettingBehaviour::UpdateSettings() {
    if (_visible) SetUI();
}

void DisplaySettingBehaviour::ShowSettings() {
    _visible = true;
    if (canvas) canvas->Owner().SetActive(true);
    SetUI();
}

void DisplaySettingBehaviour::HideSetting() {
    if (canvas) canvas->Owner().SetActive(false);
    _visible = false;
}

// Lists the modes of the display that the window is on now, not of the one picked in the monitor
// list. Without a screen service, or with a display index outside the list, the result is empty.
std::vector<Engine::DisplayMode> DisplaySettingBehaviour::Resolutions() const {
    const auto* screen = Engine::FindService<Engine::Screen>();
    if (!screen) return {};
    const auto displays = screen->Displays();
    const int current = screen->CurrentDisplay();
    if (current < 0 || current >= static_cast<int>(displays.size())) return {};
    return displays[current].modes;
}

// Rebuilds the controls from the screen's present state. Values go in through the silent setters,
// so that filling the panel does not look like a visitor's choice to the controls' listeners.
void DisplaySettingBehaviour::SetUI() {
    const auto* screen = Engine::FindService<Engine::Screen>();
    if (!screen) return;
    if (fullscreenToggle) fullscreenToggle->SetIsOnSilently(screen->IsFullScreen());

    const auto displays = screen->Displays();
    if (monitorDropDown) {
        // A term without a translation serves as the text itself. With "Monitor ###" and two
        // displays the entries read "Monitor 1" and "Monitor 2", while their stored indices are 0
        // and 1.
        const std::string term = useTranslation
                                     ? Engine::Service<Engine::Localisation>().Find(monitorTerm).value_or(monitorTerm)
                                     : monitorTerm;
        std::vector<Engine::DropdownOption> monitors;
        for (std::size_t i = 0; i < displays.size(); ++i)
            monitors.push_back({.text = Engine::ReplaceAll(term, "###", std::to_string(i + 1))});
        monitorDropDown->ClearOptions();
        monitorDropDown->AddOptions(monitors);
        // With no stored monitor, -1 is raised to 0 and the first entry shows.
        monitorDropDown->SetValueSilently(std::max(Monitor(), 0));
    }

    // Recomputed at each call: a size that was missing once says nothing of the next choice.
    monitorResolutionNotFound = false;
    if (!resolutionDropDown) return;
    std::vector<Engine::DropdownOption> resolutions;
    int selected = -1;
    const auto modes = Resolutions();
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const Engine::DisplayMode& mode = modes[i];
        resolutions.push_back({.text = fmt::format("{}x{}@{}", mode.size.x, mode.size.y, mode.refreshRate)});
        // Only the size is compared, and the loop runs on after a match: with 1920x1080@60 listed
        // before 1920x1080@144, a window of that size selects the second.
        if (mode.size == screen->Size()) selected = static_cast<int>(i);
    }
    // The extra entry moves each mode down by one: mode 0 becomes entry 1. The flag tells
    // `ApplyRoutine` to undo that shift, so the two must change together.
    if (selected < 0) {
        monitorResolutionNotFound = true;
        resolutions.insert(resolutions.begin(), {.text = fmt::format("{}x{}", screen->Width(), screen->Height())});
        selected = 0;
    }
    resolutionDropDown->ClearOptions();
    resolutionDropDown->AddOptions(resolutions);
    // Set last, since the index refers to the entries just added.
    resolutionDropDown->SetValueSilently(selected);
}

// One handle holds the routine, so a second press replaces a change still waiting for its frame
// instead of running beside it.
void DisplaySettingBehaviour::Apply() {
    RestartRoutine(applying, ApplyRoutine());
}

void DisplaySettingBehaviour::ApplyAndHideSettings() {
    HideSetting();
    Apply();
}

// Saves the monitor for the next start, then changes resolution in two steps one frame apart. The
// choices are copied into locals before the wait, so a panel refilled meanwhile cannot alter what
// is applied.
Engine::Routine DisplaySettingBehaviour::ApplyRoutine() {
    auto* screen = Engine::FindService<Engine::Screen>();
    if (!screen) co_return;
    if (monitorDropDown) SetMonitor(monitorDropDown->Value());
    // The window's own size, when no listed mode has it, is kept at 60 Hz.
    Engine::DisplayMode chosenMode{.size = screen->Size()};
    if (resolutionDropDown) {
        const int chosen = resolutionDropDown->Value();
        const auto modes = Resolutions();
        // Undoes the shift made in `SetUI`. With the extra entry, choice 2 means mode 1, and
        // choice 0 gives -1, which fails the range check below and leaves the window's own size.
        const int mode = monitorResolutionNotFound ? chosen - 1 : chosen;
        if (mode >= 0 && mode < static_cast<int>(modes.size())) chosenMode = modes[mode];
    }
    const bool fullScreen = fullscreenToggle ? fullscreenToggle->IsOn() : screen->IsFullScreen();
    // Through a small size first, so that a window manager that keeps a maximised size lets go of it.
    screen->SetResolution({.size = {800, 600}}, fullScreen);
    co_await Engine::NextFrame();
    // The service is looked up again because it may have gone during the wait.
    if (auto* still = Engine::FindService<Engine::Screen>()) still->SetResolution(chosenMode, fullScreen);
}

std::string DisplaySettingBehaviour::PrintDisplayInfo(const Engine::DisplayInfo& display) {
    return fmt::format("Active {} - SystemResolution {}x{} RenderingResolution {}x{}",
                       display.active ? "True" : "False", display.size.x, display.size.y, display.renderingSize.x,
                       display.renderingSize.y);
}

// `others` holds the modes of the current display and `every` one line for each display; both are
// logged under the same heading, the modes first.
void DisplaySettingBehaviour::PrintInfo() {
    const auto* screen = Engine::FindService<Engine::Screen>();
    if (!screen) return;
    const auto displays = screen->Displays();
    std::string others;
    for (const Engine::DisplayMode& mode : Resolutions())
        others += fmt::format("\n - {}x{}@{}", mode.size.x, mode.size.y, mode.refreshRate);
    std::string every;
    for (const auto& display : displays) every += "\n - " + PrintDisplayInfo(display);
    const int current = screen->CurrentDisplay();
    Engine::Log::Info("Fullscreen {}", screen->IsFullScreen());
    Engine::Log::Info("Monitor {}", Monitor());
    Engine::Log::Info("Screen Info : {}x{}", screen->Width(), screen->Height());
    Engine::Log::Info("Screen Info2 : {}x{}", screen->Width(), screen->Height());
    Engine::Log::Info("Other resolution :{}", others);
    if (current >= 0 && current < static_cast<int>(displays.size()))
        Engine::Log::Info("Current Display : {}", PrintDisplayInfo(displays[current]));
    Engine::Log::Info("Other resolution :{}", every);
}

// The debug overlay

void DebugScreenInfo::Describe(Engine::TypeBuilder<DebugScreenInfo>& type) {
    type.Field("displayRect", &DebugScreenInfo::displayRect)
        .Field("showTouchPoints", &DebugScreenInfo::showTouchPoints)
        .Field("label", &DebugScreenInfo::label);
}

// Without a screen service the two screen lines drop out and the pointer lines remain.
std::vector<std::string> DebugScreenInfo::Lines() const {
    std::vector<std::string> lines;
    const auto* screen = Engine::FindService<Engine::Screen>();
    const auto& input = Engine::Service<Engine::Input>();
    if (screen) {
        lines.push_back(fmt::format("Screen Info : {}x{} - (dpi){}", screen->Width(), screen->Height(), screen->Dpi()));
        lines.push_back(fmt::format("Orientation {} SleepTime : {}", Engine::EnumName(screen->Orientation()),
                                    screen->sleepTimeout));
    }
    const Engine::Pointer* mouse = input.Mouse();
    // With no mouse connected, each button reads as "False".
    auto held = [&](int button) { return mouse && mouse->buttons[button].held ? "True" : "False"; };
    lines.push_back(fmt::format("Mouse Input : {} - {} - {}", held(0), held(1), held(2)));
    const auto touches = input.Touches();
    lines.push_back(fmt::format("Touch Count : {}", touches.size()));
    if (showTouchPoints) {
        for (const Engine::Pointer* touch : touches) {
            const auto& left = touch->buttons[0];
            // The first match wins: a finger that lands and moves within one frame reads "Began",
            // and one that lifts while moving reads "Ended".
            const char* phase = left.pressed                                 ? "Began"
                                : left.released                              ? "Ended"
                                : touch->position != touch->previousPosition ? "Moved"
                                                                             : "Stationary";
            lines.push_back(fmt::format("Touch id : {} - Pos : ({:.1f}, {:.1f}) - Phase : {}", touch->id,
                                        touch->position.x, touch->position.y, phase));
        }
    }
    return lines;
}

void DebugScreenInfo::OnAfterUpdate() {
    if (!label) label = Owner().Get<Engine::Label>();
    if (!label) return;
    if (auto* rect = Owner().Get<Engine::UiRect>()) {
        // The rectangle is in pixels; the canvas counts in its own units.
        Engine::Canvas* canvas = Owner().FindInParents<Engine::Canvas>();
        // Falls back to 1 without a canvas or with a scale that is not positive, which keeps the
        // divisions below valid.
        const float scale = canvas && canvas->PixelsPerUnit() > 0 ? canvas->PixelsPerUnit() : 1;
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetPivot({0, 0});
        // With anchors and pivot at the bottom left, the offset counts from that corner. At 2
        // pixels per unit the default rectangle 10, 10, 400, 200 becomes position 5, 5 and size
        // 200, 100.
        rect->SetAnchoredPosition(Engine::Vec2(displayRect.x, displayRect.y) / scale);
        rect->SetSizeDelta(Engine::Vec2(displayRect.width, displayRect.height) / scale);
    }
    std::string text;
    for (const std::string& line : Lines()) text += (text.empty() ? "" : "\n") + line;
    label->SetText(text);
}

void SetTargetFramerate::Describe(Engine::TypeBuilder<SetTargetFramerate>& type) {
    type.Field("m_TargetFrameRate", &SetTargetFramerate::m_TargetFrameRate)
        .Operation("SetFrameRate", &SetTargetFramerate::SetFrameRate)
        .Operation("SetTargetFrameRate", &SetTargetFramerate::SetTargetFrameRateValue);
}

// Stores and applies in one call; writing the field alone has no effect until `SetFrameRate` runs.
void SetTargetFramerate::SetTargetFrameRateValue(int rate) {
    m_TargetFrameRate = rate;
    SetFrameRate();
}

void SetTargetFramerate::SetFrameRate() {
    Engine::Time::SetTargetFrameRate(m_TargetFrameRate);
}

void TargetFPS::Describe(Engine::TypeBuilder<TargetFPS>& type) {
    type.Field("targetFps", &TargetFPS::targetFps);
}

// Applied at each enable, whereas `SetTargetFramerate` applies its rate at start and on request.
// Both set the same engine-wide value, so the last call wins.
void TargetFPS::OnEnable() {
    Engine::Time::SetTargetFrameRate(targetFps);
}

void ExitBehaviour::Describe(Engine::TypeBuilder<ExitBehaviour>& type) {
    type.Field("exitOnKeyCombinationPressed", &ExitBehaviour::exitOnKeyCombinationPressed)
        .Field("keyList", &ExitBehaviour::keyList)
        .Operation("Exit", &ExitBehaviour::Exit);
}

void ExitBehaviour::OnUpdate() {
    // The empty list must be caught here: `all_of` is true for an empty range, and the application
    // would quit on its first update.
    if (!exitOnKeyCombinationPressed || keyList.empty()) return;
    const auto& input = Engine::Service<Engine::Input>();
    if (std::ranges::all_of(keyList, [&](Engine::Key key) { return input.WasPressed(key); })) Exit();
}

void ExitBehaviour::Exit() {
    Engine::Log::Info("EXIT");
    Engine::Service<Engine::Device>().Quit();
}

ENGINE_REGISTER(UserExperience, UserExperienceStoredSetting, UserLevelToggleBinding, DisplaySettingBehaviour,
                DebugScreenInfo, SetTargetFramerate, TargetFPS, ExitBehaviour);

}  // namespace Morvane
