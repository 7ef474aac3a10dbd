#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/assets/content.h"
#include "engine/core/error.h"
#include "engine/text/localisation.h"
#include "engine/text/numbers.h"
#include "support/engine_test.h"

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr std::string_view kMain = R"({
  "languages": [{"code": "en", "name": "English"}, {"code": "fr", "name": "Français"}],
  "terms": {
    "OK": {"en": "OK", "fr": "D'accord"},
    "WELCOME_MSG": {"en": "Welcome, {[USER]}, to {[PLACE]}!", "fr": "Bienvenue, {[USER]}, à {[PLACE]} !"},
    "ROOM": {"en": "meeting room", "fr": "salle de réunion"},
    "ONLY_ENGLISH": {"en": "Only in English"}
  }
})";

constexpr std::string_view kMaps = R"json({
  "languages": [{"code": "de", "name": "Deutsch"}, {"code": "fr-CA", "name": "Français (Canada)"}],
  "terms": { "OK": {"fr-CA": "Correct", "de": "Gut"}, "NORTH": {"fr-CA": "Nord", "de": "Norden"} }
})json";

struct Desk : ParameterSource {
    std::optional<std::string> Parameter(std::string_view name) const override {
        return name == "PLACE" ? std::optional<std::string>("ROOM") : std::nullopt;
    }
};

TEST(Localisation, TermsComeFromNamedTablesInTheCurrentLanguage) {
    Localisation terms;
    terms.LoadTable("Main", kMain, "terms/Main.json");
    terms.LoadTable("Maps", kMaps, "terms/Maps.json");
    EXPECT_THAT(terms.Tables(), ElementsAre("Main", "Maps"));
    EXPECT_THAT(terms.Languages(), ElementsAre(Language{"en", "English"}, Language{"fr", "Français"},
                                               Language{"de", "Deutsch"}, Language{"fr-CA", "Français (Canada)"}));

    int changes = 0;
    Subscription counting = terms.onLanguageChanged.Subscribe([&] { ++changes; });
    ASSERT_TRUE(terms.SetLanguage("FR"));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(terms.SetLanguage("fr"));
    EXPECT_EQ(changes, 1) << "no change, no event";
    EXPECT_EQ(terms.CurrentLanguageName(), "Français");
    EXPECT_EQ(terms.Translate("OK"), "D'accord") << "the first table that has the term in the language";
    EXPECT_EQ(terms.Translate("Maps/OK"), "Correct") << "the same language in another region";
    EXPECT_EQ(terms.Translate(" ok "), "D'accord") << "inexact key";
    EXPECT_EQ(terms.Translate("ONLY_ENGLISH"), "Only in English") << "the table's first language";
    EXPECT_EQ(terms.Translate("NO_SUCH_TERM"), "");
    EXPECT_FALSE(terms.Find("NO_SUCH_TERM"));
    EXPECT_EQ(terms.Translate("OK", {.language = "de"}), "Gut");

    EXPECT_TRUE(terms.SetLanguage("Deutsch"));
    EXPECT_EQ(terms.CurrentLanguage(), "de");
    EXPECT_TRUE(terms.SetLanguage("fr-BE")) << "a region that no table has finds its language";
    EXPECT_EQ(terms.CurrentLanguage(), "fr");
    EXPECT_FALSE(terms.SetLanguage("ja"));
    EXPECT_EQ(terms.CurrentLanguage(), "fr");
    EXPECT_EQ(changes, 3);
}

TEST(Localisation, ParametersComeFromTheObjectThenGloballyAndUnknownOnesStay) {
    Localisation terms;
    terms.LoadTable("Main", kMain, "terms/Main.json");
    terms.SetLanguage("en");
    terms.SetParameter("USER", "Anne");
    EXPECT_EQ(terms.Translate("WELCOME_MSG"), "Welcome, Anne, to {[PLACE]}!");
    terms.SetParameter("PLACE", "the site");
    EXPECT_EQ(terms.Translate("WELCOME_MSG"), "Welcome, Anne, to the site!");

    const Desk desk;
    EXPECT_EQ(terms.Translate("WELCOME_MSG", {.local = &desk}), "Welcome, Anne, to meeting room!");
    EXPECT_EQ(terms.Translate("WELCOME_MSG", {.local = &desk, .translateParameters = false}),
              "Welcome, Anne, to ROOM!");
    EXPECT_EQ(terms.Translate("WELCOME_MSG", {.applyParameters = false}), "Welcome, {[USER]}, to {[PLACE]}!");
    terms.RemoveParameter("USER");
    EXPECT_EQ(terms.ApplyParameters("{[USER]} {[PLACE]} {[ unclosed"), "{[USER]} the site {[ unclosed");
}

