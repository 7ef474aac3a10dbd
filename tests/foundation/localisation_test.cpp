/*
 * Checks how language codes are compared, how a text is picked for a language, how device locales
 * map to fixed code tables, and what localised strings and dispatches do when the language
 * changes. The first tests need no engine. The later ones use a fixture that writes a terms file,
 * selects French and sets a parameter, after which a test may load further tables and switch
 * language. Results are read again after a switch, because they depend on the service's current
 * language.
 */
#include <gmock/gmock.h>

#include "engine/text/xml.h"
#include "foundation/data/variables.h"
#include "foundation/localisation/languages.h"

namespace {

using Morvane::Loc::LocalizationHelper;
using VornTools::LanguageHelper;
using VornTools::SystemLanguage;
using VornTools::SystemLanguageOf;

TEST(LanguageCodes, AreComparedByTheirLanguageAlone) {
    struct Case {
        const char* code;
        const char* language;
    };
    // The code is cut at the first dash, underscore, bracket or slash, and blanks around the
    // remainder go only when something was cut. So " fr /x" becomes "fr", while " nl " has no
    // separator and keeps its blanks.
    for (const auto [code, language] :
         {Case{"en-US", "en"}, Case{"pt_BR", "pt"}, Case{"English (United States)", "English"}, Case{" fr /x", "fr"},
          Case{"de[DE]", "de"}, Case{" nl ", " nl "}, Case{"", ""}}) {
        EXPECT_EQ(LocalizationHelper::GetLanguageCodeWithoutRegion(code), language) << code;
    }
    EXPECT_TRUE(LocalizationHelper::AreTheSameLanguageCode("EN-GB", "en"));
    // Region and letter case are ignored on both sides; a shared region, as in the next check,
    // does not make two languages equal.
    EXPECT_TRUE(LocalizationHelper::AreTheSameLanguageCode("en-GB", "en-US"));
    EXPECT_FALSE(LocalizationHelper::AreTheSameLanguageCode("fr-FR", "de-FR"));
    EXPECT_FALSE(LocalizationHelper::AreTheSameLanguageCode("", "")) << "no code matches no language";
    EXPECT_FALSE(LocalizationHelper::AreTheSameLanguageCode("", "en"));
}

TEST(MorvaneText, PicksTheRequestedLanguageOrTheFirst) {
    MorvaneText text;
    EXPECT_EQ(text.GetText("fr"), "");
    text.entries = {{"fr", "Bonjour"}, {"en", "Hello"}};
    EXPECT_EQ(text["en-US"], "Hello");
    EXPECT_EQ(text.GetText("EN"), "Hello");
    // No entry is German, so the first entry is used. The order of the entries therefore decides
    // the fallback.
    EXPECT_EQ(text.GetText("de"), "Bonjour");
    // The entry without a language stands second on purpose: a match would give Hello and the
    // fallback gives Bonjour, so the two outcomes can be told apart.
    text.entries = {{"fr", "Bonjour"}, {"", "Hello"}};
    EXPECT_EQ(text.GetText(""), "Bonjour") << "an entry without a language is no match for an absent one";
}

TEST(MorvaneText, HasTheXmlFormOfCatalogues) {
    MorvaneText text;
    text.entries = {{"fr", "Bonjour"}, {"en", "Hello"}};
    const std::string xml = Engine::ToXml(text, Engine::XmlDeclaration::Utf8, "description");
    EXPECT_THAT(xml, testing::HasSubstr("<entries>\n    <MorvaneTextEntry>\n      <language>fr</language>"));
    // Reading names the same root element as writing did, and the restored text still ignores the
    // region when asked.
    EXPECT_EQ(Engine::FromXml<MorvaneText>(xml, "a test", "description").GetText("en-GB"), "Hello");
}

TEST(LanguageHelper, MapsTheDeviceLanguageOntoFixedTables) {
    struct Case {
        const char* locale;
        SystemLanguage language;
        const char* twoLetter;
        const char* languageRegion;
    };
    for (const auto& [locale, language, twoLetter, languageRegion] : {
             // The region in the result comes from a table, not from the locale: en_GB gives EN-US
             // and sv_SE gives SV-FI. Chinese is the case where the locale's region matters, since
             // it separates simplified from traditional. Those two have no two-letter code of
             // their own here and share EN with unknown languages.
             Case{"fr_FR.UTF-8", SystemLanguage::French, "FR", "FR-FR"},
             Case{"en_GB", SystemLanguage::English, "EN", "EN-US"},
             Case{"he_IL", SystemLanguage::Hebrew, "IW", "IW-IL"},
             Case{"nb_NO", SystemLanguage::Norwegian, "NO", "NO-NB"},
             Case{"nn", SystemLanguage::Norwegian, "NO", "NO-NB"},
             Case{"sv_SE", SystemLanguage::Swedish, "SV", "SV-FI"},
             Case{"sh", SystemLanguage::SerboCroatian, "SH", "SH"},
             Case{"zh_CN", SystemLanguage::ChineseSimplified, "EN", "ZH-HANS"},
             Case{"zh_TW", SystemLanguage::ChineseTraditional, "EN", "ZH-HANT"},
             Case{"zh", SystemLanguage::Chinese, "ZH", "ZH-HK"},
             Case{"vi_VN", SystemLanguage::Vietnamese, "VI", "VI-VN"},
             Case{"tlh", SystemLanguage::Unknown, "EN", "EN-US"},
             Case{"C", SystemLanguage::Unknown, "EN", "EN-US"},
             Case{"", SystemLanguage::Unknown, "EN", "EN-US"},
         }) {
        EXPECT_EQ(SystemLanguageOf(locale), language) << locale;
        EXPECT_EQ(LanguageHelper::Get2LetterISOCodeFromSystemLanguage(language), twoLetter) << locale;
        EXPECT_EQ(LanguageHelper::GetNLS_ISOCodeFromSystemLanguage(language), languageRegion) << locale;
    }
    // These checks pin the numeric values, so adding an enumerator ahead of them shows up here.
    EXPECT_EQ(static_cast<int>(SystemLanguage::Hebrew), 17);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 42);
}

}  // namespace

