// The selected-object list, the highlight list and the highlight circles on the sky.

#include <gtest/gtest.h>

#include <memory>

#include "state/app_state.h"
#include "astro/frames.h"
#include "astro/projection.h"
#include "objectinfo/object_info.h"
#include "objectinfo/object_lists.h"
#include "platform/messages.h"
#include "skyview/grid_layer.h"
#include "skyview/highlight_layer.h"
#include "starmap/star_map.h"
#include "objectinfo_fixtures.h"
#include "objectinfo/forms/find_page.h"
#include "objectinfo/forms/object_info_form.h"
#include "objectinfo/forms/selections_page.h"
#include "skyview_fixtures.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

using namespace kestrune;

namespace {

// Checks the object lists at three levels: the list functions themselves, the circles drawn on an
// off-screen sky or printable map, and the buttons of the object window. The sky tests take a
// state from MakeSky, set the current object with SetObject and toggle its highlight;
// PixelOfCurrent then says where its circle belongs and Ring looks for it there. The rows, the
// highlights and the two fields about the current object, CurrentListPosition and
// CurrentHighlighted, live together in Lists. SetObject touches none of them, so a test that
// changes the object by hand must bring them in line before it toggles.
constexpr int kFill = 0x000000;

// Gives a sky without any listed or highlighted object. Each test owns its own, so circles and
// lists do not carry over.
std::unique_ptr<AppState> MakeSky(int w = 400, int h = 300)
{
    auto s = testfix::SkyLookingAt({.w = w, .h = h});
    s->Frames.PrecessionTarget = 2461055.5;   // catalogues held at 2026 January 1
    s->Observer.latitude = 0.8f;
    // Must follow the change of latitude: the observer holds values derived from it, and the
    // horizon conversions below depend on them.
    UpdateObserverTrig(s->Observer);
    return s;
}

// Wipes circles drawn earlier, so that those found afterwards come from the next redraw alone.
void Clear(AppState& s)
{
    Canvas& c = s.SkyBitmap.canvas();
    c.SetBrushColour(kFill);
    c.FillRect(0, 0, s.View.W, s.View.H);
}

// An object at a horizon position of the observer of s.
void SetObject(AppState& s, int category, int number, int extension, float az, float alt,
               const std::string& name = "")
{
    CurrentObjectRecord& o = s.CurrentObject;
    o.category = category;
    // numberOf gives access to the number belonging to one category, so the same category must be
    // used to write it and to read it back.
    o.numberOf(category) = number;
    o.extension = extension;
    o.name = name;
    // Mind the order: altitude comes before azimuth here, the reverse of this helper's own
    // parameters, and declination before right ascension. The angles are in radians.
    HorizonToEquatorial(alt, az, s.LocalSiderealTime, s.Observer, o.dec, o.ra);
}

// The pixel a position lands on in the view of s.
void PixelOf(const AppState& s, float dec, float ra, int& x, int& y)
{
    SkyProjector project(s);
    // A failed ASSERT leaves only this helper. The test is marked as failed but carries on, with x
    // and y not to be relied on.
    ASSERT_TRUE(project(dec, ra, x, y));
}

// Where the sky view draws the current object: a deep-sky object's J2000 place at the date the
// catalogues are held at.
void PixelOfCurrent(AppState& s, int& x, int& y)
{
    float ra = 0.0f, dec = 0.0f;
    // PositionOfDate takes right ascension first, PixelOf takes declination first; both are plain
    // floats, so the compiler would not notice a swap.
    PositionOfDate(s, s.Frames.PrecessionTarget, ra, dec);
    PixelOf(s, dec, ra, x, y);
}

// Probes six pixels in place of the whole circle. The point (x + 3, y - 3) is about 4 pixels from
// the centre, well inside the radius of 8, so a filled disc fails.
bool Ring(const AppState& s, int x, int y, int colour)
{
    const Canvas& c = s.SkyBitmap.canvas();
    // The circle in the box (x - 8, y - 8)..(x + 8, y + 8) passes left, right, above and below
    // the centre (the box leaves out its right and bottom edge); the centre stays.
    return c.Pixel(x - 8, y) == colour && c.Pixel(x + 7, y) == colour && c.Pixel(x, y - 8) == colour &&
           c.Pixel(x, y + 7) == colour && c.Pixel(x, y) != colour && c.Pixel(x + 3, y - 3) != colour;
}

// The same probe for the map, where the circle is black on white. The top byte of a pixel is
// masked off, so only its colour counts.
bool Ring(const StarMap& map, int x, int y)
{
    const Canvas& c = map.image.canvas();
    auto black = [&](int px, int py) { return (c.Pixel(px, py) & 0xFFFFFF) == 0; };
    return black(x - 8, y) && black(x + 7, y) && black(x, y - 8) && black(x, y + 7) && !black(x, y);
}

}  // namespace

