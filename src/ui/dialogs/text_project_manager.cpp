/*
 * Keeps a project as the text of one field and leaves the files themselves to the base store.
 * Saving and opening move text between `projectText` and a file and then record the name in
 * `currentName`, which deleting that same project clears. Saving, sharing and an unreadable file
 * also put up a translated notice.
 */
#include "ui/dialogs/text_project_manager.h"

#include "engine/core/error.h"
#include "engine/core/runtime.h"
#include "engine/text/localisation.h"
#include "ui/notices/info_notification.h"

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

namespace {
/// A note of the interface terms about one project.
void TellAbout(std::string_view term, const std::string& project) {
    // A term without a translation falls back to the bare project name, so the notice is never
    // blank because of it.
    std::string text = Service<Localisation>().Translate(term);
    if (text.empty()) text = project;
    // 11 is the length of `{[PROJECT]}`; only its first occurrence is filled in.
    if (const auto at = text.find("{[PROJECT]}"); at != std::string::npos) text.replace(at, 11, project);
    InfoNotificationSingleton::ShowNotication(text);
}
}  // namespace

void TextProjectManager::SaveCurrentProject(const std::string& filename) {
    if (!IsValidProjectName(filename)) {
        GetFullpathFor(filename);  // logs why
        return;
    }
    // The `true` lets an existing file be replaced without a question here, so a caller that wants
    // one must ask first.
    Save(filename, projectText ? projectText->Text() : std::string(), true);
    currentName = filename;
    TellAbout("Interface/PROJECT_SAVED", filename);
}

void TextProjectManager::OpenAndProcess(const std::string& filename) {
    try {
        const std::optional<std::string> text = OpenFileAsText(filename);
        // A missing file leaves both the field and `currentName` untouched.
        if (!text) return;
        if (projectText) projectText->SetText(*text);
        // Set before the event, so a listener that reads `CurrentProjectName` gets the project
        // just opened.
        currentName = filename;
        onOpened.Raise(filename);
    } catch (const Error& error) {
        // A file saved with another key, or damaged: the open project stays as it was.
        Log::Warning("The project \"{}\" cannot be opened: {}", filename, error.what());
        TellAbout("Interface/PROJECT_UNREADABLE", filename);
    }
}

void TextProjectManager::DeleteProject(const std::string& filename) {
    DeleteFile(filename);
    // Only the name is forgotten; the text stays in the field.
    if (filename == currentName) currentName.clear();
}

void TextProjectManager::ShareProject(const std::string& filename) {
    TellAbout("Interface/PROJECT_SHARED", filename);
    onShared.Raise(filename);
}

ENGINE_REGISTER(TextProjectManager);

}  // namespace Morvane