#include "engine/text/localisation.h"
#include "foundation/localisation/localized_string.h"
#include "support/engine_test.h"

namespace {

using Morvane::Loc::LocalizedString;

// Gives each test two terms in English and French, with French selected. The parameter USER holds
// the name of another term, GUEST, which is why the welcome text ends in a translated word. The
// terms file is written before the constructor first asks for the service.
class Localised : public Testing::EngineTest {
protected:
    Localised() {
        WriteContent("terms/Main.json",
                     R"({"languages": [{"code": "en", "name": "English"}, {"code": "fr", "name": "Français"}],
            "terms": {"WELCOME": {"en": "Welcome, {[USER]}", "fr": "Bienvenue, {[USER]}"},
                      "GUEST": {"en": "guest", "fr": "invité"}}})");
        localisation().SetLanguage("fr");
        localisation().SetParameter("USER", "GUEST");
    }
    static Engine::Localisation& localisation() { return Engine::Service<Engine::Localisation>(); }
};

TEST_F(Localised, StringsShowALiteralOrATermInTheCurrentLanguage) {
    EXPECT_EQ(LocalizedString("Hello").ToString(), "Hello");
    LocalizedString term("WELCOME");
    // A string built from text is shown literally until this flag turns it into the name of a
    // term.
    term.mUseLocalization = true;
    EXPECT_EQ(term.ToString(), "Bienvenue, invité");
    term.literalParameters = true;
    EXPECT_EQ(term.ToString(), "Bienvenue, invité") << "The lookup itself translates its parameters.";
    localisation().SetLanguage("en");
    // The same object now shows English, so the text is looked up at each call and not kept from
    // the earlier one.
    EXPECT_EQ(term.ToString(), "Welcome, guest");
    LocalizedString unknown("NO_SUCH_TERM");
    unknown.mUseLocalization = true;
    // An unknown term shows nothing rather than its own name.
    EXPECT_EQ(unknown.ToString(), "");
    // In data, a bare JSON string is read as a literal text.
    EXPECT_EQ(Engine::ValueReader::Parse(R"("Plain")", "a test").As<LocalizedString>().ToString(), "Plain");
    EXPECT_EQ(Morvane::Loc::LocalizationHelper::CurrentLanguageCodeWithoutRegion(), "en");
}

