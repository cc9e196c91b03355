// Local time by the IANA zones of the tz database: the places of the shipped data folder against
// known local times, the hour that repeats and the hour that is skipped, a change of place through
// the dialogs, a user's place with a zone of its own, and a missing or damaged zones file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTimeZone>

#include <fstream>
#include <memory>
#include <sstream>

#include "state/sky_model.h"
#include "app/main_window.h"
#include "dialogs/location_dialog.h"
#include "dialogs/time_date_dialog.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "settings/locations.h"
#include "state/time_zones.h"
#include "skyview/animation.h"
#include "skyview/render.h"
#include "test_support.h"

namespace kestrune {
namespace {

std::string Text(const TIME& t)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

// An instant of 2026 given as "MM-DD HH:MM" (Universal Time), moved by minutes.
TIME At(int month, int day, int hour, int minute, int plusMinutes = 0)
{
    return CalendarOf(CalendarSeconds(MakeTime(2026, month, day, hour, minute)) + 60LL * plusMinutes);
}

TEST(CalendarSeconds, CountFromTheEpochBothWays)
{
    EXPECT_EQ(CalendarSeconds(MakeTime(1970, 1, 1, 0, 0)), 0);
    EXPECT_EQ(CalendarSeconds(MakeTime(2026, 3, 29, 1, 0)), 1774746000);
    EXPECT_EQ(CalendarSeconds(MakeTime(1969, 12, 31, 23, 59, 59)), -1);
    for (std::int64_t s : {std::int64_t(-86401), std::int64_t(0), std::int64_t(951782400), std::int64_t(4102444799)})
        EXPECT_EQ(CalendarSeconds(CalendarOf(s)), s);
    EXPECT_EQ(Text(CalendarOf(951782400)), "2000-02-29 00:00:00");
}

// The shipped places against local times known from each country's law, mid-season and one hour
// either side of each change of 2026.
TEST(ShippedZones, EveryPlaceShowsItsKnownLocalTime)
{
    struct Change {
        TIME at;          // Universal Time
        int before, after;   // offsets, minutes east
    };
    struct Place {
        const char* name;
        const char* zone;
        int standard;   // minutes east
        std::vector<Change> changes;   // of 2026
    };
    const Change euSpring{At(3, 29, 1, 0), 0, 60}, euAutumn{At(10, 25, 1, 0), 60, 0};
    auto eu = [&](int standard) {
        return std::vector<Change>{{euSpring.at, standard, standard + 60}, {euAutumn.at, standard + 60, standard}};
    };
    const Place places[] = {
        {"London, United Kingdom", "Europe/London", 0, eu(0)},
        {"Paris, France", "Europe/Paris", 60, eu(60)},
        {"Athens, Greece", "Europe/Athens", 120, eu(120)},
        // the first Sundays of April (03:00 daylight time) and October (02:00 standard time)
        {"Sydney, Australia", "Australia/Sydney", 600, {{At(4, 4, 16, 0), 660, 600}, {At(10, 3, 16, 0), 600, 660}}},
        {"Adelaide", "Australia/Adelaide", 570, {{At(4, 4, 16, 30), 630, 570}, {At(10, 3, 16, 30), 570, 630}}},
        // the first Sunday of April and the last of September
        {"Auckland", "Pacific/Auckland", 720, {{At(4, 4, 14, 0), 780, 720}, {At(9, 26, 14, 0), 720, 780}}},
        // the second Sunday of March and the first of November, at midnight and 01:00
        {"Havana", "America/Havana", -300, {{At(3, 8, 5, 0), -300, -240}, {At(11, 1, 5, 0), -240, -300}}},
        // the last Friday of April and the end of the last Thursday of October
        {"Cairo", "Africa/Cairo", 120, {{At(4, 23, 22, 0), 120, 180}, {At(10, 29, 21, 0), 180, 120}}},
        {"Vancouver, Canada", "America/Vancouver", -480, {{At(3, 8, 10, 0), -480, -420}, {At(11, 1, 9, 0), -420, -480}}},
        // no daylight saving any more
        {"Istanbul", "Europe/Istanbul", 180, {}},
        {"Tehran", "Asia/Tehran", 210, {}},
        {"Mexico City", "America/Mexico_City", -360, {}},
        {"São Paulo", "America/Sao_Paulo", -180, {}},
        {"Kathmandu", "Asia/Kathmandu", 345, {}},
    };
    const std::string root = BuildDataRoot();
    const auto file = ReadLocationFile(root + "Cities.dat");
    ASSERT_TRUE(file.has_value());
    auto state = std::make_unique<AppState>();
    state->Settings.ProgPath = root;
    MessageRecorder messages;
    int checked = 0;
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        int index = -1;
        for (std::size_t k = 0; k < file->records.size(); ++k)
            if (file->records[k].name == p.name) index = int(k);
        ASSERT_GE(index, 0);
        ApplyLocation(*state, index);
        ASSERT_TRUE(state->PlaceZone.has_value());
        EXPECT_EQ(state->PlaceZone->id(), p.zone);
        EXPECT_FLOAT_EQ(file->records[std::size_t(index)].timeZone, p.standard / 60.0f);
        EXPECT_EQ(file->records[std::size_t(index)].daylightSaving, !p.changes.empty());
        struct Case {
            TIME ut;
            int offset;
        };
        std::vector<Case> cases;
        const bool southern = !p.changes.empty() && p.changes[0].before > p.changes[0].after;
        const int summer = p.changes.empty() ? p.standard : p.standard + 60;
        cases.push_back({At(1, 15, 12, 0), southern ? summer : p.standard});
        cases.push_back({At(7, 15, 12, 0), southern ? p.standard : summer});
        for (const Change& c : p.changes) {
            cases.push_back({CalendarOf(CalendarSeconds(c.at) - 3600), c.before});
            cases.push_back({CalendarOf(CalendarSeconds(c.at) - 1), c.before});
            cases.push_back({c.at, c.after});
            cases.push_back({CalendarOf(CalendarSeconds(c.at) + 3600), c.after});
        }
        for (const Case& c : cases) {
            ShowUniversalMoment(*state, c.ut);
            const TIME want = CalendarOf(CalendarSeconds(c.ut) + 60LL * c.offset);
            EXPECT_EQ(Text(state->Settings.CurrentTime), Text(want)) << "at " << Text(c.ut) << " UT";
            // the offset in force, the zone field and the flag shown, and the instant back again
            EXPECT_EQ(ShownOffsetSeconds(state->Settings), 60 * c.offset);
            EXPECT_FLOAT_EQ(ShownZoneFields(*state).zone, p.standard / 60.0f);
            EXPECT_EQ(ShownZoneFields(*state).daylight, c.offset != p.standard);
            EXPECT_DOUBLE_EQ(state->Settings.CurrentTime.julianDay, JulianDayOf(c.ut, 0.0f, false));
            EXPECT_EQ(Text(ObserverTimeOf(*state, c.ut)), Text(want));
            ++checked;
        }
    }
    EXPECT_EQ(checked, 2 * 14 + 4 * 2 * 9);
    EXPECT_TRUE(messages.texts().empty());
}

// The zones file holds a place's zone exactly when the tz database loads it: listed names, old
// names it keeps only as links, the framework's own UTC names, and none of made-up names.
TEST(ZoneFile, HoldsTheZonesTheDatabaseLoads)
{
    for (const char* zone : {"America/Vancouver", "Europe/Kiev", "America/Thunder_Bay", "Asia/Calcutta",
                             "US/Pacific", "UTC", "UTC+05:30", "Europe/Londn", "Mars/Olympus_Mons"}) {
        SCOPED_TRACE(zone);
        std::string problem;
        const auto zones = ParseZoneFile(std::string(zone) + "\tPlace\n", problem);
        const bool loads = QTimeZone(QByteArray(zone)).isValid();
        EXPECT_EQ(zones.count("Place"), loads ? 1u : 0u);
        EXPECT_EQ(problem.empty(), loads);
    }
}

TEST(ZoneClock, TheRepeatedHourIsTheEarlierInstantAndTheSkippedHourTheOffsetBefore)
{
    const auto london = ZoneClock::Find("Europe/London");
    ASSERT_TRUE(london.has_value());
    EXPECT_FALSE(ZoneClock::Find("Europe/Londn").has_value());
    // 25 October 2026: 01:00-01:59 shows twice, first in summer time.
    const std::int64_t repeated = CalendarSeconds(MakeTime(2026, 10, 25, 1, 30));
    const auto twice = london->offsetsOf(repeated);
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_EQ(twice[0].utc, 3600);
    EXPECT_EQ(twice[1].utc, 0);
    EXPECT_EQ(Text(CalendarOf(london->instantOf(repeated))), "2026-10-25 00:30:00");
    // 29 March 2026: 01:00-01:59 never shows; 01:30 is read in winter time, the instant shown as 02:30.
    const std::int64_t skipped = CalendarSeconds(MakeTime(2026, 3, 29, 1, 30));
    EXPECT_TRUE(london->offsetsOf(skipped).empty());
    EXPECT_EQ(Text(CalendarOf(london->instantOf(skipped))), "2026-03-29 01:30:00");
    EXPECT_EQ(london->at(london->instantOf(skipped)).utc, 3600);
    // the same in the west: Vancouver's 01:30 of 1 November is 08:30 UT; 02:30 of 8 March, 10:30 UT
    const auto vancouver = ZoneClock::Find("America/Vancouver");
    EXPECT_EQ(Text(CalendarOf(vancouver->instantOf(CalendarSeconds(MakeTime(2026, 11, 1, 1, 30))))), "2026-11-01 08:30:00");
    EXPECT_EQ(Text(CalendarOf(vancouver->instantOf(CalendarSeconds(MakeTime(2026, 3, 8, 2, 30))))), "2026-03-08 10:30:00");
    // Lord Howe's half hour, and Ireland's winter shown as its standard time
    const auto howe = ZoneClock::Find("Australia/Lord_Howe");
    EXPECT_EQ(howe->at(CalendarSeconds(MakeTime(2026, 1, 15, 0, 0))).utc, 11 * 3600);
    EXPECT_EQ(howe->at(CalendarSeconds(MakeTime(2026, 1, 15, 0, 0))).standard, 10 * 3600 + 1800);
    const auto dublin = ZoneClock::Find("Europe/Dublin");
    const ZoneOffset winter = dublin->at(CalendarSeconds(MakeTime(2026, 1, 15, 0, 0)));
    const ZoneOffset summer = dublin->at(CalendarSeconds(MakeTime(2026, 7, 15, 0, 0)));
    EXPECT_EQ(winter, (ZoneOffset{0, 0, false}));
    EXPECT_EQ(summer, (ZoneOffset{3600, 0, true}));
    // far from the first instant asked: the cache moves
    EXPECT_EQ(london->at(CalendarSeconds(MakeTime(2100, 7, 1, 0, 0))).utc, 3600);
    EXPECT_EQ(london->at(CalendarSeconds(MakeTime(1990, 1, 1, 0, 0))).utc, 0);
}

// A data root with three places, two of them with zones.
class ZonePlaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString() + "/";
        s = std::make_unique<AppState>();
        s->Settings.ProgPath = root;
        LocationFile file;
        file.records = {{"London", 51.5f, -0.13f, 10, 0, true},
                        {"Sydney", -33.87f, 151.21f, 58, 10, true},
                        {"Vancouver", 49.25f, -123.1f, 70, -8, true}};
        file.favourites = {0, 1, 2};
        ASSERT_TRUE(WriteLocationFile(root + "Cities.dat", file));
        WriteZones("Europe/London\tLondon\nAustralia/Sydney\tSydney\nAmerica/Vancouver\tVancouver\n");
    }
    void WriteZones(const std::string& lines) { ASSERT_TRUE(AtomicReplace(root + "CityZones.dat", "# zones\n" + lines)); }
    double Now() const { return JulianDayOf(ReadUniversalClock(), 0.0f, false); }

    QTemporaryDir dir;
    std::string root;
    MessageRecorder messages;
    std::unique_ptr<AppState> s;
};

