#include "ui/dialogs/text_project_manager.h"

#include "engine/core/error.h"
#include "ui/dialogs/info_notification.h"

namespace Morvane {

using namespace Engine;

void TextProjectManager::Describe(TypeBuilder<TextProjectManager>& type) {
    type.Base<AMorvaneSimpleFileManager>()
        .Field("projectText", &TextProjectManager::projectText)
        .Field("onShared", &TextProjectManager::onShared)
        .Field("onOpened", &TextProjectManager::onOpened)
        .Property("CurrentProjectName", &TextProjectManager::CurrentProjectName,
                  &TextProjectManager::SetCurrentProjectName);
}

void TextProjectManager::SaveCurrentProject(const std::string& filename) {
    if (!IsValidProjectName(filename)) {
        GetFullpathFor(filename);  // logs why
        return;
    }
    Save(filename, projectText ? projectText->Text() : std::string(), true);
    currentName = filename;
}

void TextProjectManager::OpenAndProcess(const std::string& filename) {
    try {
        const std::optional<std::string> text = OpenFileAsText(filename);
        if (!text) return;
        if (projectText) projectText->SetText(*text);
        currentName = filename;
        onOpened.Raise(filename);
    } catch (const Error& error) {
        // A file saved with another key, or damaged: the open project stays as it was.
        Log::Warning("The project \"{}\" cannot be opened: {}", filename, error.what());
        InfoNotificationSingleton::ShowNotication("\"" + filename + "\" cannot be opened with this key.");
    }
}

void TextProjectManager::DeleteProject(const std::string& filename) {
    DeleteFile(filename);
    if (filename == currentName) currentName.clear();
}

void TextProjectManager::ShareProject(const std::string& filename) {
    onShared.Raise(filename);
}

ENGINE_REGISTER(TextProjectManager);

}  // namespace Morvane
