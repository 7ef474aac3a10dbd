#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "foundation/data/references.h"
#include "ui/notices/text_slot.h"
#include "ui/widgets/list_adapter.h"

namespace Morvane {

/// A store of the user's projects: one file per project, named after it, in one folder below the persistent
/// folder, optionally Triple-DES encrypted with a key from the scene's settings. A project type that wants saved
/// files derives one and says what saving, opening, deleting and sharing a project mean. Names that hold a slash, a
/// backslash or a NUL are refused with an error, and no file is touched.
class AMorvaneSimpleFileManager : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<AMorvaneSimpleFileManager>& type);

    DataType::StringReference baseDirectory;  ///< Below the persistent folder.
    DataType::StringReference fileExtension;  ///< Without the dot.
    DataType::BooleanReference encryptData;
    DataType::StringReference encryptionKey;  ///< Encryption applies only with a key.

    /// The name of the project in use; empty when there is none.
    virtual std::string CurrentProjectName() const = 0;
    virtual void SaveCurrentProject(const std::string& filename) = 0;
    virtual void OpenAndProcess(const std::string& filename) = 0;
    virtual void DeleteProject(const std::string& filename) = 0;
    virtual void ShareProject(const std::string& filename) = 0;

    /// Whether a typed name can name a project file.
    static bool IsValidProjectName(std::string_view filename);
    /// The project's file, with one extension; none, with an error, for a name that is refused.
    std::optional<std::filesystem::path> GetFullpathFor(const std::string& filename) const;
    /// Writes nothing over an existing file unless asked.
    void Save(const std::string& filename, const std::string& rawText, bool overrideExisting = false);
    void Save(const std::string& filename, const std::vector<std::uint8_t>& rawBytes, bool overrideExisting = false);
    /// The project files, without those of sub-folders; none when the folder does not exist.
    std::optional<std::vector<std::filesystem::path>> GetAllFiles() const;
    static std::optional<std::vector<std::filesystem::path>> GetAllFiles(const std::filesystem::path& directoryFullPath,
                                                                         const std::string& _fileExtension);
    bool IsFileExits(const std::string& filename) const;
    /// None for a missing file. A file that does not decrypt with the key throws Engine::Error.
    std::optional<std::string> OpenFileAsText(const std::string& filename) const;
    std::optional<std::vector<std::uint8_t>> OpenFileAsBytes(const std::string& filename) const;
    void DeleteFile(const std::string& filename);

    bool EncryptionApplies() const { return encryptData.Value() && !encryptionKey.Value().empty(); }
    std::filesystem::path Directory() const;

private:
    void Write(const std::string& filename, std::string_view bytes, bool overrideExisting, bool text);
};

class MorvaneSimpleFileDialogItem;

/// The save, open, delete and share dialog over a project store: a list of the stored projects (one ticked at a
/// time, several after a long press), a name field for saving, and a question before a typed name replaces a
/// stored project. It is wired to its window's buttons and fields in the scene.
class MorvaneSimpleFileDialogBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneSimpleFileDialogBehaviour>& type);

    Engine::Handle<AMorvaneSimpleFileManager> aFileManager;
    Engine::Handle<Engine::CanvasGroup> windowFrame;
    Engine::Handle<UiListAdapter> listAdapter;
    Engine::Handle<Engine::ToggleGroup> tGroup;
    Engine::Handle<Engine::SceneObject> noFiles;                ///< May be none.
    Engine::Handle<Engine::SceneObject> multiSelectionCommand;  ///< May be none.
    Engine::Handle<Engine::Button> btnSave;                     ///< The four buttons may be none.
    Engine::Handle<Engine::Button> btnOpen;
    Engine::Handle<Engine::Button> btnDelete;
    Engine::Handle<Engine::Button> btnShare;
    Engine::Handle<Engine::InputField> inputField;
    bool modeOpen = true;  ///< Read by nothing.

    void Show();
    void Refresh();
    void UpdateFilelist();
    void Close();
    void CloseDone();
    void SaveAndClose();
    void SaveAndCloseImmediate();
    void UserSaveRemplaceDialogResponse(const std::string& response);
    void UserCommandOpen();
    void UserCommandDelete();
    void UserCommandShare();
    void ShowMultiSelectionMode();
    void HideMultiSelectionMode();
    void SetAllItemState(bool s);
    void OnSeletedItemChanged(MorvaneSimpleFileDialogItem* item);
    void OnItemLongPress(MorvaneSimpleFileDialogItem* item);
    void OnItemDeletePress(MorvaneSimpleFileDialogItem* item);
    void OnUserInputFieldChanged(const std::string& s);
    void HandleOnNewItemDelegate(const std::filesystem::path& file, Engine::SceneObject& go);

    const std::vector<std::filesystem::path>& FileList() const { return fileList; }
    const std::vector<Engine::Handle<MorvaneSimpleFileDialogItem>>& DisplayList() const { return displayList; }
    bool HasUserCustomInput() const { return hasUserCustomInput; }

private:
    void OnEnable() override;
    std::string TypedName() const { return inputField ? inputField->Text() : std::string(); }
    void SetSaveUsable(const std::string& name);
    int TickedCount() const;

    std::vector<std::filesystem::path> fileList;
    std::vector<Engine::Handle<MorvaneSimpleFileDialogItem>> displayList;
    bool hasUserCustomInput = false;
};

/// A row of the file dialog: a project's name and its toggle, a long press and a delete button.
class MorvaneSimpleFileDialogItem : public Engine::Behaviour {
public:
    using Callback = std::function<void(MorvaneSimpleFileDialogItem*)>;

    static void Describe(Engine::TypeBuilder<MorvaneSimpleFileDialogItem>& type);

    Engine::Handle<Engine::Label> titleText;  ///< Either title may be none.
    Engine::Handle<Engine::RichLabel> titleRichText;
    Engine::Handle<Engine::Toggle> toogle;
    Engine::Handle<Engine::SceneObject> deleteNode;  ///< Shown only with a delete callback.

    void Init(const std::string& projectName, Callback stateChanged = {}, Callback itemLongPress = {},
              Callback itemDeletePress = {}, Engine::ToggleGroup* tgroup = nullptr);
    bool State() const { return toogle && toogle->IsOn(); }
    void SetState(bool value);
    const std::string& ProjectName() const { return mProjectName; }
    void SetToogleGroup(Engine::ToggleGroup* group);

    void OnToggleStateChanged(bool);
    void OnLongPress();
    void OnDeletePress();

private:
    std::string mProjectName;
    Callback mStateChanged;
    Callback mLongPressEvent;
    Callback mDeletePressEvent;
};

}  // namespace Morvane