TEST_F(ZonePlaces, TheClockAndTheDateDialogReadTheRepeatedAndTheSkippedHour)
{
    ApplyLocation(*s, 0);
    // typed in the date dialog, the repeated 01:30 is the first one, in summer time
    TMainF window(*s);
    SetSkyImageSize(*s, 200, 100);
    window.SetAnimationControlsFromSettings(*s);
    TTimeDate dialog(*s, &window);
    dialog.FormActivate();
    auto type = [&](const char* date, const char* time) {
        dialog.findChild<QLineEdit*>("DatePicker")->setText(date);
        dialog.findChild<QLineEdit*>("TimePicker")->setText(time);
        dialog.DatePickerChange();
        dialog.ApplyButClick();
    };
    type("25/10/2026", "01:30:00");
    EXPECT_TRUE(s->Settings.DaylightSaving);
    EXPECT_FALSE(s->DaylightOverridden);
    EXPECT_DOUBLE_EQ(s->Settings.CurrentTime.julianDay, JulianDayOf(MakeTime(2026, 10, 25, 0, 30), 0.0f, false));
    // the skipped 01:30 is read in winter time and shows as 02:30 summer time
    type("29/03/2026", "01:30:00");
    EXPECT_EQ(Text(s->Settings.CurrentTime), "2026-03-29 02:30:00");
    EXPECT_TRUE(s->Settings.DaylightSaving);
    EXPECT_DOUBLE_EQ(s->Settings.CurrentTime.julianDay, JulianDayOf(MakeTime(2026, 3, 29, 1, 30), 0.0f, false));

    // The running clock passes through the repeated hour twice: 00:30 UT shows 01:30 summer
    // time, an hour later 01:30 winter time, and a refresh keeps the second.
    ShowUniversalMoment(*s, MakeTime(2026, 10, 25, 0, 30));
    s->ReferenceClock = s->Settings.CurrentTime;
    s->Clock.previous = MakeTime(2026, 10, 25, 0, 30);
    s->Clock.seeded = true;
    s->Settings.ClockRate = 1.0f;
    EXPECT_EQ(Text(s->Settings.CurrentTime), "2026-10-25 01:30:00");
    StepClock(*s, MakeTime(2026, 10, 25, 1, 30), {});
    EXPECT_EQ(Text(s->Settings.CurrentTime), "2026-10-25 01:30:00");
    EXPECT_FALSE(s->Settings.DaylightSaving);
    RefreshCurrentTime(*s);
    EXPECT_FALSE(s->Settings.DaylightSaving);
    EXPECT_NEAR(s->Settings.CurrentTime.julianDay, JulianDayOf(MakeTime(2026, 10, 25, 1, 30), 0.0f, false), 1e-9);
    EXPECT_TRUE(messages.texts().empty());
}

