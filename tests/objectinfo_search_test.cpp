// The object search: the match score, the ranking of the result rows, the number search's
// limits and the text search over each catalogue's name file.

#include <gtest/gtest.h>

#include "state/app_state.h"
#include "app/app_windows.h"
#include "app/main_window.h"
#include "astro/frames.h"
#include "platform/colour.h"
#include "skyview/highlight_layer.h"
#include "objectinfo/object_info.h"
#include "objectinfo/search.h"
#include "astro/elements.h"
#include "platform/messages.h"
#include "objectinfo_fixtures.h"
#include "test_support.h"
#include "platform/files.h"
#include "objectinfo/forms/deepsky_page.h"
#include "objectinfo/forms/find_page.h"
#include "objectinfo/forms/object_info_form.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QCoreApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QKeyEvent>
#include <QCheckBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>

#include <memory>

using namespace kestrune;

// The score is the length of the longest unbroken run of characters the two texts share, with case
// ignored and the position in either text irrelevant. "abcabc" against "xabcaby" shares "abcab",
// hence 5; the later characters that also agree do not add to it.
TEST(ObjectSearch, MatchScoreIsTheLongestSharedStretch)
{
    struct Case { const char* search; const char* candidate; int score; };
    const Case cases[] = {
        {"ring", "Ring Nebula", 4},
        {"RING", "the ringtail", 4},
        {"ring", "Rim of the world", 2},
        {"ring", "Crab", 1},
        {"ring", "Rinx", 3},
        {"ring", "", 0},
        {"ring", "xyz", 0},
        {"Orion", "Orion Nebula", 5},
        {"Orion", "Great Nebula in Orion", 5},
        {"Orion", "Ori", 3},
        {"nebula", "Orion Nebula", 6},
        {"M 4", "M", 2},           // the blank meets the padding after the candidate
        {"a b", "b", 2},           // and the padding before it
        {"Horsehead", "Horsehead Nebula", 9},
        {"abcabc", "xabcaby", 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchScore(c.search, c.candidate), c.score) << c.search << " / " << c.candidate;
}

// InsertMatch keeps at most the given number of rows, highest score first. Traced with three kept:
// row 1, then 2 1, then 2 1 3, then 2 4 1 as the score of 4 goes in above the two threes and row 3
// falls off. Row 5 ties with the last kept row, and a tie does not displace it.
TEST(ObjectSearch, InsertMatchKeepsTheBestInOrderOfFinding)
{
    SearchSlots rows;
    auto add = [&](int number, int score, int keep) {
        InsertMatch(rows, SearchSlot{2, number, 0, score, "row " + std::to_string(number)}, keep);
    };
    add(1, 3, 3);
    add(2, 5, 3);
    add(3, 3, 3);   // equal scores keep the order they were found in
    add(4, 4, 3);   // pushes the last kept row off
    add(5, 3, 3);   // no kept row scores lower: dropped
    EXPECT_EQ(rows[0].number, 2);
    EXPECT_EQ(rows[1].number, 4);
    EXPECT_EQ(rows[2].number, 1);
    // The slot just past the kept three must stay untouched, since an empty text is what marks a
    // slot as unused for the readers of the rows.
    EXPECT_EQ(rows[3].text, "");
    EXPECT_EQ(rows[3].score, 0);
}

namespace {

using kestrune::testfix::ObjectData;

// Builds a state whose program path is the fixture's folder, so that the searches read the
// fixture's files. The bodies are not read from a file here: four records get their names by hand,
// which is enough for the planet searches.
std::unique_ptr<AppState> StateOn(const ObjectData& data)
{
    auto s = std::make_unique<AppState>();
    s->Settings.ProgPath = data.Root();
    s->Elements.records[0].name = "Sun";
    s->Elements.records[5].name = "Saturn";
    s->Elements.records[100].name = "Moon";
    s->Elements.records[202].name = "Titan";
    return s;
}

// Entry of the catalogue list for a category.
int Entry(int category) { return category + 2; }

// Gives the texts of the filled slots in their order. Unused slots are left out, so a comparison
// with an expected list also proves that no further row was filled.
std::vector<std::string> Rows(const SearchSlots& rows)
{
    std::vector<std::string> out;
    for (const SearchSlot& r : rows)
        if (!r.text.empty())
            out.push_back(r.text);
    return out;
}

}  // namespace

TEST(ObjectSearch, NumberSearchInEveryCatalogue)
{
    // The fixture holds few objects, while the clamping limits are those of the full catalogues.
    // So a number can be within the limit and still not exist, as with IC 5386.
    ObjectData data;
    auto s = StateOn(data);
    struct Case { int category, number, extension, used; bool exists; };
    // The extension stands for the letter after the number: 0 is none and 1 is A. It is part of
    // the identity, so Barnard 92 alone is absent although Barnard 92A exists.
    const Case cases[] = {
        {StarCategory, 5, 0, 5, true},
        {StarCategory, 9, 0, 9, false},            // a number without a star
        {StarCategory, 20, 0, 20, false},          // past the end of the file
        {StarCategory, 300000, 0, 258997, false},
        {PlanetCategory, 7, 0, 0, true},           // always the Sun
        {RngcCategory, 224, 0, 224, true},
        {RngcCategory, 224, 1, 224, false},        // 224A does not exist
        {RngcCategory, 2237, 1, 2237, true},
        {RngcCategory, 225, 0, 225, false},
        {IcCategory, 434, 0, 434, true},
        {IcCategory, 9000, 0, 5386, false},        // clamped; the fixture ends at IC 434
        {MessierCategory, 42, 0, 42, true},
        {MessierCategory, 500, 0, 110, true},
        {LyndCategory, 1641, 0, 1641, true},
        {LyndCategory, 1631, 0, 1631, false},
        {BarnardCategory, 92, 1, 92, true},
        {BarnardCategory, 92, 0, 92, false},
        {ArpCategory, 2, 0, 2, true},
        {ArpCategory, 3, 0, 3, false},             // a record that places no object
        {Rc3Category, 2, 0, 2, true},
        {Rc3Category, 99, 0, 99, false},
    };
    for (const Case& c : cases) {
        // The two calls belong together in this order: the existence check gets the clamped
        // number, not the typed one. Messier 500 becomes 110 and is then found, and planet 7
        // becomes 0 and is found as the Sun.
        const int used = ClampFindNumber(*s, Entry(c.category), c.number);
        EXPECT_EQ(used, c.used) << c.category << " " << c.number;
        EXPECT_EQ(CatalogueHasObject(*s, Entry(c.category), used, c.extension), c.exists)
            << c.category << " " << c.number;
    }
}

TEST(ObjectSearch, BarnardNumbersPastTheListBoundStayReachable)
{
    ObjectData data;
    auto s = StateOn(data);
    // With no positions loaded, the limit is the fixed 348. Once the Barnard positions are in the
    // state, the limit follows them up to 370, and 999 then stops at 370 as well.
    EXPECT_EQ(ClampFindNumber(*s, Entry(BarnardCategory), 370), 348);
    BinaryReader in = BinaryReader::FromFile(data.Root() + kBarnardFile);
    // ClampFindNumber looks at this catalogue in the state, so it has to be filled before the
    // larger limit can apply.
    s->DeepSky.Cat[BarnardCat] = ReadBarnardPositions(in);
    EXPECT_EQ(ClampFindNumber(*s, Entry(BarnardCategory), 370), 370);
    EXPECT_EQ(ClampFindNumber(*s, Entry(BarnardCategory), 999), 370);
    EXPECT_TRUE(CatalogueHasObject(*s, Entry(BarnardCategory), 370, 0));
}

// Only one row is kept for each search, so the expected list holds the best match alone. Weaker
// candidates that share a few letters with the text would otherwise appear too, because a score of
// 1 already counts as a match.
TEST(ObjectSearch, TextSearchInEveryCatalogue)
{
    ObjectData data;
    auto s = StateOn(data);
    struct Case { int category; const char* text; std::vector<std::string> rows; };
    const Case cases[] = {
        {StarCategory, "betelgeuse", {"SAO 5, 58 α Orionis, Betelgeuse"}},
        // The letter's name finds it as the letter does.
        {StarCategory, "Alpha Orionis", {"SAO 5, 58 α Orionis, Betelgeuse"}},
        {StarCategory, "Centauri", {"SAO 7, α¹ Centauri"}},      // the component, no empty name
        {StarCategory, "Wonder", {"SAO 8, Nameless Wonder"}},
        {PlanetCategory, "titan", {"Titan"}},
        {RngcCategory, "Rosette", {"NGC 2237A, Rosette Nebula part"}},
        {IcCategory, "horsehead", {"IC 434, Horsehead region"}},
        {MessierCategory, "crab nebula", {"M 1, Crab Nebula"}},
        {LyndCategory, "horsehead", {"Lynd 1630, Horsehead Nebula"}},
        {BarnardCategory, "dark nebula a", {"Barnard 92A, Dark Nebula A"}},
        {BarnardCategory, "last nebula", {"Barnard 370, Last Nebula"}},   // the file's last record
        {ArpCategory, "whirl", {"Arp 2, Whirl"}},
        {Rc3Category, "andromeda", {"RC3 1, Andromeda Galaxy"}},
    };
    for (const Case& c : cases) {
        SearchSlots rows;
        // A false result would mean that no search took place, and comparing the rows would then
        // say nothing, so the test stops here.
        ASSERT_TRUE(TextSearch(*s, Entry(c.category), c.text, 1, rows)) << c.text;
        EXPECT_EQ(Rows(rows), c.rows) << c.text;
    }
    // The slot names the object it lists.
    SearchSlots rows;
    TextSearch(*s, Entry(BarnardCategory), "dark nebula a", 1, rows);
    EXPECT_EQ(rows[0].entry, Entry(BarnardCategory));
    // The designation is split up in the slot: "Barnard 92A" is number 92 with extension 1. These
    // fields, not the text, are what identifies the object.
    EXPECT_EQ(rows[0].number, 92);
    EXPECT_EQ(rows[0].extension, 1);
}

TEST(ObjectSearch, OrionRanksM42AboveAWeakerMatchFoundFirst)
{
    ObjectData data;
    auto s = StateOn(data);
    SearchSlots rows;
    // The blanks around the text have to be cut off before scoring. Left in, " Orion " would share
    // seven characters with "Great Orion Nebula" instead of the five expected below.
    ASSERT_TRUE(TextSearch(*s, Entry(RngcCategory), "  Orion ", 5, rows));
    // "Origami Cluster" (3) is found first and raises the threshold to 3, so the names sharing
    // only one or two letters are not considered; "Great Orion Nebula" (5) goes above it.
    EXPECT_EQ(Rows(rows), (std::vector<std::string>{"NGC 1976, Great Orion Nebula", "NGC 2099, Origami Cluster"}));
    EXPECT_EQ(rows[0].score, 5);
    EXPECT_EQ(rows[1].score, 3);
}

TEST(ObjectSearch, LyndSearchLeavesOutNebulaeWithoutALyndNumber)
{
    ObjectData data;
    auto s = StateOn(data);
    SearchSlots rows;
    // Both rows contain the whole word and score 6, so they stand in the order in which they were
    // found. "Dark Nebula A" is listed here as Lynd 1641, while the Barnard search lists the same
    // name as Barnard 92A.
    ASSERT_TRUE(TextSearch(*s, Entry(LyndCategory), "nebula", 10, rows));
    EXPECT_EQ(Rows(rows), (std::vector<std::string>{"Lynd 1630, Horsehead Nebula", "Lynd 1641, Dark Nebula A"}));
    ASSERT_TRUE(TextSearch(*s, Entry(BarnardCategory), "nebula", 10, rows));
    // The same text with the same number of rows gives four names here against two for Lynd, so
    // the filter depends on the catalogue searched and not on the name.
    EXPECT_EQ(Rows(rows).size(), 4u);
}

TEST(ObjectSearch, AMissingNameFileKeepsThePreviousRows)
{
    ObjectData data;
    auto s = StateOn(data);
    SearchSlots rows;
    // Fills the rows with a result that the failing search below must leave alone. If the rows
    // were cleared before the file was opened, the later comparison with this copy would fail.
    ASSERT_TRUE(TextSearch(*s, Entry(MessierCategory), "crab", 5, rows));
    const std::vector<std::string> before = Rows(rows);
    ASSERT_EQ(before.front(), "M 1, Crab Nebula");
    // Removing the file after a successful search shows that the names are read again for a
    // search, not kept from the earlier one.
    data.Remove(kNamesFile);
    MessageRecorder messages;
    EXPECT_FALSE(TextSearch(*s, Entry(Rc3Category), "galaxy", 5, rows));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Could not open file " + data.Root() + kNamesFile});
    EXPECT_EQ(Rows(rows), before);
    // A text of blanks searches nothing and says nothing.
    messages.clear();
    // The return value is false both for a file that cannot be opened and for a blank text. Only
    // the message tells the two apart, so it is cleared before this call.
    EXPECT_FALSE(TextSearch(*s, Entry(MessierCategory), "   ", 5, rows));
    EXPECT_TRUE(messages.texts().empty());
}

TEST(ObjectSearch, FindPageFindsByNumberAndByTextAndIgnoresEmptyRows)
{
    ObjectData data;
    data.WriteWindowFiles();
    auto s = StateOn(data);
    MessageRecorder messages;
    TObjectInfo info(*s);
    TFindPage& page = *info.FindPage();
    page.Activate(true);
    // Activating the page selects a catalogue by itself, so a find works without a choice by the
    // user. The nine entries match the nine categories that the number search is tested with.
    EXPECT_EQ(page.SearchCat_->currentRow(), 2);
    EXPECT_EQ(page.SearchCat_->count(), 9);
    page.CenterOnFound->setChecked(false);

    // A number past the catalogue is clamped; one the catalogue does not hold is reported.
    page.SearchCat_->setCurrentRow(Entry(IcCategory));
    page.FindNum_->setValue(9000);
    page.FindByCatBtnClick();
    // The clamped number is written back into the field, so that the user sees which number the
    // message refers to. A failed find leaves the current object as the request it was.
    EXPECT_EQ(page.FindNum_->value(), 5386);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"IC 5386 is not in the catalogue."});
    EXPECT_EQ(s->CurrentObject.category, FindRequest);

    page.SearchCat_->setCurrentRow(Entry(MessierCategory));
    page.FindNum_->setValue(42);
    page.FindByCatBtnClick();
    EXPECT_EQ(s->CurrentObject.category, MessierCategory);
    EXPECT_EQ(s->CurrentObject.numberOf(MessierCategory), 42);
    EXPECT_EQ(info.OriginalCategory, MessierCategory);
    // A successful find does three things at once: it sets the current object, records its
    // category as the original one, and turns the window to the page that shows this kind of
    // object.
    EXPECT_EQ(info.PageControl()->currentWidget(), static_cast<QWidget*>(info.DeepSky()));

    page.SearchCat_->setCurrentRow(Entry(RngcCategory));
    page.SearchString_->setText("Orion");
    page.NMatch_->setValue(4);
    page.FindByStrBtnClick();
    // The list has 50 rows whatever the number of matches asked for. Of the four asked for, rows 0
    // and 1 are filled and row 2 is empty, while row 4, past those asked for, holds a single
    // blank. Neither form of unused row may be taken for a result.
    EXPECT_EQ(page.FoundList->count(), 50);
    EXPECT_EQ(page.FoundList->item(0)->text(), "NGC 1976, Great Orion Nebula");
    EXPECT_EQ(page.FoundList->item(1)->text(), "NGC 2099, Origami Cluster");
    EXPECT_EQ(page.FoundList->item(2)->text(), "");
    EXPECT_EQ(page.FoundList->item(4)->text(), " ");
    EXPECT_TRUE(page.SearchIndicator->text().isEmpty());

    // Rows without a result name no object.
    page.FoundListClick(2);
    page.FoundListClick(10);
    // The Messier object found before is still current, so clicking the two unused rows changed
    // nothing. The click on row 0 then replaces it with NGC 1976.
    EXPECT_EQ(s->CurrentObject.category, MessierCategory);
    page.FoundListClick(0);
    EXPECT_EQ(s->CurrentObject.category, RngcCategory);
    EXPECT_EQ(s->CurrentObject.numberOf(RngcCategory), 1976);
    EXPECT_EQ(info.OriginalCategory, RngcCategory);

    // Return in the search text searches; it does not close the window.
    page.SearchCat_->setCurrentRow(Entry(MessierCategory));
    page.SearchString_->setText("crab");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key at once and returns when it has been handled, so the list can be
    // read on the next line without running the event loop.
    QCoreApplication::sendEvent(page.SearchString_, &enter);
    EXPECT_EQ(page.FoundList->item(0)->text(), "M 1, Crab Nebula");
    // Accepting a dialog sets its result to 1, so 0 shows that Return did not reach the dialog as
    // an acceptance.
    EXPECT_EQ(info.result(), 0);
}

