/*
 * Runs the location dialog against a small Cities.dat in a temporary folder and checks four things
 * together: the dialog's fields and lists, the shared AppState, the main window's box and panel,
 * and the file on disk. The fixture writes the file and sets the current place before it creates
 * the dialog; the tests then fill fields and mostly call the button handlers directly. Places are
 * known by their index in the name-sorted master list, so saving or deleting one can renumber the
 * favourites and the current location. Message boxes are recorded instead of being answered by a
 * user.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "state/app_state.h"
#include "dialogs/location_dialog.h"
#include "dialogs/window_host.h"
#include "platform/binary_io.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "settings/locations.h"
#include "state/time_zones.h"
#include "settings/settings_file.h"

namespace kestrune {
namespace {

// A stand-in for the main window: its location box and its "Location:" panel.
struct MainStandIn : QWidget, WindowHost {
    // Null until SetUp has made the label, so SetStatusText checks it first. Text for panels other
    // than 3 is dropped.
    QLabel* panel = nullptr;
    void SetStatusText(int p, const std::string& text) override
    {
        if (p == 3 && panel) panel->setText(QString::fromStdString(text));
    }
    void ShowCentreReadouts() override {}
    void ClockRanAway() override {}
    bool PauseClock() override { return false; }
    void ResumeClock(bool) override {}
};

// The dialog with a stand-in for the main window.
class LocationDialogTest : public ::testing::Test {
protected:
    // The order matters: the files, the box, the panel and the current location must all be in
    // place before FormCreate and FormActivate, because the first test looks at the result of
    // those two calls alone.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString() + "/";
        state = std::make_unique<AppState>();
        state->Settings.ProgPath = root;
        auto* layout = new QVBoxLayout(&main);
        box = new QComboBox(&main);
        box->setObjectName("LocationBox");
        panel = new QLabel("Location:", &main);
        panel->setObjectName("StatusPanel3");
        main.panel = panel;
        layout->addWidget(box);
        layout->addWidget(panel);
        LocationFile file;
        // Already in name order, so the indices the tests use are Durban 0, Equator Town 1, Perth
        // 2 and Sydney 3. After the name come latitude, longitude, elevation, time zone and the
        // daylight saving flag; south and west are negative.
        file.records = {{"Durban", -29.86f, 31.03f, 10, 2, false},
                        {"Equator Town", 0.25f, 30.0f, 0, 3, false},
                        {"Perth", -31.95f, 115.86f, 20, 8, false},
                        {"Sydney", -33.5f, 151.2f, 58, 10, true}};
        // Indices into records, not names: Durban and Sydney.
        file.favourites = {0, 3};
        ASSERT_TRUE(WriteLocationFile(root + "Cities.dat", file));
        ASSERT_TRUE(AtomicReplace(root + "CityZones.dat", FormatZoneFile({})));   // no zones: fixed offsets
        // Also an index into records, so Sydney is current; its row in the main box is 1, because
        // the box lists the favourites.
        state->Settings.location = 3;
        dialog = std::make_unique<TLocation>(*state, &main);
        dialog->FormCreate();
        dialog->FormActivate();
    }

    // Finds a widget of the dialog by object name. It uses EXPECT because the ASSERT macros cannot
    // stand in a function that returns a value; the name in the message tells which widget was not
    // found.
    template <class T>
    T* Child(const char* name) const
    {
        T* w = dialog->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString Text(const char* name) const { return Child<QLineEdit>(name)->text(); }
    void SetText(const char* name, const QString& t) { Child<QLineEdit>(name)->setText(t); }
    QString Caption(const char* name) const { return Child<QPushButton>(name)->text(); }
    QStringList Items(const QListWidget* list) const
    {
        QStringList s;
        for (int i = 0; i < list->count(); ++i) s << list->item(i)->text();
        return s;
    }
    QStringList BoxItems() const
    {
        QStringList s;
        for (int i = 0; i < box->count(); ++i) s << box->itemText(i);
        return s;
    }
    // The raw bytes of Cities.dat. Comparing them before and after a refused action shows that
    // nothing in the file changed, including parts the tests do not look at by name.
    std::vector<std::uint8_t> FileBytes() const
    {
        std::vector<std::uint8_t> b;
        ReadWholeFile(root + "Cities.dat", b);
        return b;
    }
    // Starts a new place and fills its name and coordinates; lng and lat hold degrees, minutes and
    // seconds in that order. The hemisphere buttons are toggles, so each is clicked only when its
    // caption differs from the wanted letter. Elevation, time zone and daylight saving are left as
    // they are, and nothing is saved until the caller asks.
    void Fill(const QString& name, const char* lng[3], const QString& we, const char* lat[3], const QString& ns)
    {
        dialog->NewLocBtnClick();
        SetText("NameEdit", name);
        SetText("LngDeg", lng[0]);
        SetText("LngMin", lng[1]);
        SetText("LngSec", lng[2]);
        SetText("LatDeg", lat[0]);
        SetText("LatMin", lat[1]);
        SetText("LatSec", lat[2]);
        if (Caption("WEButton") != we) dialog->WEButtonClick();
        if (Caption("NSButton") != ns) dialog->NSButtonClick();
    }

    QTemporaryDir dir;
    std::string root;
    std::unique_ptr<AppState> state;
    // Stands in for the message boxes: texts() gives what would have been shown, and answer is the
    // reply to a question.
    MessageRecorder messages;
    MainStandIn main;
    QComboBox* box = nullptr;
    QLabel* panel = nullptr;
    // Declared last so that it is destroyed first, while the state, the recorder and the main
    // window it was built with still exist.
    std::unique_ptr<TLocation> dialog;
};

TEST_F(LocationDialogTest, ListsBoxAndPanelAfterCreation)
{
    EXPECT_EQ(dialog->windowTitle(), "Observer location");
    auto* pages = Child<QTabWidget>("PageControl");
    EXPECT_EQ(pages->tabText(0), "Master Location List");
    EXPECT_EQ(pages->tabText(1), "Favorite Locations List");
    EXPECT_EQ(Items(Child<QListWidget>("MasterList")),
              (QStringList{"Durban", "Equator Town", "Perth", "Sydney"}));
    EXPECT_EQ(Items(Child<QListWidget>("FavList")), (QStringList{"Durban", "Sydney"}));
    EXPECT_EQ(BoxItems(), (QStringList{"Durban", "Sydney"}));
    // The current location is record 3, but the box holds favourites {0, 3}, so Sydney is its row
    // 1.
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(panel->text(), "Sydney");
    EXPECT_EQ(Child<QLabel>("CurrentName")->text(), "Sydney");
    EXPECT_TRUE(messages.calls.empty());
}

TEST_F(LocationDialogTest, FieldsInDegreesMinutesSeconds)
{
    // Sydney, current: -33.5 degrees.
    EXPECT_EQ(Text("NameEdit"), "Sydney");
    // The sign goes to the button and the fields hold the magnitude: -33.5 becomes S, 33 degrees
    // and 0.5 * 60 = 30 minutes.
    EXPECT_EQ(Caption("NSButton"), "S");
    EXPECT_EQ(Text("LatDeg"), "33");
    EXPECT_EQ(Text("LatMin"), "30");
    EXPECT_EQ(Text("LatSec"), "0.00");
    EXPECT_EQ(Text("ElevationEdit"), "58");
    EXPECT_EQ(Text("TimeZoneEdit"), "10.0");
    EXPECT_TRUE(Child<QCheckBox>("DSTCheck")->isChecked());

    dialog->MasterListClick(1);  // 0.25 degrees
    // A click in the master list selects a place and fills the fields from it, but the observer
    // does not move: CurrentName below still says Sydney.
    EXPECT_EQ(state->Locations.SelectedLocation, 1);
    EXPECT_EQ(Text("NameEdit"), "Equator Town");
    EXPECT_EQ(Caption("NSButton"), "N");
    EXPECT_EQ(Text("LatDeg"), "0");
    EXPECT_EQ(Text("LatMin"), "15");
    EXPECT_EQ(Text("LatSec"), "0.00");
    EXPECT_EQ(Child<QLabel>("CurrentName")->text(), "Sydney");
}

// Typed as a user types them: a west longitude is shown west of Greenwich, stored negative as
// the shipped file has it, and saved again unchanged it stays the same.
TEST_F(LocationDialogTest, WestLongitudesAreShownAndTypedWest)
{
    dialog->show();
    dialog->NewLocBtnClick();
    auto type = [&](const char* name, const char* text) {
        auto* e = Child<QLineEdit>(name);
        e->setFocus();
        // Typing replaces a selection; without it the keys would be added to whatever the field
        // already holds.
        e->selectAll();
        QTest::keyClicks(e, text);
    };
    type("NameEdit", "Vancouver");
    type("LngDeg", "123");
    type("LngMin", "4");
    type("LngSec", "47");
    type("LatDeg", "49");
    type("LatMin", "15");
    type("LatSec", "0");
    if (Caption("WEButton") != "W")
        QTest::mouseClick(Child<QPushButton>("WEButton"), Qt::LeftButton);
    ASSERT_EQ(Caption("WEButton"), "W");
    QTest::mouseClick(Child<QPushButton>("SaveBtn"), Qt::LeftButton);
    EXPECT_TRUE(messages.calls.empty());
    // Vancouver sorts after Sydney, the last of the four, so it gets index 4 and no other place is
    // renumbered.
    EXPECT_EQ(Items(Child<QListWidget>("MasterList")).indexOf("Vancouver"), 4);
    // West is negative: 123 + 0.066667 + 0.013056 gives about -123.079722 degrees.
    const float stored = -(123.0f + 4.0f / 60.0f + 47.0f / 3600.0f);
    EXPECT_NEAR(ReadLocationFile(root + "Cities.dat")->records[4].longitude, stored, 1e-4);

    // Going to another place and back makes the fields come from the stored record, so the checks
    // below do not just see the typed text again.
    dialog->MasterListClick(0);
    dialog->MasterListClick(4);
    EXPECT_EQ(Caption("WEButton"), "W");
    EXPECT_EQ(Text("LngDeg"), "123");
    EXPECT_EQ(Text("LngMin"), "4");
    // The file's single precision holds a longitude to about 0.03 seconds.
    EXPECT_NEAR(Text("LngSec").toDouble(), 47.0, 0.03);
    QTest::mouseClick(Child<QPushButton>("SaveBtn"), Qt::LeftButton);
    EXPECT_NEAR(ReadLocationFile(root + "Cities.dat")->records[4].longitude, stored, 1e-4);
    // Saving under an existing name replaced the record; a second Vancouver would make six.
    EXPECT_EQ(ReadLocationFile(root + "Cities.dat")->records.size(), 5u);
    dialog->hide();
}

TEST(LocationDegrees, LongitudesEastOrWestOfGreenwich)
{
    struct Case {
        double value;
        bool west;
        const char *d, *m, *s;
    };
    // Values above 180 are west: 360 - 236.93 = 123.07, which is 4.2 minutes, so 4 minutes 12
    // seconds. 359.999 lies 0.001 degrees west, 3.6 seconds. A double holds 151.2 as slightly
    // less, so cutting off without rounding first would show 11 minutes and 60.00 seconds.
    const Case cases[] = {
        {236.93000030517578, true, "123", "4", "12.00"},  // stored in its east form
        {-123.07999420166016, true, "123", "4", "47.98"},
        {151.2, false, "151", "12", "0.00"},
        {180.0, false, "180", "0", "0.00"},
        {-180.0, false, "180", "0", "0.00"},   // the same meridian, shown one way
        {359.999, true, "0", "0", "3.60"},
        {0.0, false, "0", "0", "0.00"},
    };
    for (const Case& c : cases) {
        const DmsText t = SplitLongitude(c.value);
        EXPECT_EQ(t.negative, c.west) << c.value;
        EXPECT_EQ(t.degrees, c.d) << c.value;
        EXPECT_EQ(t.minutes, c.m) << c.value;
        EXPECT_EQ(t.seconds, c.s) << c.value;
    }
}

TEST_F(LocationDialogTest, ConversionErrorOnSaveLeavesListsAndFile)
{
    const auto before = FileBytes();
    const LocationLists lists = state->Locations;
    // Two kinds of unusable input: empty fields, which count as zero, and "abc", which cannot be
    // converted.
    const char* lng[3] = {"10", "", ""};
    const char* lat[3] = {"10", "abc", ""};
    Fill("Aachen", lng, "E", lat, "N");
    // Called directly, the handler lets the exception out to the test; a click on the button
    // further down ends in a message instead.
    EXPECT_THROW(dialog->SaveBtnClick(), ConversionError);
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(state->Locations.MasterNames, lists.MasterNames);
    EXPECT_EQ(state->Locations.FavouriteList, lists.FavouriteList);
    EXPECT_EQ(state->Settings.location, 3);
    EXPECT_EQ(Child<QListWidget>("MasterList")->count(), 4);
    EXPECT_EQ(Text("LngMin"), "0");  // empty fields became "0"

    // Through the button, the error is shown in a box.
    Child<QPushButton>("SaveBtn")->click();
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"'abc' is not a valid floating point value"}));
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(LocationDialogTest, EmptyNameIsRefused)
{
    const auto before = FileBytes();
    dialog->NewLocBtnClick();
    // Spaces alone count as no name.
    SetText("NameEdit", "   ");
    dialog->SaveBtnClick();
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Location must have a name!"}));
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(LocationDialogTest, LongNameStoredAsThirtyTwoCharacters)
{
    const QString forty = "Saint-Remy-en-Bouzemont-Saint-Genest-Is";  // 39
    const char* lng[3] = {"4", "38", "0"};
    const char* lat[3] = {"48", "37", "0"};
    // The 39 characters and an X make 40, of which the first 32 are kept:
    // "Saint-Remy-en-Bouzemont-Saint-Ge". That sorts between Perth and Sydney, hence index 3
    // below.
    Fill(forty + "X", lng, "E", lat, "N");
    dialog->SaveBtnClick();
    const auto file = ReadLocationFile(root + "Cities.dat").value();
    ASSERT_EQ(file.records.size(), 5u);
    EXPECT_EQ(file.records[3].name, forty.left(32).toStdString());
    EXPECT_EQ(Items(Child<QListWidget>("MasterList"))[3], forty.left(32));
}

TEST_F(LocationDialogTest, InsertShiftsFavouritesAndTheBox)
{
    const char* lng[3] = {"18", "25", "0"};
    const char* lat[3] = {"33", "55", "0"};
    Fill("Cape Town", lng, "E", lat, "S");
    dialog->SaveBtnClick();
    EXPECT_EQ(Items(Child<QListWidget>("MasterList")),
              (QStringList{"Cape Town", "Durban", "Equator Town", "Perth", "Sydney"}));
    // Cape Town takes index 0 and pushes the others up by one: favourites {0, 3} become {1, 4} and
    // the current location 3 becomes 4. If either kept its old number it would now mean a
    // different place. The new place does not become a favourite, so the box keeps its rows.
    EXPECT_EQ(state->Locations.FavouriteList, (std::vector<int>{1, 4}));
    EXPECT_EQ(state->Settings.location, 4);
    EXPECT_EQ(BoxItems(), (QStringList{"Durban", "Sydney"}));
    EXPECT_EQ(box->currentIndex(), 1);

    // Case-only rename replaces.
    SetText("NameEdit", "CAPE TOWN");
    dialog->SaveBtnClick();
    EXPECT_EQ(Items(Child<QListWidget>("MasterList"))[0], "CAPE TOWN");
    EXPECT_EQ(Child<QListWidget>("MasterList")->count(), 5);
}

TEST_F(LocationDialogTest, FavouritesReachTheMainBoxAtOnce)
{
    dialog->MasterListClick(2);
    dialog->AddFavBtnClick();
    EXPECT_EQ(BoxItems(), (QStringList{"Durban", "Perth", "Sydney"}));
    EXPECT_EQ(Items(Child<QListWidget>("FavList")), (QStringList{"Durban", "Perth", "Sydney"}));

    // Rows of FavList count favourites, not records. With favourites {0, 2, 3}, row 0 is Durban,
    // and removing it leaves {2, 3}.
    Child<QListWidget>("FavList")->setCurrentRow(0);
    dialog->RemoveFavBtnClick();
    EXPECT_EQ(BoxItems(), (QStringList{"Perth", "Sydney"}));
    EXPECT_EQ(state->Settings.location, 3);  // the observer stays
    EXPECT_EQ(panel->text(), "Sydney");
    EXPECT_EQ(ReadLocationFile(root + "Cities.dat")->favourites, (std::vector<int>{2, 3}));

    // Edit Location: master page with the favourite's fields.
    Child<QListWidget>("FavList")->setCurrentRow(1);
    Child<QTabWidget>("PageControl")->setCurrentIndex(1);
    dialog->EditLocBtnClick();
    EXPECT_EQ(Child<QTabWidget>("PageControl")->currentIndex(), 0);
    // Row 1 of favourites {2, 3} is record 3, so the master list must move to row 3, not to row 1.
    EXPECT_EQ(Child<QListWidget>("MasterList")->currentRow(), 3);
    EXPECT_EQ(Text("NameEdit"), "Sydney");
}

TEST_F(LocationDialogTest, RemovingTheCurrentFavouriteKeepsTheObserverAlsoAfterOk)
{
    const float latitude = state->Observer.latitude;
    Child<QTabWidget>("PageControl")->setCurrentIndex(1);
    Child<QListWidget>("FavList")->setCurrentRow(1);  // Sydney, current
    dialog->RemoveFavBtnClick();
    EXPECT_EQ(BoxItems(), (QStringList{"Durban"}));
    // The box has no row for a current place that is not a favourite, so nothing is selected
    // there; the location itself stays 3.
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(state->Settings.location, 3);
    EXPECT_EQ(state->Observer.latitude, latitude);
    EXPECT_EQ(panel->text(), "Sydney");
    EXPECT_EQ(Child<QLabel>("CurrentName")->text(), "Sydney");
    // OK neither moves the observer nor puts the place back.
    dialog->OKBtnClick();
    EXPECT_EQ(state->Settings.location, 3);
    EXPECT_EQ(state->Observer.latitude, latitude);
    EXPECT_EQ(ReadLocationFile(root + "Cities.dat")->favourites, (std::vector<int>{0}));
    EXPECT_EQ(panel->text(), "Sydney");
}

// Each bad input is refused with a message naming its field; the file, the lists and the observer
// stay as they were.
TEST_F(LocationDialogTest, OutOfRangeFieldsAreRefusedAndNothingIsWritten)
{
    // One bad input for each row: the fields to type, the message expected and the object name of
    // the field that must get the focus. A minus sign does not get past the latitude limit (-91
    // with N), nor does a fraction (90.5). 236 E is refused when typed, although SplitLongitude
    // can show a stored 236.93.
    const struct {
        const char* name;
        const char* lngDeg;
        const char* we;
        const char* latDeg;
        const char* ns;
        const char* zone;
        const char* message;
        const char* focus;
    } cases[] = {
        {"Far South", "10", "E", "95", "S", "0", "Geographic latitude must lie between 90 S and 90 N!", "LatDeg"},
        {"Far North", "10", "E", "90.5", "N", "0", "Geographic latitude must lie between 90 S and 90 N!", "LatDeg"},
        {"Minus North", "10", "E", "-91", "N", "0", "Geographic latitude must lie between 90 S and 90 N!", "LatDeg"},
        {"Far East", "181", "E", "10", "N", "0", "Geographic longitude must lie between 180 W and 180 E!", "LngDeg"},
        {"East Form", "236", "E", "10", "N", "0", "Geographic longitude must lie between 180 W and 180 E!", "LngDeg"},
        {"Far West", "181", "W", "10", "N", "0", "Geographic longitude must lie between 180 W and 180 E!", "LngDeg"},
        {"Zone High", "10", "E", "10", "N", "30", "Time zone must lie between -12 and +14 hours east of Greenwich!", "TimeZoneEdit"},
        {"Zone Low", "10", "E", "10", "N", "-12.5", "Time zone must lie between -12 and +14 hours east of Greenwich!", "TimeZoneEdit"},
        {"", "10", "E", "10", "N", "0", "Location must have a name!", "NameEdit"},
        {"  ", "10", "E", "10", "N", "0", "Location must have a name!", "NameEdit"},
    };
    dialog->show();
    const auto before = FileBytes();
    const LocationLists lists = state->Locations;
    const ObserverSite observer = state->Observer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + std::string(" / ") + c.message);
        // The recorder keeps what earlier rows produced, and the check below expects exactly one
        // message.
        messages.clear();
        const char* lng[3] = {c.lngDeg, "0", "0"};
        const char* lat[3] = {c.latDeg, "0", "0"};
        Fill(c.name, lng, c.we, lat, c.ns);
        // Set after Fill, which starts a new place and does not write this field itself.
        SetText("TimeZoneEdit", c.zone);
        dialog->SaveBtnClick();
        EXPECT_EQ(messages.texts(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(dialog->focusWidget(), Child<QWidget>(c.focus));
        EXPECT_EQ(FileBytes(), before);
        EXPECT_EQ(state->Locations.MasterNames, lists.MasterNames);
        EXPECT_EQ(state->Locations.FavouriteList, lists.FavouriteList);
        EXPECT_EQ(state->Settings.location, 3);
        EXPECT_EQ(state->Observer.latitude, observer.latitude);
    }
    dialog->hide();
}

// The limits themselves are places.
TEST_F(LocationDialogTest, FieldsAtTheirLimitsAreSaved)
{
    // Both limits are included: 180 and 90 degrees, and time zones 14 and -12. The second place
    // uses the same latitude with N, so both poles are covered.
    const char* lng[3] = {"180", "0", "0"};
    const char* lat[3] = {"90", "0", "0"};
    Fill("Pole Camp", lng, "E", lat, "S");
    SetText("TimeZoneEdit", "14");
    dialog->SaveBtnClick();
    const char* lng2[3] = {"180", "0", "0"};
    Fill("Date Line", lng2, "W", lat, "N");
    SetText("TimeZoneEdit", "-12");
    dialog->SaveBtnClick();
    EXPECT_TRUE(messages.calls.empty());
    const auto file = ReadLocationFile(root + "Cities.dat").value();
    ASSERT_EQ(file.records.size(), 6u);
    EXPECT_EQ(file.records[0].name, "Date Line");
    // 180 W keeps its sign in the file, although SplitLongitude shows -180 and 180 alike. Date
    // Line sorts before Durban, and Pole Camp between Perth and Sydney, which gives the indices 0
    // and 4.
    EXPECT_FLOAT_EQ(file.records[0].longitude, -180.0f);
    EXPECT_FLOAT_EQ(file.records[0].timeZone, -12.0f);
    EXPECT_EQ(file.records[4].name, "Pole Camp");
    EXPECT_FLOAT_EQ(file.records[4].latitude, -90.0f);
    EXPECT_FLOAT_EQ(file.records[4].timeZone, 14.0f);
}

TEST_F(LocationDialogTest, DeleteAsksFirst)
{
    const auto before = FileBytes();
    // Answering no must leave the file untouched even though the handler ran.
    messages.answer = false;
    dialog->DeleteBtnClick();  // Sydney, current
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"\"Sydney\" will be deleted.\nProceed with delete operation?"}));
    EXPECT_EQ(FileBytes(), before);

    messages.answer = true;
    dialog->MasterListClick(0);  // Durban, a favourite, before the current one
    dialog->DeleteBtnClick();
    EXPECT_EQ(Items(Child<QListWidget>("MasterList")), (QStringList{"Equator Town", "Perth", "Sydney"}));
    EXPECT_EQ(BoxItems(), (QStringList{"Sydney"}));
    // Removing record 0 moves Sydney from 3 to 2, and the current location must follow it; the
    // favourites {0, 3} become {2}.
    EXPECT_EQ(state->Settings.location, 2);

    dialog->MasterListClick(2);  // Sydney, current and last
    dialog->DeleteBtnClick();
    // With records Equator Town and Perth left, index 2 is past the end, so the place before it,
    // Perth, becomes current. It also appears in the box, although it was not a favourite before.
    EXPECT_EQ(state->Settings.location, 1);
    EXPECT_EQ(panel->text(), "Perth");
    EXPECT_EQ(BoxItems(), (QStringList{"Perth"}));
}

TEST_F(LocationDialogTest, OkMakesTheSelectionCurrentAndSavesTheSettings)
{
    dialog->MasterListClick(1);
    dialog->OKBtnClick();
    EXPECT_EQ(state->Settings.location, 1);
    // Making a place current by OK also adds it to the favourites, in list order, so that the box
    // has a row to select: row 1 here.
    EXPECT_EQ(BoxItems(), (QStringList{"Durban", "Equator Town", "Sydney"}));
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(panel->text(), "Equator Town");
    // The observer's latitude is in radians while the file has degrees: 0.25 degrees is about
    // 0.004363.
    EXPECT_NEAR(state->Observer.latitude, 0.25f * 3.14159265f / 180.0f, 1e-6);
    EXPECT_EQ(state->Settings.TimeZone, 3.0f);

    // A fresh state that shares only the folder with the first one: what it holds after reading
    // Kestrune.ini must have been written by OK.
    auto next = std::make_unique<AppState>();
    next->Settings.ProgPath = root;
    ReadSettingsFile(*next, root + "Kestrune.ini");
    EXPECT_EQ(next->Settings.location, 1);
    EXPECT_EQ(next->Observer.latitude, state->Observer.latitude);
}

} // namespace
} // namespace kestrune
