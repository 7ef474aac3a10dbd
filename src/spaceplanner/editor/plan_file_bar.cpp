/*
 * Runs the save and open commands of a plan from a typed name. Both take the trimmed name from
 * PlanName and stop with the same term when it is empty. Otherwise the host does the file work,
 * and Say puts the outcome on the status line.
 */
#include "spaceplanner/editor/plan_file_bar.h"

#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "spaceplanner/editor/plan_editor.h"

namespace Morvane::SpacePlanner {

void PlanFileBar::Describe(Engine::TypeBuilder<PlanFileBar>& type) {
    type.Field("host", &PlanFileBar::host)
        .Field("editor", &PlanFileBar::editor)
        .Field("nameField", &PlanFileBar::nameField)
        .Field("status", &PlanFileBar::status)
        .Field("termTable", &PlanFileBar::termTable)
        .Operation("Save", &PlanFileBar::Save)
        .Operation("Open", &PlanFileBar::Open);
}

ENGINE_REGISTER(PlanFileBar);

std::string PlanFileBar::PlanName() const {
    if (!nameField) return {};
    const std::string& text = nameField->Text();
    // The early return for blank text matters because substr throws when its start lies past the
    // end. " Hall " gives first 1 and last 4, so four characters are kept: "Hall".
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

void PlanFileBar::Say(const std::string& term) {
    if (status) status->SetTerm(termTable + "/" + term);
}

bool PlanFileBar::Save() {
    const std::string name = PlanName();
    if (name.empty()) {
        Say("PLAN_NAME_MISSING");
        return false;
    }
    // Without a host nothing is saved, no trouble can be asked for, and the general failure term
    // is shown.
    const bool saved = host && host->SaveXmlAtWorkingDirectory(name);
    if (saved) {
        Say("PLAN_SAVED");
    } else if (const auto trouble = host ? host->LastSaveTrouble() : std::nullopt) {
        Say(*trouble == Engine::WriteTrouble::DiskFull ? "PLAN_DISK_FULL" : "PLAN_FOLDER_NOT_WRITABLE");
    } else {
        Say("PLAN_SAVE_FAILED");
    }
    return saved;
}

bool PlanFileBar::Open() {
    const std::string name = PlanName();
    if (name.empty()) {
        Say("PLAN_NAME_MISSING");
        return false;
    }
    const bool opened = host && host->LoadXmlAtWorkingDirectory(name);
    // The scene is reloaded only after the host has taken the new plan, so a failed load leaves
    // the view as it was.
    if (opened && editor) editor->LoadSpacePlannerScene();
    Say(opened ? "PLAN_OPENED" : "PLAN_NOT_FOUND");
    return opened;
}

}  // namespace Morvane::SpacePlanner