TEST(ObjectSearch, FindAnObjectFromTheMenuItsShortcutAndTheToolBar)
{
    MessageRecorder messages;
    AppState s;
    TMainF w(s);
    // The handler only counts, so no window opens. The menu action and the tool bar button each
    // have to call it once, which gives 2; the shortcut is compared by its key sequence and not
    // pressed.
    int opened = 0;
    w.OnFindObject = [&] { ++opened; };
    QAction* find = w.Action("FindObject");
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    find->trigger();
    auto* button = w.findChild<QPushButton*>("FindBut");
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(opened, 2);
}

TEST(ObjectSearch, RealDataFindsTheFamousOnes)
{
    const std::string root = BuildDataRoot();
    // These tests need the real catalogues. Where the files are absent the test is skipped rather
    // than failed, so the suite also runs without them.
    if (!FileExists(root + kNamesFile) || !FileExists(root + kBarnardFile))
        GTEST_SKIP() << "no deep-sky data folder";
    AppState s;
    s.Settings.ProgPath = root;
    MessageRecorder messages;
    struct Case { int category; const char* text; const char* first; };
    const Case cases[] = {
        {RngcCategory, "Andromeda", "NGC 224, "},
        {MessierCategory, "Orion", "M 42, "},
        {BarnardCategory, "Horsehead", "Barnard 33, "},
        {StarCategory, "Betelgeuse", "SAO 113271, "},
    };
    for (const Case& c : cases) {
        SearchSlots rows;
        ASSERT_TRUE(TextSearch(s, Entry(c.category), c.text, 5, rows)) << c.text;
        // rfind with start 0 can match only at the beginning, which makes it a prefix test. The
        // comma in the expected text ends the number, so "NGC 224, " cannot be satisfied by a
        // longer number such as NGC 2240.
        EXPECT_EQ(rows[0].text.rfind(c.first, 0), 0u) << c.text << ": " << rows[0].text;
    }
    EXPECT_TRUE(CatalogueHasObject(s, Entry(StarCategory), 113271, 0));
    EXPECT_TRUE(CatalogueHasObject(s, Entry(RngcCategory), 224, 0));
    EXPECT_TRUE(CatalogueHasObject(s, Entry(BarnardCategory), 33, 0));
    EXPECT_TRUE(messages.texts().empty());
}