// The fault as a new user met it: "Set to system time", Close; then Location > Sydney > Use as
// Current > OK. Sydney must show now in its own time, not Vancouver's clock reading.
TEST_F(ZonePlaces, AChangeOfPlaceThroughTheDialogsKeepsNow)
{
    TMainF window(*s);
    SetSkyImageSize(*s, 200, 100);
    window.SetAnimationControlsFromSettings(*s);
    auto* location = new TLocation(*s, &window);
    auto* date = new TTimeDate(*s, &window);
    s->Settings.location = 2;
    location->FormCreate();
    ApplyLocation(*s, 2);   // Vancouver
    SetTimeFromClockStep(*s);

    QTimer::singleShot(0, date, [date] {
        date->SetToSystemBtnClick();
        date->findChild<QPushButton*>("CloseBut")->click();
    });
    window.DateTimeSetClick();
    window.ClockRanAway();   // whether or not the time-skip box still says "now"
    QTimer::singleShot(0, location, [location] {
        location->MasterListClick(1);   // Sydney
        location->UseAsCurrentBtnClick();
        location->OKBtnClick();
    });
    window.LocationSetClick();

    EXPECT_EQ(s->Settings.location, 1);
    ASSERT_TRUE(s->PlaceZone.has_value());
    EXPECT_EQ(s->PlaceZone->id(), "Australia/Sydney");
    EXPECT_NEAR(s->Settings.CurrentTime.julianDay, Now(), 3.0 / 86400);
    const TIME sydneyNow = ObserverNow(*s);
    EXPECT_NEAR(JulianDayOf(s->Settings.CurrentTime, s->Settings.TimeZone, s->Settings.DaylightSaving),
                JulianDayOf(sydneyNow, s->Settings.TimeZone, s->Settings.DaylightSaving), 3.0 / 86400);
    EXPECT_EQ(window.StatusText(4).toStdString(), TimeReadoutText(s->Settings.CurrentTime));

    // A moment typed and held: the change of place keeps it, shown in the new local time.
    QTimer::singleShot(0, date, [date] {
        date->findChild<QLineEdit*>("DatePicker")->setText("20/12/2026");
        date->findChild<QLineEdit*>("TimePicker")->setText("16:00:00");
        date->ApplyButClick();
        date->findChild<QPushButton*>("CloseBut")->click();
    });
    window.DateTimeSetClick();   // 16:00 in Sydney's summer is 05:00 UT
    const double held = JulianDayOf(MakeTime(2026, 12, 20, 5, 0), 0.0f, false);
    EXPECT_DOUBLE_EQ(s->Settings.CurrentTime.julianDay, held);
    auto* box = window.findChild<QComboBox*>("LocationBox");
    emit box->activated(2);   // Vancouver: 21:00 the evening before
    EXPECT_DOUBLE_EQ(s->Settings.CurrentTime.julianDay, held);
    EXPECT_EQ(Text(s->Settings.CurrentTime), "2026-12-19 21:00:00");
    EXPECT_FALSE(s->Settings.DaylightSaving);
    emit box->activated(0);   // London: 05:00
    EXPECT_EQ(Text(s->Settings.CurrentTime), "2026-12-20 05:00:00");
    EXPECT_DOUBLE_EQ(s->Settings.CurrentTime.julianDay, held);
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(ZonePlaces, AUsersPlaceKeepsTheZoneChosenForItThroughSaveAndReload)
{
    QWidget main;
    auto* dialog = new TLocation(*s, &main);
    s->Settings.location = 0;
    dialog->FormCreate();
    dialog->FormActivate();
    auto* zone = dialog->findChild<QComboBox*>("ZoneBox");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->currentText(), "Europe/London");
    EXPECT_FALSE(dialog->findChild<QLineEdit*>("TimeZoneEdit")->isEnabled());
    // The list is searchable by any part of a name.
    zone->completer()->setCompletionPrefix("halif");
    ASSERT_GE(zone->completer()->completionCount(), 1);
    EXPECT_EQ(zone->completer()->currentCompletion(), "America/Halifax");
    EXPECT_GE(zone->findText("Fixed offset"), 0);
    EXPECT_GE(zone->findText("Asia/Kathmandu"), 0);

    dialog->NewLocBtnClick();
    EXPECT_EQ(zone->currentText(), "Fixed offset");
    EXPECT_TRUE(dialog->findChild<QLineEdit*>("TimeZoneEdit")->isEnabled());
    dialog->findChild<QLineEdit*>("NameEdit")->setText("My Dome");
    dialog->findChild<QLineEdit*>("LatDeg")->setText("44");
    dialog->findChild<QLineEdit*>("LngDeg")->setText("63");
    dialog->findChild<QPushButton*>("WEButton")->click();   // west
    zone->setEditText("America/Halifax");
    EXPECT_EQ(dialog->findChild<QLineEdit*>("TimeZoneEdit")->text(), "-4.0");
    dialog->SaveBtnClick();
    EXPECT_TRUE(messages.texts().empty()) << messages.texts().front();
    EXPECT_EQ(MasterName(*s, 1), "My Dome");
    std::ifstream in(root + "CityZones.dat");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("America/Halifax\tMy Dome\n"), std::string::npos);
    const auto file = ReadLocationFile(root + "Cities.dat");
    EXPECT_EQ(file->records[1].timeZone, -4.0f);   // the zone's own, for a program without the zones file
    EXPECT_TRUE(file->records[1].daylightSaving);

    // Read again from the files, as the next run of the program does.
    auto again = std::make_unique<AppState>();
    again->Settings.ProgPath = root;
    again->Settings.location = 1;
    QWidget main2;
    auto* reopened = new TLocation(*again, &main2);
    reopened->FormCreate();
    reopened->FormActivate();
    EXPECT_EQ(reopened->findChild<QComboBox*>("ZoneBox")->currentText(), "America/Halifax");
    ApplyLocation(*again, 1);
    ASSERT_TRUE(again->PlaceZone.has_value());
    EXPECT_EQ(again->PlaceZone->id(), "America/Halifax");
    ShowUniversalMoment(*again, MakeTime(2026, 7, 1, 12, 0));
    EXPECT_EQ(Text(again->Settings.CurrentTime), "2026-07-01 09:00:00");

    // A zone that the tz database does not hold is refused; "Fixed offset" takes the zone away.
    reopened->findChild<QComboBox*>("ZoneBox")->setEditText("America/Halifox");
    reopened->SaveBtnClick();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"\"America/Halifox\" is not a time zone of the tz database!"});
    messages.clear();
    reopened->findChild<QComboBox*>("ZoneBox")->setEditText("Fixed offset");
    reopened->SaveBtnClick();
    ApplyLocation(*again, 1);
    EXPECT_FALSE(again->PlaceZone.has_value());
    // and its line is gone from the zones file
    std::string problem;
    std::ifstream in2(root + "CityZones.dat");
    std::stringstream text2;
    text2 << in2.rdbuf();
    EXPECT_EQ(ParseZoneFile(text2.str(), problem).count("My Dome"), 0u);
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(ZonePlaces, AMissingOrDamagedZonesFileIsNamedOnceAndThePlacesKeepTheirFixedZones)
{
    ASSERT_TRUE(DeleteFile(root + "CityZones.dat"));
    s->Settings.CurrentTime = MakeTime(2026, 1, 15, 12, 0);
    ApplyLocation(*s, 1);
    ApplyLocation(*s, 0);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Could not open file " + root + "CityZones.dat"});
    EXPECT_FALSE(s->PlaceZone.has_value());
    EXPECT_EQ(s->Settings.TimeZone, 0.0f);   // London's record: 0 and its flag, as typed
    EXPECT_TRUE(s->Settings.DaylightSaving);

    messages.clear();
    auto fresh = std::make_unique<AppState>();
    fresh->Settings.ProgPath = root;
    WriteZones("Europe/Londn\tLondon\nno tab here\nAustralia/Sydney\tSydney\n");
    ApplyLocation(*fresh, 0);
    ApplyLocation(*fresh, 1);
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0], "File " + root + "CityZones.dat is damaged: 1 line is not a zone, a tab and a name "
                                   "(the first is line 3); 1 zone is not in the tz database (the first is Europe/Londn (line 2))");
    ASSERT_TRUE(fresh->PlaceZone.has_value());   // Sydney's line is whole
    EXPECT_EQ(fresh->PlaceZone->id(), "Australia/Sydney");
    ApplyLocation(*fresh, 0);
    EXPECT_FALSE(fresh->PlaceZone.has_value());
    EXPECT_EQ(messages.texts().size(), 1u);
}

} // namespace
} // namespace kestrune
