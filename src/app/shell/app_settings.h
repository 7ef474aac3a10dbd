#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "foundation/data/variables.h"

namespace Morvane {

/// Publishes the user level kept in the settings store: "BEGINNER", "EXPERT" or "ASK_EVERYTIME", which is
/// stored when nothing is.
class UserExperienceStoredSetting : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<UserExperienceStoredSetting>& type);

    std::string userExpStoredSetting = "userExp";
    Engine::Asset<DataType::StringVariable> currentUserLevel;

    /// Forgets the stored level.
    void ResetUserExperience();

private:
    void OnEnable() override;
};

/// Asks at the first start whether the visitor is a beginner or an expert, and publishes the answer through two
/// switches and a text; with its tick on, the answer is kept in the settings store, so the question does not come
/// again.
class UserExperience : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<UserExperience>& type);

    Engine::Asset<DataType::BooleanVariable> userIsExpertVariable;
    Engine::Asset<DataType::BooleanVariable> userIsBeginnerVariable;
    std::string userExpStoredSetting;  ///< The settings-store key of the level.
    Engine::Asset<DataType::StringVariable> currentUserLevel;
    Engine::Handle<Engine::SceneObject> dispatchUserExperienceGo;  ///< Shown once a level is chosen.
    Engine::Handle<Engine::SceneObject> askUserGo;                 ///< The question.
    Engine::Handle<Engine::Toggle> askUserToggle;                  ///< On: the chosen level is kept.

    void UserIsBeginner() { Choose("BEGINNER", false); }
    void UserIsExpert() { Choose("EXPERT", true); }
    void AskUser(bool state);
    void ResetStoredSetting();

private:
    void OnCreate() override;
    void Choose(const std::string& level, bool expert);
    Engine::Subscription asking;
};

/// A switch for one user level, on when that level is the stored one; switching it on stores and publishes it.
class UserLevelToggleBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<UserLevelToggleBinding>& type);

    Engine::Handle<Engine::Toggle> myToggle;  ///< The toggle of its own object when empty.
    std::string key;                          ///< The level that this switch stands for.
    Engine::Asset<DataType::StringVariable> currentUserLevel;
    std::string userExpStoredSetting = "userExp";

    void OnUserLevelToogleChanged(bool s);

private:
    void OnEnable() override;
};

/// The display panel of desktop builds: which monitor the next start opens on, the window's resolution and full
/// screen. The lists are made from what the platform reports each time the panel is shown.
class DisplaySettingBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<DisplaySettingBehaviour>& type);

    /// The settings-store key that the window reads at start to pick its display.
    static constexpr std::string_view kEngineMonitorKey = Engine::kSelectedDisplayKey;
    static constexpr std::string_view kMonitorKey = "MorvaneEngineSelectMonitor";

    Engine::Handle<Engine::CanvasGroup> canvas;
    Engine::Handle<Engine::Toggle> fullscreenToggle;
    Engine::Handle<Engine::Dropdown> monitorDropDown;
    std::string monitorTerm = "Monitor ###";  ///< "###" becomes the monitor's number, from 1.
    bool useTranslation = false;              ///< `monitorTerm` is a localisation term.
    Engine::Handle<Engine::Dropdown> resolutionDropDown;
    bool _visible = false;
    /// The window's size is none of the listed resolutions and was put first.
    bool monitorResolutionNotFound = false;

    /// The stored monitor; -1 when none was ever chosen.
    int Monitor() const;
    void SetMonitor(int index);
    void ShowSettings();
    void HideSetting();
    void Apply();
    void ApplyAndHideSettings();
    void UpdateSettings();
    void SetUI();
    void PrintInfo();
    static std::string PrintDisplayInfo(const Engine::DisplayInfo& display);

private:
    void OnCreate() override;
    Engine::Routine ApplyRoutine();
    std::vector<Engine::DisplayMode> Resolutions() const;
    Engine::Subscription displaysChanged;
    Engine::RoutineHandle applying;
};

/// What the screen and the pointers are doing, written into a label placed over a rectangle of the screen: for
/// looking at a device while it runs.
class DebugScreenInfo : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<DebugScreenInfo>& type);

    Engine::Rect displayRect{10, 10, 400, 200};  ///< In screen pixels from the bottom left.
    bool showTouchPoints = false;
    Engine::Handle<Engine::Label> label;  ///< The label of its own object when empty.

    /// The lines that it shows now.
    std::vector<std::string> Lines() const;

private:
    void OnAfterUpdate() override;
};

/// The application's target frame rate.
class SetTargetFramerate : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SetTargetFramerate>& type);

    int m_TargetFrameRate = 60;

    int targetFrameRate() const { return m_TargetFrameRate; }
    void SetTargetFrameRateValue(int rate);
    void SetFrameRate();

private:
    void OnStart() override { SetFrameRate(); }
};

class TargetFPS : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TargetFPS>& type);
    int targetFps = 60;

private:
    void OnEnable() override;
};

/// Quits when every key of the combination goes down in the same frame. An empty combination never quits.
class ExitBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ExitBehaviour>& type);

    bool exitOnKeyCombinationPressed = true;
    std::vector<Engine::Key> keyList{Engine::Key::Escape};

    void Exit();

private:
    void OnUpdate() override;
};

}  // namespace Morvane