// ---- The index over everything ------------------------------------------------------------------

TEST(SearchIndex, FoldsCaseAccentsGreekLettersAndMarks)
{
    // An apostrophe vanishes and joins its neighbours, while a hyphen becomes a blank and
    // separates them. A Greek letter is spelled out and set apart from the letters after it, so
    // "αOri" gives "alpha ori", but a raised digit stays attached, as in "alpha2". A text of marks
    // alone folds to nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"  Betelgeuse ", "betelgeuse"}, {"Boötis", "bootis"},         {"α Ori", "alpha ori"},
        {"α² Cen", "alpha2 cen"},        {"αOri", "alpha ori"},         {"Barnard's Loop", "barnards loop"},
        {"St. Catherine’s Wheel", "st catherines wheel"},               {"NGC-224", "ngc 224"},
        {"Ring-Tail Galaxy", "ring tail galaxy"},                      {"Æther Œuvre ß", "aether oeuvre ss"},
        {"Łódź", "lodz"},                {"", ""},                      {"--", ""},
    };
    for (const auto& [typed, folded] : cases)
        EXPECT_EQ(FoldSearchText(typed), folded) << typed;
}

namespace {

// The index of the real data folder, built once for the tests that ask it.
const SearchIndex* RealIndex()
{
    // The index stays alive until the program ends and callers only borrow it. It stays null while
    // the files are missing, and the callers then skip their tests.
    static std::unique_ptr<SearchIndex> index;
    if (!index) {
        const std::string root = BuildDataRoot();
        if (!FileExists(root + kNamesFile) || !FileExists(root + "Catalogs/SAO/NAME_CROSSREF.DAT"))
            return nullptr;
        // The tables are gone when this block ends, so the index must not depend on them after
        // Build returns.
        ElementTables elements;
        ReadOrbitalElements(elements, root + "OElem.dat");
        index = std::make_unique<SearchIndex>();
        index->Build(root, elements);
    }
    return index.get();
}

std::vector<std::string> Designations(const std::vector<SearchMatch>& matches)
{
    std::vector<std::string> out;
    for (const SearchMatch& m : matches)
        out.push_back(m.designation);
    return out;
}

} // namespace

