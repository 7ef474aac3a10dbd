#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/input/input.h"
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