TEST(ObjectLists, LabelsByCategory)
{
    struct Case { int category, number, extension; const char* name; const char* label; };
    const Case cases[] = {
        {StarCategory, 113271, 0, "58 Alpha Orionis, Betelgeuse", "SAO 113271, 58 Alpha Orionis, Betelgeuse"},
        {StarCategory, 42, 0, "", "SAO 42"},
        {PlanetCategory, 4, 0, "Jupiter", "Jupiter"},
        {RngcCategory, 224, 0, "Andromeda Galaxy", "NGC 224, Andromeda Galaxy"},
        {RngcCategory, 1, 1, "", "NGC 1A"},
        {IcCategory, 434, 0, "", "IC 434"},
        {MessierCategory, 42, 0, "Orion Nebula", "M 42, Orion Nebula"},
        {LyndCategory, 1630, 0, "", "Lynd 1630"},
        {BarnardCategory, 33, 2, "Horsehead", "Barnard 33B, Horsehead"},
        {ArpCategory, 85, 0, "", "Arp 85"},
        {Rc3Category, 1234, 0, "", "1234"},
    };
    for (const Case& c : cases) {
        // A new record for each case, so no number or name is left from the one before.
        CurrentObjectRecord o;
        o.category = c.category;
        o.numberOf(c.category) = c.number;
        o.extension = c.extension;
        o.name = c.name;
        // The extension becomes a letter, 1 giving A and 2 giving B, and the name follows after a
        // comma only if there is one. A planet shows its name alone, and the last case has no
        // catalogue prefix.
        EXPECT_EQ(SelectionLabel(o), c.label);
    }
}

TEST(ObjectLists, SameObjectComparesExtensionsOnlyForRngcAndBarnard)
{
    // The first three arguments are one object, the last three the other. NGC 1A and NGC 1 differ,
    // while extension 3 or 0 makes no difference to M 42; the same number in two catalogues is
    // never a match.
    EXPECT_TRUE(SameObject(RngcCategory, 1, 1, RngcCategory, 1, 1));
    EXPECT_FALSE(SameObject(RngcCategory, 1, 1, RngcCategory, 1, 0));
    EXPECT_FALSE(SameObject(BarnardCategory, 33, 0, BarnardCategory, 33, 2));
    EXPECT_TRUE(SameObject(MessierCategory, 42, 3, MessierCategory, 42, 0));
    EXPECT_FALSE(SameObject(MessierCategory, 42, 0, IcCategory, 42, 0));
}

TEST(ObjectLists, HighlightingAnUnlistedObjectListsItHighlightedAndDrawsItsCircle)
{
    auto s = MakeSky();
    SetObject(*s, MessierCategory, 42, 0, 0.1f, 0.4f, "Orion Nebula");
    int x = 0, y = 0;
    PixelOfCurrent(*s, x, y);

    EXPECT_EQ(ToggleHighlight(*s), HighlightChange::Added);
    ASSERT_EQ(s->Lists.Selection.size(), 1u);
    EXPECT_EQ(s->Lists.Selection[0].label, "M 42, Orion Nebula");
    EXPECT_TRUE(s->Lists.Selection[0].highlighted);
    // The position counts from 1, so that 0 can mean that the current object is not listed.
    EXPECT_EQ(s->Lists.CurrentListPosition, 1);
    EXPECT_TRUE(s->Lists.CurrentHighlighted);
    EXPECT_TRUE(Ring(*s, x, y, s->Colours.HighLight));

    // Removing it paints the ring in the background colour and clears both flags.
    EXPECT_EQ(ToggleHighlight(*s), HighlightChange::Removed);
    EXPECT_TRUE(Ring(*s, x, y, s->Colours.BackGnd));
    EXPECT_TRUE(s->Lists.Highlights.empty());
    // The row itself stays in the list; only its mark goes.
    EXPECT_FALSE(s->Lists.Selection[0].highlighted);
    EXPECT_FALSE(s->Lists.CurrentHighlighted);
}