TEST(SearchIndex, EveryUsualFormFindsItsObjectFirst)
{
    // Null means there is no data, and this check has to come before the first use of the pointer.
    const SearchIndex* index = RealIndex();
    if (!index)
        GTEST_SKIP() << "no data folder";
    // A result keeps the catalogue that was typed: "Arp 244" answers as Arp 244, although the name
    // "Antennae" answers as NGC 4038. Another catalogue's number can lead to the listed one, as
    // PGC 8121 does to RC3 2631.
    struct Case {
        const char* typed;
        const char* first;
        MatchRank rank;
    };
    const Case cases[] = {
        // Designations with or without the blank, in any case, by any of their prefixes.
        {"M42", "M 42", MatchRank::Exact},            {"m 42", "M 42", MatchRank::Exact},
        {"Messier 42", "M 42", MatchRank::Exact},      {"NGC 224", "NGC 224", MatchRank::Exact},
        {"ngc224", "NGC 224", MatchRank::Exact},       {"ngc 61 a", "NGC 61A", MatchRank::Exact},
        {"IC 434", "IC 434", MatchRank::Exact},        {"B 33", "Barnard 33", MatchRank::Exact},
        {"Barnard 33", "Barnard 33", MatchRank::Exact}, {"LDN 1631", "Lynd 1631", MatchRank::Exact},
        {"Lynd 1631", "Lynd 1631", MatchRank::Exact},  {"Arp 244", "Arp 244", MatchRank::Exact},
        {"RC3 2090", "RC3 2090", MatchRank::Exact},    {"PGC 8121", "RC3 2631", MatchRank::Exact},
        {"SAO 113271", "SAO 113271", MatchRank::Exact},
        // A star without a name, read from the star file.
        {"SAO 100000", "SAO 100000", MatchRank::Exact},
        // Bayer and Flamsteed designations.
        {"Alpha Orionis", "SAO 113271", MatchRank::Exact}, {"alpha Ori", "SAO 113271", MatchRank::Exact},
        {"alf Ori", "SAO 113271", MatchRank::Exact},       {"α Ori", "SAO 113271", MatchRank::Exact},
        {"58 Ori", "SAO 113271", MatchRank::Exact},        {"58 Orionis", "SAO 113271", MatchRank::Exact},
        {"Alpha1 Cen", "SAO 252838", MatchRank::Exact},    {"α¹ Cen", "SAO 252838", MatchRank::Exact},
        {"alpha 1 cen", "SAO 252838", MatchRank::Exact},   {"Psi2 Dra", "SAO 8961", MatchRank::Exact},
        {"ψ² Draconis", "SAO 8961", MatchRank::Exact},     {"alpha tau", "SAO 94027", MatchRank::Exact},
        // α² Cen has no star of its own in the catalogue: the pair's other one, a rank lower.
        {"Alpha2 Cen", "SAO 252838", MatchRank::Prefix},   {"α² Cen", "SAO 252838", MatchRank::Prefix},
        // Names whole, by their beginning and by a word, without case or accents.
        {"Betelgeuse", "SAO 113271", MatchRank::Exact},    {"betel", "SAO 113271", MatchRank::Prefix},
        {"BETELGEUSE", "SAO 113271", MatchRank::Exact},    {"Orion Nebula", "M 42", MatchRank::Exact},
        {"Horsehead", "IC 434", MatchRank::Prefix},        {"Pleiades", "M 45", MatchRank::Exact},
        {"kentaurus", "SAO 252838", MatchRank::Word},      {"Nasti", "SAO 14494", MatchRank::Exact},
        {"Mönch", "SAO 140142", MatchRank::Exact},         {"Antennae", "NGC 4038", MatchRank::Exact},
        {"barnards galaxy", "NGC 6822", MatchRank::Exact},
        // The Sun, the Moon, planets and satellites.
        {"Sun", "Sun", MatchRank::Exact},   {"Moon", "Moon", MatchRank::Exact},
        {"Jupiter", "Jupiter", MatchRank::Exact}, {"io", "Io", MatchRank::Exact},
        {"Titan", "Titan", MatchRank::Exact},
    };
    for (const Case& c : cases) {
        // Five rows are asked for but only the first is checked, as this test is about which
        // object wins. Exact means the whole text matched, Prefix the beginning of a name, and
        // Word a later word in it.
        const std::vector<SearchMatch> found = index->Find(c.typed, 5);
        ASSERT_FALSE(found.empty()) << c.typed;
        EXPECT_EQ(found[0].designation, c.first) << c.typed << ": " << found[0].text;
        EXPECT_EQ(found[0].rank, c.rank) << c.typed;
    }
    // Nothing to find: no rows.
    for (const char* typed : {"", "   ", "--", "zzqxv", "NGC 99999"})
        EXPECT_TRUE(index->Find(typed, 5).empty()) << typed;
}