TEST(Localisation, TheLanguageStartsFromTheLocaleAndFaultyTablesChangeNothing) {
    const std::vector<std::pair<std::string_view, std::string_view>> locales{{"fr_FR.UTF-8", "fr-FR"},
                                                                             {"de_DE@euro", "de-DE"},
                                                                             {"pt_BR.utf8", "pt-BR"},
                                                                             {"nl", "nl"},
                                                                             {"C.UTF-8", "en"},
                                                                             {"POSIX", "en"},
                                                                             {"", "en"}};
    for (const auto& [locale, language] : locales) EXPECT_EQ(LanguageOfLocale(locale), language) << locale;

    Localisation terms;
    terms.LoadTable("Main", kMain, "terms/Main.json");
    terms.SetLanguage("fr");
    const std::vector<std::pair<std::string_view, std::string_view>> faulty{
        {"{", "terms/Bad.json"},
        {R"({"languages": [], "terms": {}})", "at least one language"},
        {R"({"languages": [{"code": "en", "name": "English"}], "terms": {"OK": {"fr": "Oui"}}})",
         "\"fr\" is not one of the table's languages"},
        {R"({"languages": [{"code": "en", "name": "English"}], "words": {}})", "words"},
        {R"({"languages": [{"code": "en", "name": "English"}], "terms": {"OK": {"en": 3}}})", "terms > OK > en"},
    };
    for (const auto& [json, message] : faulty) {
        try {
            terms.LoadTable("Main", json, "terms/Bad.json");
            ADD_FAILURE() << json;
        } catch (const Error& error) {
            EXPECT_THAT(error.what(), HasSubstr(message)) << json;
        }
    }
    EXPECT_EQ(terms.Translate("OK"), "D'accord");
    EXPECT_EQ(terms.CurrentLanguage(), "fr");
}

TEST(Localisation, NumbersAreWrittenInTheLanguageOfTheInterfaceAndTheRegionOfTheLocale) {
    constexpr std::string_view kLanguages = R"({"languages": [{"code": "en", "name": "English"},
        {"code": "fr", "name": "Français"}, {"code": "de", "name": "Deutsch"}]})";
    Localisation terms;
    terms.LoadTable("Languages", kLanguages, "terms/Languages.json");
    struct Case {
        std::string_view locale, language, area, share;
    };
    const std::vector<Case> cases{
        {"en-US", "fr", "1\u00A0224,5", "50\u00A0%"},  // a visitor who reads French on an English computer
        {"fr-FR", "en", "1,224.5", "50%"},
        {"", "fr", "1\u00A0224,5", "50\u00A0%"},  // a computer that names no locale
        {"", "en", "1,224.5", "50%"},
        {"de-CH", "de", "1\u2019224.5", "50%"},  // the locale's own region, when it speaks the language
        {"de-AT", "de", "1\u00A0224,5", "50\u00A0%"},
        {"de-CH", "fr", "1\u00A0224,5", "50\u00A0%"},
    };
    for (const Case& c : cases) {
        const CultureOverride locale(c.locale);
        ASSERT_TRUE(terms.SetLanguage(c.language));
        const std::string place = fmt::format("{} read in {}", c.locale, c.language);
        EXPECT_EQ(FormatNumber(1224.5, "N1", terms.NumberCulture()), c.area) << place;
        EXPECT_EQ(FormatNumber(0.5, "P0", terms.NumberCulture()), c.share) << place;
        EXPECT_EQ(FormatNumber(1224.5, "N1", Culture::Current()), FormatNumber(1224.5, "N1", Culture::Named(c.locale)))
            << "files and data keep to the locale: " << place;
    }
}

class RunLocalisation : public Testing::EngineTest {};

TEST_F(RunLocalisation, ShownNumbersFollowTheRunsLanguage) {
    WriteContent("terms/Main.json", kMain);
    const CultureOverride english("en-US");
    Service<Localisation>().SetLanguage("fr");
    EXPECT_EQ(FormatNumber(12345, "N0", ReadersCulture()), "12\u00A0345");
    Service<Localisation>().SetLanguage("en");
    EXPECT_EQ(FormatNumber(12345, "N0", ReadersCulture()), "12,345");
}

TEST_F(RunLocalisation, TheRunsTermsFollowItsContentAndTheFirstMountedHolds) {
    WriteContent("terms/Main.json", kMain);
    Localisation& terms = Service<Localisation>();
    terms.SetLanguage("fr");
    EXPECT_EQ(terms.Translate("OK"), "D'accord");

    const Testing::TempFolder pack;
    pack.Write("terms/Main.json",
               R"({"languages": [{"code": "fr", "name": "Français"}], "terms": {"OK": {"fr": "Non"}}})");
    pack.Write("terms/Maps.json", kMaps);
    pack.Write("terms/Broken.json", "{");
    Service<Content>().MountFolder(pack.Path());
    EXPECT_EQ(terms.Translate("OK"), "D'accord");
    EXPECT_EQ(terms.Translate("NORTH"), "Nord");
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("terms/Broken.json")));
}

}  // namespace
}  // namespace Engine