TEST(ObjectLists, RemovingTheFirstOfThreeHighlightsKeepsTheOthersAtTheNextRedraw)
{
    auto s = MakeSky();
    int xs[3], ys[3];
    for (int i = 0; i < 3; ++i) {
        // Azimuths -0.3, 0 and 0.3 with altitudes 0.3, 0.4 and 0.5 keep the three circles clear of
        // each other.
        SetObject(*s, IcCategory, 100 + i, 0, -0.3f + 0.3f * float(i), 0.3f + 0.1f * float(i));
        // ToggleHighlight goes by this flag, which the previous turn left true. Without the reset
        // the second object would be taken for a highlighted one and the call would try to remove
        // it.
        s->Lists.CurrentHighlighted = false;
        ToggleHighlight(*s);
        PixelOfCurrent(*s, xs[i], ys[i]);
    }
    SetObject(*s, IcCategory, 100, 0, -0.3f, 0.3f);
    // The first object is current again, and the flag has to say that it is highlighted for the
    // toggle to remove it.
    s->Lists.CurrentHighlighted = true;
    ToggleHighlight(*s);
    ASSERT_EQ(s->Lists.Highlights.size(), 2u);
    // The later highlights move up: IC 101 now comes first.
    EXPECT_EQ(s->Lists.Highlights[0].number, 101);

    Clear(*s);
    DrawHighlights(*s);
    EXPECT_FALSE(Ring(*s, xs[0], ys[0], s->Colours.HighLight));
    EXPECT_TRUE(Ring(*s, xs[1], ys[1], s->Colours.HighLight));
    EXPECT_TRUE(Ring(*s, xs[2], ys[2], s->Colours.HighLight));
}

TEST(ObjectLists, NoCircleBelowTheMaskedHorizonOrBehindTheView)
{
    auto s = MakeSky();
    float dec = 0.0f, ra = 0.0f;
    HorizonToEquatorial(-0.3f, 0.0f, s->LocalSiderealTime, s->Observer, dec, ra);
    // The fields are right ascension, declination, category, number and extension. The entry goes
    // in directly, since drawing needs neither a current object nor a list row.
    s->Lists.Highlights.push_back({ra, dec, IcCategory, 1, 0});
    HorizonToEquatorial(0.2f, 3.1f, s->LocalSiderealTime, s->Observer, dec, ra);  // behind
    s->Lists.Highlights.push_back({ra, dec, IcCategory, 2, 0});
    DrawHighlights(*s);
    const Canvas& c = s->SkyBitmap.canvas();
    // Scans the whole view, as a misplaced circle could be anywhere. There is no Clear before it,
    // so the test also relies on a new bitmap being filled with kFill. ASSERT stops at the first
    // wrong pixel.
    for (int y = 0; y < s->View.H; ++y)
        for (int x = 0; x < s->View.W; ++x)
            ASSERT_EQ(c.Pixel(x, y), kFill) << x << "," << y;
}

TEST(ObjectLists, EachListHoldsAHundredEntriesAndRefusesTheNext)
{
    auto s = MakeSky();
    MessageRecorder messages;
    for (int i = 1; i <= kObjectListCapacity; ++i) {
        SetObject(*s, StarCategory, i, 0, 0.0f, 0.5f);
        ASSERT_TRUE(AddToSelection(s->Lists, s->CurrentObject));
    }
    SetObject(*s, StarCategory, 101, 0, 0.0f, 0.5f);
    EXPECT_FALSE(AddToSelection(s->Lists, s->CurrentObject));
    EXPECT_EQ(s->Lists.Selection.size(), 100u);
    // Highlighting an unlisted object would need a 101st row: refused, nothing highlighted.
    s->Lists.CurrentHighlighted = false;
    EXPECT_EQ(ToggleHighlight(*s), HighlightChange::Refused);
    EXPECT_TRUE(s->Lists.Highlights.empty());
    EXPECT_FALSE(s->Lists.CurrentHighlighted);
    // One message from AddToSelection and one from ToggleHighlight, which meets the same limit
    // when it tries to list the object.
    ASSERT_EQ(messages.texts().size(), 2u);
    EXPECT_EQ(messages.texts()[0], "The object list is full: it holds at most 100 objects.");

    // The listed hundred can all be highlighted; a 101st highlight is refused.
    messages.clear();
    // These stars already have rows, so the full list does not stand in the way; only the limit on
    // highlights is reached.
    for (int i = 1; i <= kObjectListCapacity; ++i) {
        SetObject(*s, StarCategory, i, 0, 0.0f, 0.5f);
        s->Lists.CurrentHighlighted = false;
        ASSERT_EQ(ToggleHighlight(*s), HighlightChange::Added);
    }
    // Frees a row, so that the refusal below can come only from the limit on highlights.
    s->Lists.Selection.pop_back();
    SetObject(*s, StarCategory, 102, 0, 0.0f, 0.5f);
    s->Lists.CurrentHighlighted = false;
    EXPECT_EQ(ToggleHighlight(*s), HighlightChange::Refused);
    EXPECT_EQ(s->Lists.Highlights.size(), 100u);
    // Still 99: the refused star 102 has not left a row behind.
    EXPECT_EQ(s->Lists.Selection.size(), 99u);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"At most 100 objects can be highlighted."});
}

