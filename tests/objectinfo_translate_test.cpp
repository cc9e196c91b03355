// The description-code translators and the cross-reference table.

#include <gtest/gtest.h>

#include "objectinfo/translate.h"
#include "platform/convert.h"

using namespace kestrune;

namespace {

const Dictionary& DreyerFixture()
{
    static const Dictionary d = {
        {"vF", "very faint"}, {"S", "small"},   {"R", "round"},
        {"=", "same as (similar to)"},          {"eL", "extremely large"},
        {"*", "a star"},      {"vF", "not this one"},
    };
    return d;
}

// 1714 records with a few codes placed at their groups' records; the rest blank.
const Dictionary& PalomarFixture()
{
    static const Dictionary d = [] {
        Dictionary p(kPalomarRecords);
        auto put = [&p](int record, const char* code, const char* text) {
            p[record - 1] = {code, text};
        };
        put(815, "E", "elliptical");     // first record of "E"
        put(863, "EX", "extended");      // last record of "E"
        put(1347, "S", "spiral");
        put(1124, "NF", "NF");
        put(293, "8X", "in the 9 group");  // "8" has no records of its own
        put(1330, "Q1", "in the R group");  // neither has "Q"
        put(1714, "Z1", "in the W group");  // nor "Z"
        put(864, "E2", "in the F group");   // past the end of "E"
        return p;
    }();
    return d;
}

TEST(Translate, DreyerTokensKeepTheirPunctuation)
{
    struct C { const char* code; const char* text; };
    for (const C& c : {
             C{"vF:S:R", "Very faint, small, round "},
             C{"  vF S  ", "Very faint small "},
             C{"S 45deg", "Small 45° "},
             C{"(vF?)", "(Very faint?) "},
             C{"S;", "Small; "},
             C{"S (?eL);?", "Small (?extremely large);? "},
             C{"S:xyz", "Small, xyz "},                // not in the dictionary: as written
             C{"vF = M31", "Very faint same object as M31 "},
             C{"= IC342", "same object as IC342 "},   // the marker is never shown
             C{"vF = 1234", "Very faint similar to 1234 "},
             C{"vF =", "Very faint "},
             C{"", ""},
         })
        EXPECT_EQ(TranslateDreyerCode(c.code, DreyerFixture()), c.text) << c.code;
}

TEST(Translate, PalomarGroupsAndMarks)
{
    struct C { const char* code; const char* text; };
    for (const C& c : {
             C{"E", "Elliptical "},
             C{"EX E)", "Extended elliptical? "},
             C{"E))", "Elliptical?? "},
             C{"E;S", "Elliptical,south "},         // "spiral" from the fourth character on
             C{"S E", "J.W. Sulentic (visual interpretation from POSS) elliptical "},
             C{"S EX", "Spiral extended "},
             C{"E;S X", "Elliptical,south x "},     // after a ";" the Sulentic rule is off
             C{"NF E X", "Not found: elliptical x "},
             C{"E 8X", "Elliptical 8x "},           // empty group
             C{"E Q1 Z1", "Elliptical q1 z1 "},     // empty groups, "Z" the last
             C{"E E2", "Elliptical e2 "},           // the scan stops at the group's end
             C{"E #AB ABC", "Elliptical #ab abc "},  // first character outside the alphabet
             C{"abc", "Abc "},
             C{"", ""},
         })
        EXPECT_EQ(TranslatePalomarCode(c.code, PalomarFixture()), c.text) << c.code;

    // A short dictionary file is scanned only as far as it goes.
    Dictionary shortOne(PalomarFixture().begin(), PalomarFixture().begin() + 830);
    EXPECT_EQ(TranslatePalomarCode("E EX S", shortOne), "Elliptical ex s ");
}

TEST(Translate, CrossReferences)
{
    const std::string ic = "Dreyer 1895, 1908, Index Catalogues: ";
    const std::string messier = "Becvar 1959, Messier Catalogue: ";
    struct C {
        const char* code;
        std::vector<std::string> lines;
        int ic, messier;
    };
    for (const C& c : {
             C{"IC1234 M31", {ic + "IC1234", messier + "M31"}, 1234, 31},
             C{"IC12) M1);IC0007", {ic + "IC12", messier + "M1", ic + "IC7"}, 7, 1},
             C{"4C12.34", {"Pilkington and Scott 1965; Gower et al. 1967, Fourth Cambridge "
                           "Catalogue of Radio Sources: 4C12.34"}, 0, 0},
             C{"D AG", {"de Vaucouleurs and de Vaucouleurs 1964, Reference Catalogue of Bright "
                        "Galaxies",
                        "Arp, 1965, Catalogue of Globular Clusters"}, 0, 0},
             C{"A123 HO45A HO", {"Arp, 1966, Atlas of Peculiar Galaxies: A123",
                                 "Holmberg 1931, Catalogues of Double and Multiple Galaxies: HO45A",
                                 "Hogg 1959, Catalogue of Open and Globular Clusters"}, 0, 0},
             C{"M M)", {"Genkin and Genkina 1969, Catalogue of Galaxies with Determined Masses",
                        "Genkin and Genkina 1969, Catalogue of Galaxies with Determined Masses"},
               0, 0},
             C{"SH2-155 SL40 S5 S", {"Sharpless 1956, Catalogue of HII Regions",
                                     "Shapley and Lindsay 1963, Catalogue of Clusters in the LMC",
                                     "Karpowicz and Rudnicki 1968, Catalogue of Supernovae: S5",
                                     "Minkowski 1968, Catalogue of Seyfert Galaxies"}, 0, 0},
             C{"3C273 PKS Z* 8 X", {"Edge et al. 1959, Third Cambridge Catalogue of Radio Sources: 3C273",
                                    "Bolton et al. 1964, Price and Milne 1965, Day et al. 1966, "
                                    "Shimins et al. 1966, Shimmins and Day 1968, Parkes Catalogues "
                                    "of Southern Radio Sources",
                                    "Zwicky et al. 1961-1968, Catalogue of Galaxies and of Clusters "
                                    "of Galaxies (with additional comments)",
                                    "Object has supplementary data for RNGC (new) description",
                                    "Object has supplementary data for cross references"}, 0, 0},
             // No rule and no row: shown as written, its parenthesis included.
             C{"(V) UGC123 LY)", {"(V)", "UGC123", "Lynds 1965, Catalogue of Bright Nebulae"}, 0, 0},
             C{"  ", {}, 0, 0},
         }) {
        const CrossReferences r = TranslateCrossReferences(c.code);
        EXPECT_EQ(r.lines, c.lines) << c.code;
        EXPECT_EQ(r.icNumber, c.ic) << c.code;
        EXPECT_EQ(r.messierNumber, c.messier) << c.code;
    }

    // More references than the page once had room for are all kept.
    const CrossReferences many = TranslateCrossReferences("D G H K L P R V Z 8 9 X");
    ASSERT_EQ(many.lines.size(), 12u);
    EXPECT_EQ(many.lines.back(), "Object has supplementary data for cross references");

    EXPECT_THROW(TranslateCrossReferences("D IC12x"), ConversionError);
    EXPECT_THROW(TranslateCrossReferences("M3a"), ConversionError);
}

} // namespace
