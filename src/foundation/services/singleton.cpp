#include "foundation/services/singleton.h"

namespace VornTools::Detail {

void LogCreated(const std::string& typeName, const Engine::SceneObject& created) {
    Engine::Log::Info(
        "[Singleton] An instance of {} is needed in the scene, so '{}' was created to outlive scene loads.", typeName,
        created.Name());
}

void LogTooMany(const std::string&) {
    Engine::Log::Error(
        "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the "
        "scene might fix it.");
}

void LogDestroyed(const std::string& typeName) {
    Engine::Log::Warning("[Singleton] Instance '" + typeName +
                         "' already destroyed on application quit. Won't create again - returning null.");
}

}  // namespace VornTools::Detail
