/*
 * Lets the user switch the language and shows which one is current. Switches go through SwitchTo,
 * which asks the shared Localisation service; the widgets keep no current language of their own.
 * The service's onLanguageChanged event then brings the ticks up to date: the dialog refreshes its
 * rows and the single toggle runs Check, both only while enabled. Showing the dialog does not fill
 * it, so Populate must be called as well. The cycling label stands apart: it reads translations
 * language by language and switches nothing.
 */
#include "ui/dialogs/language_dialog.h"

#include <algorithm>

#include "bindings/widgets/text_bindings.h"
#include "engine/core/runtime.h"
#include "engine/text/localisation.h"
#include "engine/text/strings.h"
#include "ui/motion/tweens.h"

namespace Morvane {

using namespace Engine;

namespace {

Localisation& Languages() {
    return Service<Localisation>();
}

// The order of the service's list becomes the order of the dialog's rows and of the label's cycle.
std::vector<std::string> AvailableCodes() {
    std::vector<std::string> codes;
    for (const Language& language : Languages().Languages()) codes.push_back(language.code);
    return codes;
}

/// Switches when a table has the language; nothing otherwise.
bool SwitchTo(const std::string& name) {
    // The lookup comes first, so SetLanguage is not called for an unknown name. uiToggleLanguage
    // uses a false result to put its tick right.
    return Languages().FindLanguage(name) && Languages().SetLanguage(name);
}

}  // namespace

// The dialog

void DialogLanguageParameters::Describe(TypeBuilder<DialogLanguageParameters>& type) {
    type.Field("dialogCanvas", &DialogLanguageParameters::dialogCanvas)
        .Field("dialogFadeTime", &DialogLanguageParameters::dialogFadeTime)
        .Field("scrollContent", &DialogLanguageParameters::scrollContent)
        .Field("parameterList", &DialogLanguageParameters::parameterList)
        .Operation("ShowDialog", &DialogLanguageParameters::ShowDialog)
        .Operation("CloseDialog", &DialogLanguageParameters::CloseDialog)
        .Operation("Populate", &DialogLanguageParameters::Populate);
}

void DialogLanguageParameters::OnEnable() {
    // A row is ticked for the language current when it was filled; a switch from a row ticks it in its place.
    WhileEnabled(Languages().onLanguageChanged.Subscribe([this] { RefreshRows(); }));
    // The subscription above is made first, so rows follow the language even without a canvas.
    // Alpha 0 gives the first FadeIn its starting point.
    if (!dialogCanvas) return;
    dialogCanvas->SetAlpha(0);
    dialogCanvas->Owner().SetActive(false);
}

void DialogLanguageParameters::RefreshRows() {
    if (!parameterList) return;
    for (const Handle<SceneObject>& item : parameterList->Items()) {
        // Init receives a reference to the row's own languageName and assigns it to itself, which
        // std::string allows; only the tick and the texts are worked out again.
        if (auto* row = item ? item->Get<LanguageParameterItemBehaviour>() : nullptr) row->Init(row->languageName);
    }
}

void DialogLanguageParameters::ShowDialog() {
    if (scrollContent) scrollContent->SetNormalizedPosition({0, 1});
    FadeIn();
}

void DialogLanguageParameters::FadeIn() {
    if (!dialogCanvas) return;
    dialogCanvas->Owner().SetActive(true);
    // Starts from the present alpha rather than 0, so reopening during a closing fade does not
    // make the dialog jump.
    UiAlphaFade::FadeAlpha(dialogCanvas->Owner(), dialogCanvas->Alpha(), 1, dialogFadeTime);
}

void DialogLanguageParameters::CloseDialog() {
    if (!dialogCanvas) return;
    UiAlphaFade::FadeAlpha(dialogCanvas->Owner(), dialogCanvas->Alpha(), 0, dialogFadeTime,
                           [self = Handle<DialogLanguageParameters>(this)] {
                               // The owner is switched off only once the fade has ended, or the
                               // fade would not be seen. The handle is tested because the dialog
                               // may be gone by then.
                               if (self) self->OnDialogWindowClosed();
                           });
}

void DialogLanguageParameters::OnDialogWindowClosed() {
    if (dialogCanvas) dialogCanvas->Owner().SetActive(false);
}

void DialogLanguageParameters::Populate() {
    if (!parameterList) return;
    // Old rows are dropped first, so a second call lists the languages afresh.
    parameterList->ClearList();
    parameterList->PopulateItems<std::string>(
        AvailableCodes(), [self = Handle<DialogLanguageParameters>(this)](const std::string& code, SceneObject& go) {
            if (self) self->OnPopulateItemReady(code, go);
        });
}

void DialogLanguageParameters::OnPopulateItemReady(const std::string& s, SceneObject& go) {
    if (auto* row = go.Get<LanguageParameterItemBehaviour>()) row->Init(s);
}

// A row

void LanguageParameterItemBehaviour::TextTrad::Describe(TypeBuilder<TextTrad>& type) {
    type.Field("mText", &TextTrad::mText).Field("termKey", &TextTrad::termKey);
}

void LanguageParameterItemBehaviour::TextTrad::SetText(const std::string& lang) const {
    // An unknown language leaves the label as it is, and so does a missing term below; the key
    // itself is not shown here.
    if (!mText || !Languages().FindLanguage(lang)) return;
    TermOptions options;
    options.applyParameters = false;
    options.language = lang;
    if (auto text = Languages().Find(termKey, options)) mText->SetText(*text);
}

void LanguageParameterItemBehaviour::Describe(TypeBuilder<LanguageParameterItemBehaviour>& type) {
    type.Field("languageName", &LanguageParameterItemBehaviour::languageName)
        .Field("textList", &LanguageParameterItemBehaviour::textList)
        .Operation("Init", &LanguageParameterItemBehaviour::Init);
}

void LanguageParameterItemBehaviour::Init(const std::string& lang) {
    languageName = lang;
    // The comparison is with the current language's code, so lang has to be a code, as Populate
    // supplies, and not a language name.
    if (auto* toggle = Get<Toggle>()) toggle->SetIsOnSilently(Languages().CurrentLanguage() == lang);
    for (const TextTrad& text : textList) text.SetText(lang);
}

void LanguageParameterItemBehaviour::OnPointerClick(PointerEventData&) {
    SwitchTo(languageName);
}

// A toggle for one language

void uiToggleLanguage::Describe(TypeBuilder<uiToggleLanguage>& type) {
    type.Field("langueName", &uiToggleLanguage::langueName)
        .Field("saveUserPref", &uiToggleLanguage::saveUserPref)
        .Field("toggle", &uiToggleLanguage::toggle)
        .Operation("Check", &uiToggleLanguage::Check);
}

void uiToggleLanguage::OnEnable() {
    if (!toggle) toggle = Get<Toggle>();
    // Subscribing covers later switches; the direct Check covers the language already current at
    // this point.
    WhileEnabled(Languages().onLanguageChanged.Subscribe([this] { Check(); }));
    Check();
}

void uiToggleLanguage::Check() {
    if (!toggle) return;
    // langueName may be a name or a code, so it is resolved to a code before comparing. An unknown
    // language unticks the toggle.
    const auto language = Languages().FindLanguage(langueName);
    toggle->SetIsOnSilently(language && language->code == Languages().CurrentLanguage());
}

void uiToggleLanguage::OnPointerClick(PointerEventData&) {
    // After a failed switch there is no language change to trigger Check, so it is called here to
    // undo a tick the click may have set.
    if (!SwitchTo(langueName)) Check();
}

void SetLanguage::Describe(TypeBuilder<SetLanguage>& type) {
    type.Operation("Set", &SetLanguage::Set);
}

void SetLanguage::Set(const std::string& langueName) {
    SwitchTo(langueName);
}

// A label in every language

void uiAvailableLanguagesText::Describe(TypeBuilder<uiAvailableLanguagesText>& type) {
    type.Field("mText", &uiAvailableLanguagesText::mText)
        .Field("mRichText", &uiAvailableLanguagesText::mRichText)
        .Field("textKey", &uiAvailableLanguagesText::textKey)
        .Field("ignoreLanguage", &uiAvailableLanguagesText::ignoreLanguage)
        .Field("delay", &uiAvailableLanguagesText::delay)
        .Field("fadeDuration", &uiAvailableLanguagesText::fadeDuration);
}

// A rich label is looked up only when neither label was set nor a plain one found. The cycle
// restarts at the first language on each enable.
void uiAvailableLanguagesText::OnEnable() {
    if (!mText) mText = Bindings::PlainLabelOf(Owner());
    if (!mText && !mRichText) mRichText = Get<RichLabel>();
    StartRoutine(UpdateRoutine());
}

Routine uiAvailableLanguagesText::UpdateRoutine() {
    // The codes are read once per run, so a change to the service's list shows only after the next
    // enable.
    const std::vector<std::string> codes = AvailableCodes();
    // An entry names a language by its code or by its name, as the tables give it ("en" or "English").
    auto ignored = [this](const std::string& code) {
        return std::ranges::any_of(ignoreLanguage, [&](const std::string& entry) {
            if (EqualsIgnoringCase(entry, code)) return true;
            const std::optional<Language> named = Languages().FindLanguage(entry);
            return named && named->code == code;
        });
    };
    // This is also 0 when there are no languages, so the return below protects the modulo by
    // codes.size() as well as the skipping loop, which needs one shown language to end.
    const std::size_t shown =
        static_cast<std::size_t>(std::ranges::count_if(codes, [&](const auto& c) { return !ignored(c); }));
    // With every language left out there is nothing to cycle through.
    if (shown == 0) co_return;
    // With codes en, fr, de and fr ignored, i goes 0, then 1 is skipped to 2, then 3 wraps to 0.
    std::size_t i = 0;
    while (true) {
        while (ignored(codes[i % codes.size()])) ++i;
        i %= codes.size();
        TermOptions options;
        options.applyParameters = false;
        options.language = codes[i];
        // A missing translation shows the key, so the label is not left with the previous
        // language's text.
        const std::string text = Languages().Find(textKey, options).value_or(textKey);
        if (mText) mText->SetText(text);
        if (mRichText) mRichText->SetText(text);
        UiAlphaFade::FadeAlpha(Owner(), 0, 1, fadeDuration);
        // Each wait matches the fade just started. With the default 0.5 s fades and 3 s delay, one
        // language takes 4 s.
        co_await Seconds(fadeDuration);
        co_await Seconds(delay);
        UiAlphaFade::FadeAlpha(Owner(), 1, 0, fadeDuration);
        co_await Seconds(fadeDuration);
        ++i;
    }
}

ENGINE_REGISTER(DialogLanguageParameters, LanguageParameterItemBehaviour, uiToggleLanguage, SetLanguage,
                uiAvailableLanguagesText);

}  // namespace Morvane