TEST(SearchIndex, RowsSayWhatEachMatchIs)
{
    const SearchIndex* index = RealIndex();
    if (!index)
        GTEST_SKIP() << "no data folder";
    // at(0) throws when nothing was found, so a missing match fails the test instead of reading
    // past the end of an empty vector.
    auto first = [&](const char* typed) { return index->Find(typed, 1).at(0).text; };
    EXPECT_EQ(first("M 42"), "M 42 – NGC 1976, Great Nebula in Orion, Great Orion Nebula, diffuse nebula, 4.0 mag");
    // The name typed is the one shown first.
    EXPECT_EQ(first("Orion Nebula"), "M 42 – NGC 1976, Orion Nebula, Great Nebula in Orion, diffuse nebula, 4.0 mag");
    // A named star leads with its names and puts the catalogue number after the dash, while a
    // nebula leads with its designation. A part that is not known is left out, as the magnitude is
    // for Barnard 33 and Titan below.
    EXPECT_EQ(first("Betelgeuse"), "58 α Orionis, Betelgeuse – SAO 113271, star, 0.45 mag");
    EXPECT_EQ(first("B 33"), "Barnard 33 – Horsehead Nebula, dark nebula");
    EXPECT_EQ(first("Titan"), "Titan – satellite of Saturn");
}

