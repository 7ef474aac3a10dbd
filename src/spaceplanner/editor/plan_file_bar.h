#pragma once

#include <string>

#include "engine/core/behaviour.h"

namespace Engine {
class InputField;
class TermLabel;
}  // namespace Engine

namespace Morvane::SpacePlanner {

class SpacePlannerSceneBehaviour;
class SpacePlannerScene2dEditorBehaviour;

/// The save and open controls of a plan: a name field, and a status line that says in the visitor's language what
/// the last command did. Plans are kept under their names in the host's plan folder; a name that would lead out
/// of it is refused by the host and reported here like any failed save.
class PlanFileBar : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<PlanFileBar>& type);

    Engine::Handle<SpacePlannerSceneBehaviour> host;
    Engine::Handle<SpacePlannerScene2dEditorBehaviour> editor;
    Engine::Handle<Engine::InputField> nameField;
    Engine::Handle<Engine::TermLabel> status;  ///< Optional.
    std::string termTable = "Office";         ///< Where the status terms are.

    /// The field's name, without surrounding blanks.
    std::string PlanName() const;
    /// Saves the open plan under the field's name.
    bool Save();
    /// Replaces the open plan by the one saved under the field's name, and shows it; the open plan stays when
    /// there is none or it is damaged.
    bool Open();

private:
    void Say(const std::string& term);
};

}  // namespace Morvane::SpacePlanner