TEST(ObjectLists, MakeCurrentAndRemoveKeepTheCurrentRowRight)
{
    auto s = MakeSky();
    for (int i = 1; i <= 4; ++i) {
        // The numbers run from 31 to 34 with extensions 1, 0, 1, 0, so row 2 is Barnard 33 with
        // extension 1.
        SetObject(*s, BarnardCategory, 30 + i, i % 2, 0.1f * float(i), 0.4f, "B" + std::to_string(i));
        AddToSelection(s->Lists, s->CurrentObject);
    }
    // Marks the row alone and leaves Highlights empty; CurrentHighlighted below can therefore only
    // come from the row.
    s->Lists.Selection[2].highlighted = true;
    ASSERT_TRUE(MakeCurrentFromSelection(*s, 2));
    EXPECT_EQ(s->CurrentObject.category, BarnardCategory);
    EXPECT_EQ(s->CurrentObject.numberOf(BarnardCategory), 33);
    EXPECT_EQ(s->CurrentObject.extension, 1);
    EXPECT_FLOAT_EQ(s->CurrentObject.ra, s->Lists.Selection[2].ra);
    EXPECT_TRUE(s->Lists.CurrentHighlighted);
    EXPECT_EQ(s->Lists.CurrentListPosition, 3);

    // A row above moves the current row up; the current row itself leaves it unlisted.
    ASSERT_TRUE(RemoveFromSelection(s->Lists, 0));
    // Position 3 becomes 2 when row 0 goes. FindSelection counts from 0 and so gives 1 for the
    // same row.
    EXPECT_EQ(s->Lists.CurrentListPosition, 2);
    EXPECT_EQ(FindSelection(s->Lists, s->CurrentObject), 1);
    ASSERT_TRUE(RemoveFromSelection(s->Lists, 1));
    EXPECT_EQ(s->Lists.CurrentListPosition, 0);
    EXPECT_EQ(FindSelection(s->Lists, s->CurrentObject), -1);
    // No row: nothing happens.
    EXPECT_FALSE(RemoveFromSelection(s->Lists, -1));
    // Two rows are left, so index 2 is just past the end.
    EXPECT_FALSE(RemoveFromSelection(s->Lists, 2));
    EXPECT_FALSE(MakeCurrentFromSelection(*s, 5));
    EXPECT_EQ(s->Lists.Selection.size(), 2u);
}

