// The object search: the match score, the ranking of the result rows, the number search's
// limits and the text search over each catalogue's name file.

#include <gtest/gtest.h>

#include "state/app_state.h"
#include "app/main_window.h"
#include "objectinfo/search.h"
#include "platform/messages.h"
#include "objectinfo_fixtures.h"
#include "test_support.h"
#include "platform/files.h"
#include "objectinfo/forms/deepsky_page.h"
#include "objectinfo/forms/find_page.h"
#include "objectinfo/forms/object_info_form.h"

#include <QAction>
#include <QCoreApplication>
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
    EXPECT_EQ(rows[3].text, "");
    EXPECT_EQ(rows[3].score, 0);
}

namespace {

using kestrune::testfix::ObjectData;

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
    ObjectData data;
    auto s = StateOn(data);
    struct Case { int category, number, extension, used; bool exists; };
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
    EXPECT_EQ(ClampFindNumber(*s, Entry(BarnardCategory), 370), 348);
    BinaryReader in = BinaryReader::FromFile(data.Root() + kBarnardFile);
    s->DeepSky.Cat[BarnardCat] = ReadBarnardPositions(in);
    EXPECT_EQ(ClampFindNumber(*s, Entry(BarnardCategory), 370), 370);
    EXPECT_EQ(ClampFindNumber(*s, Entry(BarnardCategory), 999), 370);
    EXPECT_TRUE(CatalogueHasObject(*s, Entry(BarnardCategory), 370, 0));
}

TEST(ObjectSearch, TextSearchInEveryCatalogue)
{
    ObjectData data;
    auto s = StateOn(data);
    struct Case { int category; const char* text; std::vector<std::string> rows; };
    const Case cases[] = {
        {StarCategory, "betelgeuse", {"SAO 5, 58 Orionis, Betelgeuse"}},
        {StarCategory, "Centauri", {"SAO 7, 1 Centauri"}},      // the component, no empty name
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
        ASSERT_TRUE(TextSearch(*s, Entry(c.category), c.text, 1, rows)) << c.text;
        EXPECT_EQ(Rows(rows), c.rows) << c.text;
    }
    // The slot names the object it lists.
    SearchSlots rows;
    TextSearch(*s, Entry(BarnardCategory), "dark nebula a", 1, rows);
    EXPECT_EQ(rows[0].entry, Entry(BarnardCategory));
    EXPECT_EQ(rows[0].number, 92);
    EXPECT_EQ(rows[0].extension, 1);
}

TEST(ObjectSearch, OrionRanksM42AboveAWeakerMatchFoundFirst)
{
    ObjectData data;
    auto s = StateOn(data);
    SearchSlots rows;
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
    ASSERT_TRUE(TextSearch(*s, Entry(LyndCategory), "nebula", 10, rows));
    EXPECT_EQ(Rows(rows), (std::vector<std::string>{"Lynd 1630, Horsehead Nebula", "Lynd 1641, Dark Nebula A"}));
    ASSERT_TRUE(TextSearch(*s, Entry(BarnardCategory), "nebula", 10, rows));
    EXPECT_EQ(Rows(rows).size(), 4u);
}

TEST(ObjectSearch, AMissingNameFileKeepsThePreviousRows)
{
    ObjectData data;
    auto s = StateOn(data);
    SearchSlots rows;
    ASSERT_TRUE(TextSearch(*s, Entry(MessierCategory), "crab", 5, rows));
    const std::vector<std::string> before = Rows(rows);
    ASSERT_EQ(before.front(), "M 1, Crab Nebula");
    data.Remove(kNamesFile);
    MessageRecorder messages;
    EXPECT_FALSE(TextSearch(*s, Entry(Rc3Category), "galaxy", 5, rows));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Could not open file " + data.Root() + kNamesFile});
    EXPECT_EQ(Rows(rows), before);
    // A text of blanks searches nothing and says nothing.
    messages.clear();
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
    EXPECT_EQ(page.SearchCat_->currentRow(), 2);
    EXPECT_EQ(page.SearchCat_->count(), 9);
    page.CenterOnFound->setChecked(false);

    // A number past the catalogue is clamped; one the catalogue does not hold is reported.
    page.SearchCat_->setCurrentRow(Entry(IcCategory));
    page.FindNum_->setValue(9000);
    page.FindByCatBtnClick();
    EXPECT_EQ(page.FindNum_->value(), 5386);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"IC 5386 is not in the catalogue."});
    EXPECT_EQ(s->CurrentObject.category, FindRequest);

    page.SearchCat_->setCurrentRow(Entry(MessierCategory));
    page.FindNum_->setValue(42);
    page.FindByCatBtnClick();
    EXPECT_EQ(s->CurrentObject.category, MessierCategory);
    EXPECT_EQ(s->CurrentObject.numberOf(MessierCategory), 42);
    EXPECT_EQ(info.OriginalCategory, MessierCategory);
    EXPECT_EQ(info.PageControl()->currentWidget(), static_cast<QWidget*>(info.DeepSky()));

    page.SearchCat_->setCurrentRow(Entry(RngcCategory));
    page.SearchString_->setText("Orion");
    page.NMatch_->setValue(4);
    page.FindByStrBtnClick();
    EXPECT_EQ(page.FoundList->count(), 50);
    EXPECT_EQ(page.FoundList->item(0)->text(), "NGC 1976, Great Orion Nebula");
    EXPECT_EQ(page.FoundList->item(1)->text(), "NGC 2099, Origami Cluster");
    EXPECT_EQ(page.FoundList->item(2)->text(), "");
    EXPECT_EQ(page.FoundList->item(4)->text(), " ");
    EXPECT_TRUE(page.SearchIndicator->text().isEmpty());

    // Rows without a result name no object.
    page.FoundListClick(2);
    page.FoundListClick(10);
    EXPECT_EQ(s->CurrentObject.category, MessierCategory);
    page.FoundListClick(0);
    EXPECT_EQ(s->CurrentObject.category, RngcCategory);
    EXPECT_EQ(s->CurrentObject.numberOf(RngcCategory), 1976);
    EXPECT_EQ(info.OriginalCategory, RngcCategory);

    // Return in the search text searches; it does not close the window.
    page.SearchCat_->setCurrentRow(Entry(MessierCategory));
    page.SearchString_->setText("crab");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(page.SearchString_, &enter);
    EXPECT_EQ(page.FoundList->item(0)->text(), "M 1, Crab Nebula");
    EXPECT_EQ(info.result(), 0);
}

TEST(ObjectSearch, FindAnObjectFromTheMenuItsShortcutAndTheToolBar)
{
    MessageRecorder messages;
    AppState s;
    TMainF w(s);
    int opened = 0;
    w.OnFindObject = [&] { ++opened; };
    QAction* find = w.Action("FindObject");
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->shortcut(), QKeySequence(QKeySequence::Find));
    find->trigger();
    auto* button = w.findChild<QPushButton*>("FindBut");
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(opened, 2);
}

TEST(ObjectSearch, RealDataFindsTheFamousOnes)
{
    const std::string root = BuildDataRoot();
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
        EXPECT_EQ(rows[0].text.rfind(c.first, 0), 0u) << c.text << ": " << rows[0].text;
    }
    EXPECT_TRUE(CatalogueHasObject(s, Entry(StarCategory), 113271, 0));
    EXPECT_TRUE(CatalogueHasObject(s, Entry(RngcCategory), 224, 0));
    EXPECT_TRUE(CatalogueHasObject(s, Entry(BarnardCategory), 33, 0));
    EXPECT_TRUE(messages.texts().empty());
}
