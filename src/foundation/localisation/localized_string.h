#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"

namespace Morvane::Loc {

/// A text field that a designer fills with a literal text or with a term of the localisation tables. In JSON a plain
/// text is a literal; {"mData": "WELCOME_MSG", "mUseLocalization": true} is a term.
///
/// A term's text in Hebrew or Arabic is prepared by the three right-to-left settings (PrepareRightToLeft) before
/// its parameters go in; the label then shapes it through HarfBuzz and lays it out from the right.
struct LocalizedString {
    static void Describe(Engine::TypeBuilder<LocalizedString>& type);

    std::string mData;  ///< The literal, or the term's key.
    bool mUseLocalization = false;
    bool skipRtlShaping = false;   ///< Arabic letters show apart, each in its own form, instead of joined.
    int rtlMaxLineLength = 0;      ///< Letters to a line of right-to-left text, broken between words; 0: no limit.
    bool rtlConvertDigits = false;  ///< Digits of an Arabic text as Arabic-Indic digits.
    bool literalParameters = false;  ///< Parameter values are inserted as they are, not looked up as terms.

    LocalizedString() = default;
    LocalizedString(std::string text) : mData(std::move(text)) {}
    LocalizedString(const char* text) : mData(text) {}

    /// The literal, or the term in the current language with its parameters; "" for a term that no table has.
    std::string ToString() const;
    operator std::string() const { return ToString(); }
};

}  // namespace Morvane::Loc

/// One language's designer calls of a LocalizeDispatch.
struct LocalizeDispatchItem {
    static void Describe(Engine::TypeBuilder<LocalizeDispatchItem>& type);

    std::string lang;  ///< A language code such as "fr".
    Engine::DesignerEvent<> message;
};

/// Runs the calls of the current language, or of the first item when no item has it; usually wired to a language
/// change.
class LocalizeDispatch : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LocalizeDispatch>& type);

    std::vector<LocalizeDispatchItem> items;

    void Process();
};