TEST(ObjectLists, ListPageCommandsAndTheWindowButtons)
{
    // Declared before the window, so it is destroyed after it; the program path set below points
    // into its directory.
    testfix::ObjectData data;
    data.WriteWindowFiles();
    auto s = MakeSky();
    s->Settings.ProgPath = data.Root();
    MessageRecorder messages;
    // The window works on the same state, so the test can change s directly and see the result in
    // the widgets.
    TObjectInfo info(*s);
    TSelectionsPage& page = *info.Selections();
    info.FindPage()->Activate(true);   // wires the window's buttons, as every opening does

    SetObject(*s, MessierCategory, 42, 0, 0.1f, 0.4f, "Orion Nebula");
    // SetObject changes the state behind the window's back. This call brings the list position,
    // the highlight flag and the buttons in line, which the tests without a window do by hand.
    page.SyncWithCurrentObject();
    EXPECT_TRUE(info.AddToListBut()->isEnabled());
    info.AddToListBut()->click();
    ASSERT_EQ(page.ObjList->count(), 1);
    EXPECT_EQ(page.ObjList->item(0)->text(), "M 42, Orion Nebula");
    EXPECT_FALSE(info.AddToListBut()->isEnabled());
    EXPECT_EQ(info.ListPosition, 1);

    // Highlighting an unlisted object lists it too.
    SetObject(*s, IcCategory, 434, 0, -0.1f, 0.3f);
    page.SyncWithCurrentObject();
    info.HighlightBut()->click();
    EXPECT_EQ(info.HighlightBut()->text(), "Remove Highlight");
    ASSERT_EQ(page.ObjList->count(), 2);
    // The new row is also the chosen one; widget rows count from 0, ListPosition from 1.
    EXPECT_EQ(page.ObjList->currentRow(), 1);
    EXPECT_TRUE(info.Highlighted);
    EXPECT_EQ(s->Lists.Highlights.size(), 1u);

    // The list page disables "Add to Object List" and "Center View On" while it shows.
    SetObject(*s, StarCategory, 5, 0, 0.2f, 0.5f);
    page.SyncWithCurrentObject();
    ASSERT_TRUE(info.AddToListBut()->isEnabled());
    info.PageControl()->setCurrentWidget(&page);
    EXPECT_FALSE(info.AddToListBut()->isEnabled());
    EXPECT_FALSE(info.CenterBut()->isEnabled());
    // Row 0 is M 42, which was listed but not highlighted, so the button offers to highlight it.
    page.SelectionRowChosen(0);
    EXPECT_EQ(info.HighlightBut()->text(), "Highlight");
    EXPECT_TRUE(page.SelectBut->isEnabled());

    // No row chosen: the commands do nothing.
    page.ObjList->setCurrentRow(-1);
    page.SelectButClick();
    page.RemoveButClick();
    EXPECT_EQ(page.ObjList->count(), 2);
    // Still the star set above: neither command fell back on some other row.
    EXPECT_EQ(s->CurrentObject.category, StarCategory);

    // "Make Current" opens the object's page; the list page's buttons are back as they were, but
    // the listed object cannot be added again.
    page.ObjList->setCurrentRow(1);
    page.SelectButClick();
    EXPECT_EQ(s->CurrentObject.category, IcCategory);
    EXPECT_EQ(s->CurrentObject.numberOf(IcCategory), 434);
    // Row 1 of the widget is position 2, and the highlight given to IC 434 earlier comes back with
    // the row.
    EXPECT_EQ(info.ListPosition, 2);
    EXPECT_TRUE(info.Highlighted);
    EXPECT_EQ(info.HighlightBut()->text(), "Remove Highlight");
    EXPECT_NE(info.PageControl()->currentWidget(), static_cast<QWidget*>(&page));
    EXPECT_FALSE(info.AddToListBut()->isEnabled());
    EXPECT_TRUE(info.CenterBut()->isEnabled());

    // Removing the current object's row lets it be added again once the page is left.
    info.PageControl()->setCurrentWidget(&page);
    page.ObjList->setCurrentRow(1);
    page.RemoveButClick();
    EXPECT_EQ(page.ObjList->count(), 1);
    EXPECT_EQ(info.ListPosition, 0);
    info.PageControl()->setCurrentIndex(0);
    // Position 0 means that the object is no longer listed, so on leaving the page the button is
    // free again.
    EXPECT_TRUE(info.AddToListBut()->isEnabled());
    EXPECT_EQ(s->Lists.Highlights.size(), 1u);   // its mark stays
    EXPECT_TRUE(messages.texts().empty());
}

TEST(ObjectLists, ThePrintableMapCirclesTheHighlightedObjectsInBlack)
{
    AppState s;
    StarMap map;
    // The size comes first because the scale below is worked out from map.state.W; the image is
    // given the same size so that map pixels and image pixels agree.
    SetMapSize(map.state, 507, 588);
    SetMapCentre(map.state, 1.46f, -0.09f);
    map.state.scale = MapScaleForField(map.state.W, 20);
    map.image.SetSize(507, 588);
    Canvas& c = map.image.canvas();
    // White paper first: Ring asks for a centre that is not black, and the count at the end takes
    // in every black pixel.
    c.SetBrushColour(0xFFFFFF);
    c.FillRect(0, 0, 507, 588);
    // About 0.04 radians from the centre in each coordinate, a little over 2 degrees, which is
    // well on the map.
    s.Lists.Highlights.push_back({1.50f, -0.05f, MessierCategory, 42, 0});
    s.Lists.Highlights.push_back({4.0f, 0.5f, MessierCategory, 13, 0});   // off the map
    int x = 0, y = 0;
    ASSERT_TRUE(MapToPixel(map.state, 1.50f, -0.05f, x, y));
    DrawMapHighlights(s, map);
    EXPECT_TRUE(Ring(map, x, y));
    // Ring looks only around (x, y); the count over the whole image finds ink that landed
    // elsewhere.
    int black = 0;
    for (int py = 0; py < 588; ++py)
        for (int px = 0; px < 507; ++px)
            black += (c.Pixel(px, py) & 0xFFFFFF) == 0;
    EXPECT_LT(black, 150);   // one ring only
}