TEST_F(Localised, RightToLeftTermsAreBrokenIntoLinesGivenTheirDigitsAndKeptFromJoiningAsAsked) {
    localisation().LoadTable("Signs", R"({"languages": [{"code": "ar", "name": "العربية"}, {"code": "he", "name": "עברית"}],
        "terms": {"FLOOR": {"ar": "الطابق 12 من المبنى", "he": "קומה 12 בבניין"}}})", "a test");
    // Builds a string from JSON with the given settings added to it. The doubled braces are how
    // fmt writes a single one.
    auto term = [](std::string_view settings) {
        return Engine::ValueReader::Parse(fmt::format(R"({{"mData": "FLOOR", "mUseLocalization": true, {}}})", settings),
                                          "a test")
            .As<LocalizedString>()
            .ToString();
    };
    // The zero-width non-joiner stops neighbouring Arabic letters from connecting. It is expected
    // between letters within a word, but not beside blanks or digits.
    const std::string zwnj = "\u200C";
    struct Case {
        const char* language;
        const char* settings;
        std::string shown;
    };
    for (const Case& c : {
             // Line length counts characters, not UTF-8 bytes: the first Arabic line has six
             // letters, a blank and two digits, exactly the 9 allowed, so the next word moves
             // down. The Hebrew line fills its 7 in the same way. Digits are converted for Arabic,
             // while Hebrew keeps 12 even with the setting on.
             Case{"ar", R"("skipRtlShaping": false)", "الطابق 12 من المبنى"},
             Case{"ar", R"("rtlConvertDigits": true)", "الطابق ١٢ من المبنى"},
             Case{"ar", R"("rtlMaxLineLength": 9)", "الطابق 12\nمن المبنى"},
             Case{"ar", R"("skipRtlShaping": true)", "ا" + zwnj + "ل" + zwnj + "ط" + zwnj + "ا" + zwnj + "ب" + zwnj +
                                                         "ق 12 م" + zwnj + "ن ا" + zwnj + "ل" + zwnj + "م" + zwnj + "ب" +
                                                         zwnj + "ن" + zwnj + "ى"},
             Case{"he", R"("rtlConvertDigits": true, "rtlMaxLineLength": 7)", "קומה 12\nבבניין"},
         }) {
        ASSERT_TRUE(localisation().SetLanguage(c.language));
        EXPECT_EQ(term(c.settings), c.shown) << c.language << " " << c.settings;
    }
}

TEST_F(Localised, ADispatchRunsTheCallsOfTheCurrentLanguage) {
    // The variable asset makes the dispatch visible: whichever item runs leaves its own word in
    // it.
    WriteContent("data/Chosen.json", R"({"type": "StringVariable"})");
    auto& dispatch = Make(R"({"name": "Dispatch", "components": [{"type": "LocalizeDispatch", "items": [
        {"lang": "en-GB", "message": {"target": "data/Chosen", "call": "Set", "with": "english"}},
        {"lang": "FR", "message": {"target": "data/Chosen", "call": "Set", "with": "french"}}]}]})")
                         .Require<LocalizeDispatch>();
    const auto chosen = Engine::LoadAsset<Morvane::DataType::StringVariable>("data/Chosen");
    dispatch.Process();
    // The item is marked FR and the language is fr, so letter case plays no part in the match.
    EXPECT_EQ(chosen->Value(), "french");
    // German has to be known to the service before it can be selected, though the table adds no
    // terms.
    localisation().LoadTable("Extra", R"({"languages": [{"code": "de", "name": "Deutsch"}], "terms": {}})", "a test");
    localisation().SetLanguage("de");
    // Calling by name goes through the route that data-driven messages use. The variable still
    // holds french at this point, so a call that did nothing would fail the check below.
    Engine::CallByName(dispatch, "Process");
    EXPECT_EQ(chosen->Value(), "english") << "Without its language, the first item's calls run.";
}

}  // namespace