TEST(SearchIndex, AndromedaAndOrionListTheNebulaBeforeTheConstellationsStars)
{
    const SearchIndex* index = RealIndex();
    if (!index)
        GTEST_SKIP() << "no data folder";
    struct Case {
        const char* typed;
        const char* nebula;
        const char* genitive;
    };
    for (const Case& c : {Case{"Andromeda", "M 31", "Andromedae"}, Case{"Orion", "M 42", "Orionis"}}) {
        const std::vector<SearchMatch> found = index->Find(c.typed, 12);
        // The loop below reads rows 1 to 5, so a shorter list has to stop the test here.
        ASSERT_GE(found.size(), 8u) << c.typed;
        EXPECT_EQ(found[0].designation, c.nebula) << c.typed;
        EXPECT_EQ(found[0].rank, MatchRank::Prefix) << c.typed;
        // Then the stars by the word of their constellation, brightest first.
        for (std::size_t i = 1; i < 6; ++i) {
            EXPECT_EQ(found[i].category, StarCategory) << c.typed << " " << found[i].text;
            EXPECT_NE(found[i].text.find(c.genitive), std::string::npos) << found[i].text;
            // A better rank has a lower value, so ranks may only rise down the list.
            EXPECT_LE(found[i - 1].rank, found[i].rank);
            // Row 0 is the nebula, which leads because of its rank and not its brightness.
            // Magnitudes are compared only among the stars, from row 2 on; smaller values are
            // brighter.
            if (i > 1) {
                EXPECT_LE(found[i - 1].magnitude, found[i].magnitude) << found[i].text;
            }
        }
    }
    EXPECT_EQ(Designations(index->Find("Orion", 4)),
              (std::vector<std::string>{"M 42", "SAO 131907", "SAO 113271", "SAO 112740"}));  // Rigel, Betelgeuse, Bellatrix
}

TEST(SearchIndex, TheLiveListAfterEachKeyOfBete)
{
    const SearchIndex* index = RealIndex();
    if (!index)
        GTEST_SKIP() << "no data folder";
    std::string typed;
    for (char key : std::string("bete")) {
        // The list is asked for again with each longer text, as the search box does. Betelgeuse
        // has to be among the ten rows from the first letter on, even while brighter stars stand
        // above it.
        typed += key;
        const std::vector<SearchMatch> found = index->Find(typed, 10);
        ASSERT_FALSE(found.empty()) << typed;
        bool betelgeuse = false;
        for (std::size_t i = 0; i < found.size(); ++i) {
            betelgeuse = betelgeuse || found[i].designation == "SAO 113271";
            // Every row has a word the text begins.
            const std::string row = " " + FoldSearchText(found[i].text);
            EXPECT_NE(row.find(" " + typed), std::string::npos) << typed << ": " << found[i].text;
            // Brightness orders the rows within one rank only. Where the rank changes, a brighter
            // object may follow a fainter one.
            if (i > 0 && found[i - 1].rank == found[i].rank) {
                EXPECT_LE(found[i - 1].magnitude, found[i].magnitude) << typed << ": " << found[i].text;
            }
        }
        EXPECT_TRUE(betelgeuse) << typed;
    }
    // Greek letters are searched by their names, so "bet" also begins the "beta" of β Orionis and
    // β Centauri. One more letter rules both out and leaves Betelgeuse alone.
    EXPECT_EQ(Designations(index->Find("bet", 3)),
              (std::vector<std::string>{"SAO 131907", "SAO 113271", "SAO 252582"}));  // β Ori, Betelgeuse, β Cen
    EXPECT_EQ(Designations(index->Find("bete", 10)), std::vector<std::string>{"SAO 113271"});
}

