#pragma once

#include "ui/dialogs/simple_file_dialog.h"

namespace Morvane {

/// The smallest project store that the file dialog can show: a project is the text of one field, saved as it
/// stands. Pages that show the dialog at work use it; a real project type derives its own store.
class TextProjectManager : public AMorvaneSimpleFileManager {
public:
    static void Describe(Engine::TypeBuilder<TextProjectManager>& type);

    Engine::Handle<Engine::InputField> projectText;  ///< What a project holds.
    Engine::DesignerEvent<std::string> onShared;     ///< With the shared project's name.
    Engine::DesignerEvent<std::string> onOpened;     ///< With the opened project's name.

    std::string CurrentProjectName() const override { return currentName; }
    void SetCurrentProjectName(const std::string& name) { currentName = name; }
    void SaveCurrentProject(const std::string& filename) override;
    void OpenAndProcess(const std::string& filename) override;
    void DeleteProject(const std::string& filename) override;
    void ShareProject(const std::string& filename) override;

private:
    std::string currentName;
};

}  // namespace Morvane
