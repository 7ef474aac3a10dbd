/*
 * Resolves designer texts and runs designer calls by the current language. ToString looks the term
 * up, prepares right-to-left text and then inserts parameters; LocalizeDispatch compares its items
 * with the language and raises one event. Both ask the localisation service at each call and keep
 * no result, so after a language change they must be called again.
 */
#include "foundation/localisation/localized_string.h"

#include "engine/text/localisation.h"
#include "foundation/localisation/languages.h"
#include "foundation/localisation/right_to_left.h"
#include "foundation/markers/field_markers.h"

namespace Morvane::Loc {
namespace {

// Builds a fresh value from the plain string, so localisation is off and all other settings return
// to their defaults.
void ReadLiteral(LocalizedString& text, const Engine::ValueReader& in) {
    text = LocalizedString(in.As<std::string>());
}

}  // namespace

void LocalizedString::Describe(Engine::TypeBuilder<LocalizedString>& type) {
    VornTools::Mark(type.Field("mData", &LocalizedString::mData), VornTools::VornTextBlockAttribute{32, 128});
    type.Field("mUseLocalization", &LocalizedString::mUseLocalization)
        .Field("skipRtlShaping", &LocalizedString::skipRtlShaping)
        .Field("rtlMaxLineLength", &LocalizedString::rtlMaxLineLength)
        .Field("rtlConvertDigits", &LocalizedString::rtlConvertDigits)
        .Field("literalParameters", &LocalizedString::literalParameters)
        .Shorthand(&ReadLiteral);
}

std::string LocalizedString::ToString() const {
    if (!mUseLocalization) return mData;
    const Engine::Localisation& localisation = Engine::Service<Engine::Localisation>();
    // Parameters go in after this step, so their values keep their own digits and do not count
    // towards the line length.
    const std::string translated = PrepareRightToLeft(
        localisation.Translate(mData),
        {.shape = !skipRtlShaping, .maxLineLength = rtlMaxLineLength, .convertDigits = rtlConvertDigits});
    return localisation.ApplyParameters(translated, {.translateParameters = !literalParameters});
}

std::string LocalizationHelper::CurrentLanguageCodeWithoutRegion() {
    return LocalizationHelper::GetLanguageCodeWithoutRegion(Engine::Service<Engine::Localisation>().CurrentLanguage());
}

}  // namespace Morvane::Loc

void LocalizeDispatchItem::Describe(Engine::TypeBuilder<LocalizeDispatchItem>& type) {
    type.Field("lang", &LocalizeDispatchItem::lang).Field("message", &LocalizeDispatchItem::message);
}

void LocalizeDispatch::Describe(Engine::TypeBuilder<LocalizeDispatch>& type) {
    type.Field("items", &LocalizeDispatch::items).Operation("Process", &LocalizeDispatch::Process);
}

void LocalizeDispatch::Process() {
    // Also guards the fallback below, which needs a first item.
    if (items.empty()) return;
    const std::string& current = Engine::Service<Engine::Localisation>().CurrentLanguage();
    for (const LocalizeDispatchItem& item : items) {
        // Only the first match is raised. With items "en-US" and "en-GB" and the current language
        // "en-GB", the "en-US" item runs, because regions are ignored.
        if (Morvane::Loc::LocalizationHelper::AreTheSameLanguageCode(item.lang, current)) {
            item.message.Raise();
            return;
        }
    }
    items.front().message.Raise();
}

ENGINE_REGISTER(LocalizeDispatch);
