#pragma once

#include <string>
#include <vector>

#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "ui/widgets/list_adapter.h"

namespace Morvane {

/// A dialog that lists every available language as a row, each in its own language, the current one ticked.
class DialogLanguageParameters : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<DialogLanguageParameters>& type);

    Engine::Handle<Engine::CanvasGroup> dialogCanvas;
    float dialogFadeTime = 0.25f;
    Engine::Handle<Engine::ScrollView> scrollContent;  ///< May be none.
    Engine::Handle<UiListAdapter> parameterList;       ///< Its rows carry a LanguageParameterItemBehaviour.

    void ShowDialog();
    void FadeIn();
    void CloseDialog();
    void OnDialogWindowClosed();
    void Populate();
    void OnPopulateItemReady(const std::string& s, Engine::SceneObject& go);
    /// Ticks the row of the current language, and only that one.
    void RefreshRows();

private:
    void OnEnable() override;
};

/// One row of the language dialog: some texts shown in the row's own language, ticked while it is current; a
/// click switches to it.
class LanguageParameterItemBehaviour : public Engine::Behaviour, public Engine::PointerClickHandler {
public:
    struct TextTrad {
        static void Describe(Engine::TypeBuilder<TextTrad>& type);
        Engine::Handle<Engine::Label> mText;
        std::string termKey;
        /// Shows the term in that language; nothing when no table has the language.
        void SetText(const std::string& lang) const;
    };

    static void Describe(Engine::TypeBuilder<LanguageParameterItemBehaviour>& type);

    std::string languageName;
    std::vector<TextTrad> textList;

    void Init(const std::string& lang);
    void OnPointerClick(Engine::PointerEventData& data) override;
};

/// A toggle for one language that follows the current language and switches to it when clicked.
class uiToggleLanguage : public Engine::Behaviour, public Engine::PointerClickHandler {
public:
    static void Describe(Engine::TypeBuilder<uiToggleLanguage>& type);

    std::string langueName;
    bool saveUserPref = true;
    Engine::Handle<Engine::Toggle> toggle;  ///< Its own when none.

    void Check();
    void OnPointerClick(Engine::PointerEventData& data) override;

private:
    void OnEnable() override;
};

/// Switches to a language named by a UI event.
class SetLanguage : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SetLanguage>& type);
    void Set(const std::string& langueName);
};

/// Cycles one label through a term's translation in every available language, fading between them.
class uiAvailableLanguagesText : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<uiAvailableLanguagesText>& type);

    Engine::Handle<Engine::Label> mText;
    Engine::Handle<Engine::RichLabel> mRichText;
    std::string textKey = "CHANGE_LANGUAGE";
    std::vector<std::string> ignoreLanguage;  ///< Codes or names of languages ("en", "English"), in any letter case.
    float delay = 3;
    float fadeDuration = 0.5f;

private:
    void OnEnable() override;
    void OnDisable() override { StopAllRoutines(); }
    Engine::Routine UpdateRoutine();
};

}  // namespace Morvane
