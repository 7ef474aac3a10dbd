/*
 * Stores projects as files in one folder, optionally encrypted, and drives the dialog that lists,
 * opens, saves, deletes and shares them. The store turns a project name into a path in
 * GetFullpathFor, which refuses names that could leave the folder, and its reads and writes by
 * name start there. The dialog works with names without extension: Refresh reads the folder into
 * fileList, fills one row per file, and the rows report ticks, long presses and deletions back
 * through callbacks. The ticked rows decide which buttons are usable, and the input field holds
 * the name to save under. What a project contains is left to the manager's own project operations.
 */
#include "ui/dialogs/simple_file_dialog.h"

#include <algorithm>
#include <system_error>

#include "engine/core/files.h"
#include "engine/io/folders.h"
#include "engine/text/strings.h"
#include "foundation/security/cryptography_tools.h"
#include "ui/motion/tweens.h"
#include "ui/notices/info_dialog.h"

namespace Morvane {

using namespace Engine;
using VornTools::CrytographyTools;
namespace fs = std::filesystem;

// The store

void AMorvaneSimpleFileManager::Describe(TypeBuilder<AMorvaneSimpleFileManager>& type) {
    type.Field("baseDirectory", &AMorvaneSimpleFileManager::baseDirectory)
        .Field("fileExtension", &AMorvaneSimpleFileManager::fileExtension)
        .Field("encryptData", &AMorvaneSimpleFileManager::encryptData)
        .Field("encryptionKey", &AMorvaneSimpleFileManager::encryptionKey)
        .Operation("SaveCurrentProject", &AMorvaneSimpleFileManager::SaveCurrentProject)
        .Operation("OpenAndProcess", &AMorvaneSimpleFileManager::OpenAndProcess)
        .Operation("DeleteProject", &AMorvaneSimpleFileManager::DeleteProject)
        .Operation("ShareProject", &AMorvaneSimpleFileManager::ShareProject);
}

bool AMorvaneSimpleFileManager::IsValidProjectName(std::string_view filename) {
    // The length 3 is given explicitly because a view built from the literal alone would stop at
    // the null character and miss it. An empty name passes here; SetSaveUsable tests for that
    // separately.
    return filename.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

fs::path AMorvaneSimpleFileManager::Directory() const {
    return Service<Folders>().persistent / fs::path(baseDirectory.Value());
}

std::optional<fs::path> AMorvaneSimpleFileManager::GetFullpathFor(const std::string& filename) const {
    // The name is typed by the user: one that could reach another folder names no project.
    if (!IsValidProjectName(filename)) {
        Log::Error("The project name \"{}\" holds a slash, a backslash or a null character; choose another.", filename);
        return std::nullopt;
    }
    // The extension is stored without its dot. With extension "ext", "plan" becomes "plan.ext",
    // "plan.ext" stays as it is, and "plan.txt" becomes "plan.txt.ext".
    const std::string suffix = "." + fileExtension.Value();
    std::string name = filename;
    if (!name.ends_with(suffix)) name += suffix;
    return Directory() / name;
}

void AMorvaneSimpleFileManager::Save(const std::string& filename, const std::string& rawText, bool overrideExisting) {
    // The last argument records whether the content is text, which decides the encryption overload
    // in Write. Read the file back with the matching OpenFileAs method, as each decrypts with the
    // overload of its own kind.
    Write(filename, rawText, overrideExisting, true);
}

void AMorvaneSimpleFileManager::Save(const std::string& filename, const std::vector<std::uint8_t>& rawBytes,
                                     bool overrideExisting) {
    // The bytes are only viewed as characters, not copied or converted, so rawBytes must outlive
    // the call, which it does here.
    Write(filename, std::string_view(reinterpret_cast<const char*>(rawBytes.data()), rawBytes.size()), overrideExisting,
          false);
}

void AMorvaneSimpleFileManager::Write(const std::string& filename, std::string_view bytes, bool overrideExisting,
                                      bool text) {
    const std::optional<fs::path> fullPath = GetFullpathFor(filename);
    // Nothing is returned to the caller: a refused name has been logged by GetFullpathFor, while
    // an existing file that may not be replaced is left untouched without a message.
    if (!fullPath) return;
    Log::Info("fullPath : {}", fullPath->string());
    if (fs::exists(*fullPath) && !overrideExisting) return;
    if (!EncryptionApplies()) {
        WriteFileAtomically(*fullPath, bytes);
    } else if (text) {
        // Text uses the string overload, whose result is written directly; bytes need the span
        // overload and a view of the cipher as characters.
        WriteFileAtomically(*fullPath, CrytographyTools::EncryptTDES(bytes, encryptionKey.Value()));
    } else {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        const VornTools::Bytes cipher =
            CrytographyTools::EncryptTDES(std::span(data, bytes.size()), encryptionKey.Value());
        WriteFileAtomically(*fullPath, std::string_view(reinterpret_cast<const char*>(cipher.data()), cipher.size()));
    }
}

std::optional<std::vector<fs::path>> AMorvaneSimpleFileManager::GetAllFiles() const {
    return GetAllFiles(Directory(), fileExtension.Value());
}

// None means the folder does not exist, while an empty list means that it holds no matching file.
// Subfolders are not searched. The paths begin with the given directory, which lets SaveAndClose
// compare them with those from GetFullpathFor.
std::optional<std::vector<fs::path>> AMorvaneSimpleFileManager::GetAllFiles(const fs::path& directoryFullPath,
                                                                            const std::string& _fileExtension) {
    std::error_code error;
    if (!fs::is_directory(directoryFullPath, error)) return std::nullopt;
    std::vector<fs::path> files;
    // With an error code, a folder that cannot be opened gives an iterator already at its end,
    // hence an empty list instead of an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(directoryFullPath, error)) {
        // extension() returns the last dot and what follows, so "plan.v2.ext" gives ".ext"; that
        // is why the dot is added to the other side. Letter case counts.
        if (entry.is_regular_file(error) && entry.path().extension() == "." + _fileExtension)
            files.push_back(entry.path());
    }
    // The folder's own order differs between systems: list by name.
    std::ranges::sort(files);
    return files;
}

bool AMorvaneSimpleFileManager::IsFileExits(const std::string& filename) const {
    const std::optional<fs::path> fullPath = GetFullpathFor(filename);
    // A refused name counts as not existing, after GetFullpathFor has logged it.
    return fullPath && fs::exists(*fullPath);
}

std::optional<std::string> AMorvaneSimpleFileManager::OpenFileAsText(const std::string& filename) const {
    const std::optional<fs::path> fullPath = GetFullpathFor(filename);
    // None stands for a refused name or a missing file; an empty file is read and gives a value.
    if (!fullPath || !fs::exists(*fullPath)) return std::nullopt;
    std::string content = ReadFile(*fullPath);
    // Whether to decrypt depends on the present setting, not on the file, so a file must be read
    // under the same encryption setting and key it was written with.
    if (EncryptionApplies()) content = CrytographyTools::Decrypt(content, encryptionKey.Value());
    return content;
}

std::optional<std::vector<std::uint8_t>> AMorvaneSimpleFileManager::OpenFileAsBytes(const std::string& filename) const {
    const std::optional<fs::path> fullPath = GetFullpathFor(filename);
    if (!fullPath || !fs::exists(*fullPath)) return std::nullopt;
    const std::string content = ReadFile(*fullPath);
    std::vector<std::uint8_t> bytes(content.begin(), content.end());
    if (EncryptionApplies())
        bytes = CrytographyTools::Decrypt(std::span<const std::uint8_t>(bytes), encryptionKey.Value());
    return bytes;
}

void AMorvaneSimpleFileManager::DeleteFile(const std::string& filename) {
    const std::optional<fs::path> fullPath = GetFullpathFor(filename);
    // Deleting a project that is not there does nothing.
    if (fullPath && fs::exists(*fullPath)) fs::remove(*fullPath);
}

// The dialog

void MorvaneSimpleFileDialogBehaviour::Describe(TypeBuilder<MorvaneSimpleFileDialogBehaviour>& type) {
    type.Field("aFileManager", &MorvaneSimpleFileDialogBehaviour::aFileManager)
        .Field("windowFrame", &MorvaneSimpleFileDialogBehaviour::windowFrame)
        .Field("listAdapter", &MorvaneSimpleFileDialogBehaviour::listAdapter)
        .Field("tGroup", &MorvaneSimpleFileDialogBehaviour::tGroup)
        .Field("noFiles", &MorvaneSimpleFileDialogBehaviour::noFiles)
        .Field("multiSelectionCommand", &MorvaneSimpleFileDialogBehaviour::multiSelectionCommand)
        .Field("btnSave", &MorvaneSimpleFileDialogBehaviour::btnSave)
        .Field("btnOpen", &MorvaneSimpleFileDialogBehaviour::btnOpen)
        .Field("btnDelete", &MorvaneSimpleFileDialogBehaviour::btnDelete)
        .Field("btnShare", &MorvaneSimpleFileDialogBehaviour::btnShare)
        .Field("inputField", &MorvaneSimpleFileDialogBehaviour::inputField)
        .Field("modeOpen", &MorvaneSimpleFileDialogBehaviour::modeOpen)
        .Property("hasUserCustomInput", &MorvaneSimpleFileDialogBehaviour::HasUserCustomInput)
        .Property(
            "fileCount",
            [](const MorvaneSimpleFileDialogBehaviour& dialog) { return static_cast<int>(dialog.fileList.size()); })
        .Operation("Show", &MorvaneSimpleFileDialogBehaviour::Show)
        .Operation("Refresh", &MorvaneSimpleFileDialogBehaviour::Refresh)
        .Operation("Close", &MorvaneSimpleFileDialogBehaviour::Close)
        .Operation("SaveAndClose", &MorvaneSimpleFileDialogBehaviour::SaveAndClose)
        .Operation("SaveAndCloseImmediate", &MorvaneSimpleFileDialogBehaviour::SaveAndCloseImmediate)
        .Operation("UserCommandOpen", &MorvaneSimpleFileDialogBehaviour::UserCommandOpen)
        .Operation("UserCommandDelete", &MorvaneSimpleFileDialogBehaviour::UserCommandDelete)
        .Operation("UserCommandShare", &MorvaneSimpleFileDialogBehaviour::UserCommandShare)
        .Operation("ShowMultiSelectionMode", &MorvaneSimpleFileDialogBehaviour::ShowMultiSelectionMode)
        .Operation("HideMultiSelectionMode", &MorvaneSimpleFileDialogBehaviour::HideMultiSelectionMode)
        .Operation("SetAllItemState", &MorvaneSimpleFileDialogBehaviour::SetAllItemState);
}

void MorvaneSimpleFileDialogBehaviour::OnEnable() {
    if (inputField) {
        // The subscription lasts only while the dialog is enabled; it is how typing reaches the
        // save button and the hasUserCustomInput flag.
        WhileEnabled(
            inputField->onValueChanged.Subscribe([this](const std::string& s) { OnUserInputFieldChanged(s); }));
    }
}

void MorvaneSimpleFileDialogBehaviour::SetSaveUsable(const std::string& name) {
    // The same name rule as in the store is applied early, so a name it would refuse cannot be
    // submitted with the button.
    if (btnSave) btnSave->SetInteractable(!name.empty() && AMorvaneSimpleFileManager::IsValidProjectName(name));
}

void MorvaneSimpleFileDialogBehaviour::Show() {
    if (multiSelectionCommand) multiSelectionCommand->SetActive(false);
    const std::string current = aFileManager ? aFileManager->CurrentProjectName() : std::string();
    if (inputField) inputField->SetText(current);
    // Set directly rather than left to the field's change event, so the button is also right
    // without an input field or when the text stays the same.
    SetSaveUsable(current);
    if (windowFrame) UiAlphaFade::FadeCanvas(*windowFrame, 1, 0.2f);
    Refresh();
}

void MorvaneSimpleFileDialogBehaviour::UpdateFilelist() {
    fileList.clear();
    // The rows belong to the previous listing; HandleOnNewItemDelegate adds the new ones as they
    // are made.
    displayList.clear();
    if (!aFileManager) return;
    // A missing folder leaves the list empty, just like a folder without projects, so Refresh
    // shows the noFiles object for both.
    if (auto files = aFileManager->GetAllFiles()) fileList = std::move(*files);
}

void MorvaneSimpleFileDialogBehaviour::Refresh() {
    UpdateFilelist();
    if (noFiles) noFiles->SetActive(fileList.empty());
    if (!listAdapter) return;
    // The last callback runs the button update with no item: the buttons are set from the new rows
    // while the name in the input field stays.
    listAdapter->PopulateItems<fs::path>(
        fileList, [this](const fs::path& file, SceneObject& go) { HandleOnNewItemDelegate(file, go); },
        [this] { OnSeletedItemChanged(nullptr); });
}

void MorvaneSimpleFileDialogBehaviour::HandleOnNewItemDelegate(const fs::path& file, SceneObject& go) {
    auto* row = go.Get<MorvaneSimpleFileDialogItem>();
    if (!row) return;
    // The stem drops the extension, so "plan.ext" is shown as "plan"; GetFullpathFor adds it again
    // when the name is used.
    const std::string name = file.stem().string();
    row->Init(
        name, [this](MorvaneSimpleFileDialogItem* item) { OnSeletedItemChanged(item); },
        [this](MorvaneSimpleFileDialogItem* item) { OnItemLongPress(item); },
        [this](MorvaneSimpleFileDialogItem* item) { OnItemDeletePress(item); }, tGroup.Get());
    // The tick comes after Init, so the row already has its name and callbacks if it reports the
    // change. The row is not in displayList yet and would be left out of that count, which the
    // final callback of Refresh makes good.
    if (aFileManager && name == aFileManager->CurrentProjectName()) row->SetState(true);
    displayList.emplace_back(row);
}

int MorvaneSimpleFileDialogBehaviour::TickedCount() const {
    // Handles to rows that no longer exist are skipped.
    return static_cast<int>(std::ranges::count_if(displayList, [](const auto& row) { return row && row->State(); }));
}

void MorvaneSimpleFileDialogBehaviour::OnSeletedItemChanged(MorvaneSimpleFileDialogItem* item) {
    // Counted afresh over the rows instead of being tracked. With 0 ticked the three buttons are
    // off, with 1 all are on, and with 3 only delete is, since opening and sharing take a single
    // project.
    const int ticked = TickedCount();
    if (btnOpen) btnOpen->SetInteractable(ticked == 1);
    if (btnDelete) btnDelete->SetInteractable(ticked > 0);
    if (btnShare) btnShare->SetInteractable(ticked == 1);
    // Unticking a row leaves the field alone, so its last name stays.
    if (item && item->State() && inputField) {
        inputField->SetText(item->ProjectName());
        // Cleared after SetText, because the field's change event sets it. Reversed, a name taken
        // from a row would count as typed and SaveAndClose would ask before replacing.
        hasUserCustomInput = false;
    }
}

void MorvaneSimpleFileDialogBehaviour::OnUserInputFieldChanged(const std::string& s) {
    hasUserCustomInput = true;
    SetSaveUsable(s);
}

void MorvaneSimpleFileDialogBehaviour::OnItemLongPress(MorvaneSimpleFileDialogItem*) {
    ShowMultiSelectionMode();
}

void MorvaneSimpleFileDialogBehaviour::ShowMultiSelectionMode() {
    for (const auto& row : displayList) {
        // Without a group the rows no longer exclude one another, so several can be ticked.
        if (row) row->SetToogleGroup(nullptr);
    }
    if (multiSelectionCommand) multiSelectionCommand->SetActive(true);
}

void MorvaneSimpleFileDialogBehaviour::HideMultiSelectionMode() {
    // Unticked before the rows rejoin the group, so that a group meant for one choice does not
    // receive several ticked rows.
    SetAllItemState(false);
    for (const auto& row : displayList) {
        if (row) row->SetToogleGroup(tGroup.Get());
    }
    if (multiSelectionCommand) multiSelectionCommand->SetActive(false);
}

void MorvaneSimpleFileDialogBehaviour::SetAllItemState(bool s) {
    for (const auto& row : displayList) {
        if (row) row->SetState(s);
    }
}

void MorvaneSimpleFileDialogBehaviour::OnItemDeletePress(MorvaneSimpleFileDialogItem* item) {
    if (!item || !aFileManager) return;
    aFileManager->DeleteProject(item->ProjectName());
    // The list is read again from the folder once the project is deleted. Refresh refills the
    // rows, so item should not be used after it.
    Refresh();
}

void MorvaneSimpleFileDialogBehaviour::UserCommandOpen() {
    for (const auto& row : displayList) {
        if (row && row->State()) {
            if (aFileManager) aFileManager->OpenAndProcess(row->ProjectName());
            // Only the first ticked row is opened. The dialog closes even if none was ticked.
            break;
        }
    }
    Close();
}

void MorvaneSimpleFileDialogBehaviour::UserCommandDelete() {
    // The names are copied before the first deletion, so the second loop does not depend on the
    // rows should deleting change the list. No refresh is needed here, as Show reads the folder
    // again.
    std::vector<std::string> ticked;
    for (const auto& row : displayList) {
        if (row && row->State()) ticked.push_back(row->ProjectName());
    }
    for (const std::string& name : ticked) {
        if (aFileManager) aFileManager->DeleteProject(name);
    }
    Close();
}

void MorvaneSimpleFileDialogBehaviour::UserCommandShare() {
    // Names are collected first, as for deletion, but the dialog stays open after sharing.
    std::vector<std::string> ticked;
    for (const auto& row : displayList) {
        if (row && row->State()) ticked.push_back(row->ProjectName());
    }
    for (const std::string& name : ticked) {
        if (aFileManager) aFileManager->ShareProject(name);
    }
}

void MorvaneSimpleFileDialogBehaviour::SaveAndClose() {
    const std::string name = TypedName();
    // Only a typed name can lead to the question; one taken from a ticked row is saved at once, as
    // choosing the row already names the project to replace.
    bool replaces = false;
    if (hasUserCustomInput && aFileManager) {
        // Compared as the files they name, so that "plan" and "plan.ext" are the same project.
        if (const std::optional<fs::path> typed = aFileManager->GetFullpathFor(name)) {
            // The search is in the list from the last Refresh, not on disk. Typing "plan" when the
            // list holds "plan.ext" in the project folder gives the same path, so the question is
            // asked. A refused name leaves replaces false and is stopped in SaveAndCloseImmediate.
            replaces = std::ranges::find(fileList, *typed) != fileList.end();
        }
    }
    if (!replaces) {
        SaveAndCloseImmediate();
        return;
    }
    // The answer may come after this method has returned, when the dialog may no longer exist, so
    // the callback holds a handle and tests it.
    Handle<MorvaneSimpleFileDialogBehaviour> self(this);
    // The question is asked in these words in every language.
    InfoDialogSingleton::ShowDialog(
        "Attention", "Le projet '" + name + "' existe déjà. Voulez-vous le remplacer par ce nouveau projet ?",
        [self](const std::string& response) {
            if (self) self->UserSaveRemplaceDialogResponse(response);
        },
        {"Oui", "Non"});
}

void MorvaneSimpleFileDialogBehaviour::UserSaveRemplaceDialogResponse(const std::string& response) {
    // Compared with the label of the button offered in SaveAndClose, so the two must be changed
    // together. With another answer nothing is saved and the dialog stays open for a different
    // name.
    if (response == "Oui") SaveAndCloseImmediate();
}

void MorvaneSimpleFileDialogBehaviour::SaveAndCloseImmediate() {
    const std::string name = TypedName();
    // Checked again because this is also an operation of its own, callable without the button or
    // SaveAndClose. Returning before Close keeps the dialog open so the name can be corrected.
    if (!AMorvaneSimpleFileManager::IsValidProjectName(name)) {
        Log::Error("The project name \"{}\" holds a slash, a backslash or a null character; choose another.", name);
        return;
    }
    if (aFileManager) aFileManager->SaveCurrentProject(name);
    Close();
}

void MorvaneSimpleFileDialogBehaviour::Close() {
    if (!windowFrame) return;
    Handle<MorvaneSimpleFileDialogBehaviour> self(this);
    // The window is switched off by CloseDone only when the fade has finished, so the fade stays
    // visible.
    UiAlphaFade::FadeCanvas(*windowFrame, 0, 0.2f, [self] {
        if (self) self->CloseDone();
    });
}

void MorvaneSimpleFileDialogBehaviour::CloseDone() {
    if (windowFrame) windowFrame->Owner().SetActive(false);
}

// A row

void MorvaneSimpleFileDialogItem::Describe(TypeBuilder<MorvaneSimpleFileDialogItem>& type) {
    type.Field("titleText", &MorvaneSimpleFileDialogItem::titleText)
        .Field("titleRichText", &MorvaneSimpleFileDialogItem::titleRichText)
        .Field("toogle", &MorvaneSimpleFileDialogItem::toogle)
        .Field("deleteNode", &MorvaneSimpleFileDialogItem::deleteNode)
        .Property("ProjectName", &MorvaneSimpleFileDialogItem::ProjectName)
        .Operation("OnToggleStateChanged", &MorvaneSimpleFileDialogItem::OnToggleStateChanged)
        .Operation("OnLongPress", &MorvaneSimpleFileDialogItem::OnLongPress)
        .Operation("OnDeletePress", &MorvaneSimpleFileDialogItem::OnDeletePress);
}

void MorvaneSimpleFileDialogItem::Init(const std::string& projectName, Callback stateChanged, Callback itemLongPress,
                                       Callback itemDeletePress, ToggleGroup* tgroup) {
    mProjectName = projectName;
    WriteSlot(titleText.Get(), titleRichText.Get(), projectName);
    mStateChanged = std::move(stateChanged);
    mLongPressEvent = std::move(itemLongPress);
    mDeletePressEvent = std::move(itemDeletePress);
    // The delete control is shown only to rows that were given something to call. The test must
    // follow the move into mDeletePressEvent, since the parameter no longer holds the callback.
    if (deleteNode) deleteNode->SetActive(static_cast<bool>(mDeletePressEvent));
    // Joining the group comes last, so a state change it may cause is reported with the new name
    // and callbacks. A null tgroup leaves the row ungrouped.
    SetToogleGroup(tgroup);
}

void MorvaneSimpleFileDialogItem::SetState(bool value) {
    // Uses SetIsOn and not the silent setter, so a tick made by code can be reported like one made
    // by the user.
    if (toogle) toogle->SetIsOn(value);
}

void MorvaneSimpleFileDialogItem::SetToogleGroup(ToggleGroup* group) {
    if (toogle) toogle->SetGroup(group);
}

void MorvaneSimpleFileDialogItem::OnToggleStateChanged(bool) {
    // The new value is not passed on; the receiver reads it from the row's State().
    if (mStateChanged) mStateChanged(this);
}

void MorvaneSimpleFileDialogItem::OnLongPress() {
    if (mLongPressEvent) mLongPressEvent(this);
}

void MorvaneSimpleFileDialogItem::OnDeletePress() {
    if (mDeletePressEvent) mDeletePressEvent(this);
}

ENGINE_REGISTER(MorvaneSimpleFileDialogBehaviour, MorvaneSimpleFileDialogItem);

}  // namespace Morvane