TEST(SearchIndex, ABodyBelowTheHorizonSaysSo)
{
    auto s = std::make_unique<AppState>();
    // The time is fixed because the answer depends on it: the same body is above or below the
    // horizon at different hours.
    ASSERT_TRUE(StartUpOnRealData(*s, 640, 400, MakeTime(2026, 1, 15, 21, 0)));
    const SearchIndex& index = SkySearchIndex(*s);
    // A January evening in Vancouver: Jupiter high in Gemini, Venus under the horizon by the Sun.
    const SearchMatch venus = index.Find("Venus", 1).at(0);
    const SearchMatch jupiter = index.Find("Jupiter", 1).at(0);
    EXPECT_TRUE(MatchBelowHorizon(*s, venus));
    EXPECT_FALSE(MatchBelowHorizon(*s, jupiter));
    const std::string row = MatchRowText(*s, venus);
    // The minus sign belongs to the magnitude, which comes straight after the kind. Only the sign
    // is checked, not the value.
    EXPECT_EQ(row.rfind("Venus – planet, -", 0), 0u) << row;
    // Cuts off as many characters from the end as the expected ending has, so the horizon note
    // must be the last part of the row.
    EXPECT_EQ(row.substr(row.size() - std::string(", below the horizon").size()), ", below the horizon");
    EXPECT_EQ(MatchRowText(*s, jupiter).find("below"), std::string::npos);

    // Chosen, it is the current object at its place of the moment, and marked.
    MakeMatchCurrent(*s, jupiter);
    // Choosing a match has to set both the current object and the found mark, and the two must
    // agree on the category.
    EXPECT_EQ(s->CurrentObject.category, PlanetCategory);
    EXPECT_EQ(s->CurrentObject.numberOf(PlanetCategory), int(Jupiter));
    EXPECT_FLOAT_EQ(s->CurrentObject.ra, float(s->Elements.states[Jupiter].longitude));
    EXPECT_TRUE(s->Lists.Found.shown);
    EXPECT_EQ(s->Lists.Found.category, PlanetCategory);
}

namespace {

// The window started on the build folder's data as the program starts (its settings, the clock),
// shown and active. It is never closed, so the settings file is not written.
bool StartShown(TMainF& w)
{
    if (!FileExists(BuildDataRoot() + kNamesFile))
        return false;
    w.resize(1100, 700);
    w.show();
    // Only an active window gives its widgets the keyboard focus, which the key tests depend on.
    QApplication::setActiveWindow(&w);
    // Waits at most 100 times 10 ms, about a second. qWait keeps the event loop running, without
    // which start-up work that waits for events would never finish.
    for (int i = 0; i < 100 && !w.Started(); ++i)
        QTest::qWait(10);
    return w.Started();
}

} // namespace

