#include "app/shell/app_settings.h"

#include "engine/core/loop/time.h"
#include "engine/io/device.h"
#include "engine/io/settings_store.h"

namespace Morvane {

void UserExperienceStoredSetting::Describe(Engine::TypeBuilder<UserExperienceStoredSetting>& type) {
    type.Field("userExpStoredSetting", &UserExperienceStoredSetting::userExpStoredSetting)
        .Field("currentUserLevel", &UserExperienceStoredSetting::currentUserLevel)
        .Operation("ResetUserExperience", &UserExperienceStoredSetting::ResetUserExperience);
}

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

void UserExperienceStoredSetting::ResetUserExperience() {
    auto& store = Engine::Service<Engine::SettingsStore>();
    store.Delete(userExpStoredSetting);
    store.Save();
}

void SetTargetFramerate::Describe(Engine::TypeBuilder<SetTargetFramerate>& type) {
    type.Field("m_TargetFrameRate", &SetTargetFramerate::m_TargetFrameRate)
        .Operation("SetFrameRate", &SetTargetFramerate::SetFrameRate)
        .Operation("SetTargetFrameRate", &SetTargetFramerate::SetTargetFrameRateValue);
}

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

void TargetFPS::OnEnable() {
    Engine::Time::SetTargetFrameRate(targetFps);
}

void ExitBehaviour::Describe(Engine::TypeBuilder<ExitBehaviour>& type) {
    type.Field("exitOnKeyCombinationPressed", &ExitBehaviour::exitOnKeyCombinationPressed)
        .Field("keyList", &ExitBehaviour::keyList)
        .Operation("Exit", &ExitBehaviour::Exit);
}

void ExitBehaviour::OnUpdate() {
    if (!exitOnKeyCombinationPressed || keyList.empty()) return;
    const auto& input = Engine::Service<Engine::Input>();
    if (std::ranges::all_of(keyList, [&](Engine::Key key) { return input.WasPressed(key); })) Exit();
}

void ExitBehaviour::Exit() {
    Engine::Log::Info("EXIT");
    Engine::Service<Engine::Device>().Quit();
}

ENGINE_REGISTER(UserExperienceStoredSetting, SetTargetFramerate, TargetFPS, ExitBehaviour);

}  // namespace Morvane
