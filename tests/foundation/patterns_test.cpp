/*
 * Tests the patterns for French telephone numbers and mail addresses, and the extraction of links,
 * addresses and custom matches from running text. Validation has to match the whole input, so a
 * trailing blank or line break is enough to refuse it, while extraction finds matches anywhere and
 * returns them in text order.
 */
#include <gmock/gmock.h>

#include "foundation/patterns/regex_utilities.h"

namespace Morvane {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(RegexUtilities, ChecksFrenchTelephoneNumbers) {
    // The prefix may be 0, +33 or 0033, the last two optionally followed by (0). Groups may be
    // split by one blank, dot or dash.
    for (const char* valid :
         {"0612345678", "06 12 34 56 78", "06.12.34.56.78", "06-12-34-56-78", "0612 345 678", "+33612345678",
          "+33 6 12 34 56 78", "0033 (0) 6 12 34 56 78", "+33(0)612345678", "00336 12 34 56 78"}) {
        EXPECT_TRUE(RegexUtilities::IsValidPhoneNumber(valid)) << valid;
    }
    // Two blanks in a row, a second zero after the leading one and line breaks used as separators
    // are all refused.
    for (const char* invalid : {"", "061234567", "0012345678", "06123456789", "06 12 34 56 78 ", "06  12 34 56 78",
                                "0612345678\n", "06\n12\n34\n56\n78", "06\r12 34 56 78", "+44612345678"}) {
        EXPECT_FALSE(RegexUtilities::IsValidPhoneNumber(invalid)) << invalid;
    }
}

TEST(RegexUtilities, ChecksMailAddresses) {
    for (const char* valid :
         {"bob@tour.paris", "Marie.Curie@Example.COM", "a+b_c@sub-domain.example.org", "bob@[192.168.0.1]",
          "\"john smith\"@example.com", "elodie@société.fr", "jean@exämple.de", "x@a.b.c.museum"}) {
        EXPECT_TRUE(RegexUtilities::IsValidEmail(valid)) << valid;
    }
    for (const char* invalid :
         {"", "bob", "bob@", "@example.com", "bo..b@example.com", "bob.@example.com", ".bob@example.com", "bob@example",
          "bob@example.com\n", "bob@exa\nmple.com", "\"jo\r\"@example.com", "bob@-example.com"}) {
        EXPECT_FALSE(RegexUtilities::IsValidEmail(invalid)) << invalid;
    }
}

TEST(RegexUtilities, AnAddressThatWouldBacktrackEndlesslyIsRefusedAtOnce) {
    // The final exclamation mark makes a match impossible. A pattern with nested repetition would
    // try a huge number of ways to split the 80 letters before giving up.
    const std::string typed = "visitor@" + std::string(80, 'a') + "!";
    EXPECT_FALSE(RegexUtilities::IsValidEmail(typed));
    EXPECT_FALSE(RegexUtilities::IsValidEmail("visitor@" + std::string(80, '-') + ".fr!"));
}

TEST(RegexUtilities, ExtractsAddressesAndLinksFromText) {
    // The comma and full stop that belong to the sentence are left out of the links, but the query
    // string stays.
    EXPECT_THAT(RegexUtilities::ExtractSites("Voir https://morvane.example/plans?id=3, puis http://a.b/c."),
                ElementsAre("https://morvane.example/plans?id=3", "http://a.b/c"));
    EXPECT_THAT(RegexUtilities::ExtractMails("Écrire à bob@tour.paris ou à Sales@Agence.Example.com."),
                ElementsAre("bob@tour.paris", "Sales@Agence.Example.com"));
    EXPECT_THAT(RegexUtilities::ExtractMails("pas d'adresse ici"), IsEmpty());
    // The pattern asks for a letter and at least two digits, so A1 is passed over.
    EXPECT_THAT(RegexUtilities::Extract("A1 b22 C333", R"(\pL\d{2,})"), ElementsAre("b22", "C333"));
    EXPECT_THROW(RegexUtilities::Extract("x", "(unclosed"), Engine::PatternError);
}

}  // namespace
}  // namespace Morvane