TEST(SearchBox, ListsMatchesAsTheUserTypesAndEnterChoosesTheBest)
{
    auto s = std::make_unique<AppState>();
    MessageRecorder messages;
    TMainF w(*s);
    if (!StartShown(w))
        GTEST_SKIP() << "no data folder";
    std::vector<SearchMatch> chosen;
    // The choice is only recorded here. No page opens and the current object stays as it is, which
    // keeps this test to the box and its list.
    w.OnSearchChoice = [&](const SearchMatch& m) { chosen.push_back(m); };

    // Ctrl+F on the sky puts the keys into the box.
    w.Image()->setFocus();
    QTest::keyClick(w.Image(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(w.SearchBox()->hasFocus());

    const float r0 = s->Settings.R0;
    // For "b", "be" and "bet" the brightest match is β Orionis, found by the letter's name. Only
    // the last letter makes Betelgeuse the first row.
    const char* const firsts[] = {"SAO 131907", "SAO 131907", "SAO 131907", "SAO 113271"};
    std::string typed;
    for (int k = 0; k < 4; ++k) {
        typed += "bete"[k];
        QTest::keyClick(w.SearchBox(), "bete"[k]);
        ASSERT_FALSE(w.SearchMatches().empty()) << typed;
        EXPECT_EQ(w.SearchMatches()[0].designation, firsts[k]) << typed;
        QAbstractItemModel* rows = w.SearchList()->model();
        // The visible list and the stored matches must run in step, because a row's position is
        // what ties it to its match.
        ASSERT_EQ(rows->rowCount(), int(w.SearchMatches().size()));
        EXPECT_EQ(rows->index(0, 0).data().toString().toStdString(), MatchRowText(*s, w.SearchMatches()[0]));
        EXPECT_TRUE(w.SearchList()->popup()->isVisible()) << typed;
    }
    // Text keys zoom nothing while they are typed into the box.
    QTest::keyClick(w.SearchBox(), Qt::Key_Plus);
    // Takes the plus sign out again, so that the text is "bete" once more and Return below chooses
    // Betelgeuse.
    QTest::keyClick(w.SearchBox(), Qt::Key_Backspace);
    EXPECT_EQ(s->Settings.R0, r0);

    QTest::keyClick(w.SearchBox(), Qt::Key_Return);
    // Pending events are handled before counting, so a choice delivered late is seen, and so is
    // one delivered twice.
    QCoreApplication::processEvents();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].designation, "SAO 113271");
    EXPECT_EQ(w.SearchBox()->text(), "SAO 113271");

    // A row picked with the arrow keys is the one chosen, once.
    w.SearchBox()->clear();
    QTest::keyClicks(w.SearchBox(), "bet");
    // The first Down selects row 0, SAO 131907, and the second row 1, SAO 113271. The box shows
    // the designation of the selected row before it is chosen.
    QTest::keyClick(w.SearchList()->popup(), Qt::Key_Down);
    QTest::keyClick(w.SearchList()->popup(), Qt::Key_Down);
    EXPECT_EQ(w.SearchBox()->text(), "SAO 113271");
    QTest::keyClick(w.SearchList()->popup(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // One more than before: the list's own selection and the Return key must not each report the
    // same choice.
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[1].designation, "SAO 113271");

    // Text that matches nothing says so in a row that cannot be chosen.
    w.SearchBox()->clear();
    QTest::keyClicks(w.SearchBox(), "zzqxv");
    EXPECT_TRUE(w.SearchMatches().empty());
    // Here the list has one row although there are no matches, so this row has no match behind it
    // and Return must leave the number of choices at two.
    ASSERT_EQ(w.SearchList()->model()->rowCount(), 1);
    EXPECT_EQ(w.SearchList()->model()->index(0, 0).data().toString(), "No object is called \"zzqxv\"");
    QTest::keyClick(w.SearchBox(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen.size(), 2u);

    // Escape takes the text and the mark away.
    s->Lists.Found.shown = true;
    QTest::keyClick(w.SearchBox(), Qt::Key_Escape);
    EXPECT_TRUE(w.SearchBox()->text().isEmpty());
    EXPECT_FALSE(s->Lists.Found.shown);
    EXPECT_TRUE(messages.calls.empty());
}

TEST(SearchBox, AChoiceTurnsTheViewOpensThePageAndMarksIt)
{
    auto s = std::make_unique<AppState>();
    MessageRecorder messages;
    AppWindows windows = CreateAppWindows(*s);
    TMainF& w = *windows.MainF;
    if (!StartShown(w))
        GTEST_SKIP() << "no data folder";
    QString page;
    // The choice opens a modal window, which holds up the test inside the key click until it is
    // closed. The timer therefore has to be set beforehand: it fires in that window's event loop,
    // notes the open tab and accepts the window so that the test can go on.
    QTimer::singleShot(50, [&] {
        if (auto* info = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            if (auto* tabs = info->findChild<QTabWidget*>("PageControl"))
                page = tabs->tabText(tabs->currentIndex());
            info->accept();
        }
    });
    // Whether or not the clock has it above the horizon, the mark shows.
    s->Settings.HorizonMask = false;
    w.SearchBox()->setFocus();
    QTest::keyClicks(w.SearchBox(), "M 42");
    QTest::keyClick(w.SearchBox(), Qt::Key_Return);
    // Gives the window up to 20 times 20 ms to appear, and stops as soon as the timer has noted a
    // tab.
    for (int i = 0; i < 20 && page.isEmpty(); ++i)
        QTest::qWait(20);
    EXPECT_EQ(page, "Deep Sky Objects");
    EXPECT_EQ(s->CurrentObject.category, MessierCategory);
    EXPECT_EQ(s->CurrentObject.numberOf(MessierCategory), 42);
    // The view looks at it where it is drawn, at its place of date, and it carries the mark.
    float az = 0.0f, alt = 0.0f, ra = 0.0f, dec = 0.0f;
    // The expected direction is worked out from the state's own time, sidereal time and observer,
    // in the same two steps: the place of date first, then its azimuth and altitude.
    PositionOfDate(*s, s->Settings.CurrentTime.julianDay, ra, dec);
    EquatorialToHorizon(ra, dec, s->LocalSiderealTime, s->Observer, az, alt);
    // Within a few arc minutes: the program's clock may tick between the turn and this look.
    EXPECT_NEAR(s->View.Azimuth, az, 1e-3);
    EXPECT_NEAR(s->View.Elevation, alt, 1e-3);
    EXPECT_TRUE(s->Lists.Found.shown);
    EXPECT_EQ(s->Lists.Found.category, MessierCategory);
    const QImage& sky = s->SkyBitmap.image();
    const QRgb mark = ColourToQRgb(s->Colours.HighLight);
    // Its right arm, beside the centre where the object now stands.
    int lit = 0;
    // Looks at four pixel rows around the centre line, from the end of the gap to just short of
    // the arm's end. The masks drop the alpha byte, so only the colour itself is compared.
    for (int y = s->View.cy - 2; y <= s->View.cy + 1; ++y)
        for (int x = s->View.cx + kFoundMarkGap; x < s->View.cx + kFoundMarkGap + kFoundMarkArm - 1; ++x)
            lit += (sky.pixel(x, y) & 0xFFFFFFu) == (mark & 0xFFFFFFu);
    // One pixel row of this area has one pixel fewer than the arm's length, so reaching the full
    // length needs marked pixels in at least two rows. A stray line one pixel thick would not be
    // enough.
    EXPECT_GE(lit, kFoundMarkArm);
    EXPECT_TRUE(messages.texts().empty());
    // The window works on the state, so it is deleted while the state still exists; the reference
    // w must not be used after this.
    delete windows.MainF;
}
