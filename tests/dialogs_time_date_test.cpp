// The date and time dialog, and the clock it sets: "now" as the observer's clock, fractional
// zones, and daylight saving by date for the shipped places.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>

#include "state/sky_model.h"
#include "app/main_window.h"
#include "dialogs/location_dialog.h"
#include "dialogs/time_date_dialog.h"
#include "platform/messages.h"
#include "settings/locations.h"
#include "skyview/animation.h"
#include "skyview/render.h"
#include "test_support.h"

namespace kestrune {
namespace {

// kstars's rules as the data builder writes them.
const DaylightRule kEU{{3, 0, 0, 60}, {10, 0, 0, 60}};    // last Sundays of March and October
const DaylightRule kUS{{3, 2, 0, 120}, {11, 1, 0, 120}};  // second Sunday of March, first of November
const DaylightRule kAU{{10, 1, 0, 120}, {4, 1, 0, 120}};  // first Sundays of October and April

void ExpectMoment(const TIME& t, const TIME& want)
{
    EXPECT_EQ(t.year, want.year);
    EXPECT_EQ(t.month, want.month);
    EXPECT_EQ(t.day, want.day);
    EXPECT_EQ(t.hour, want.hour);
    EXPECT_EQ(t.minute, want.minute);
    EXPECT_EQ(t.second, want.second);
}

TEST(ObserverClock, UniversalTimeBecomesTheLocalTimeAtThePlace)
{
    struct Case {
        TIME ut;
        float zone;
        bool dst;
        TIME local;
    };
    const Case cases[] = {
        {MakeTime(2026, 12, 20, 14, 0, 5), 10.0f, false, MakeTime(2026, 12, 21, 0, 0, 5)},   // Sydney zone
        {MakeTime(2026, 12, 31, 20, 45), 5.5f, false, MakeTime(2027, 1, 1, 2, 15)},          // India
        {MakeTime(2026, 6, 1, 6, 0), 5.75f, false, MakeTime(2026, 6, 1, 11, 45)},            // Nepal
        {MakeTime(2026, 7, 1, 1, 15), -3.5f, true, MakeTime(2026, 6, 30, 22, 45)},          // Newfoundland, summer
        {MakeTime(2026, 3, 1, 3, 0), -8.0f, false, MakeTime(2026, 2, 28, 19, 0)},
    };
    for (const Case& c : cases) {
        const TIME local = UniversalToLocal(c.ut, c.zone, c.dst);
        ExpectMoment(local, c.local);
        // and back again
        EXPECT_DOUBLE_EQ(JulianDayOf(local, c.zone, c.dst), JulianDayOf(c.ut, 0.0f, false));
    }
}

TEST(ObserverClock, NowDoesNotDependOnTheComputersTimeZone)
{
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "America/Vancouver", 1);
    tzset();
    const TIME observer = ReadSystemClock(10.0f, false);
    const TIME ut = ReadUniversalClock();
    if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
    EXPECT_NEAR(JulianDayOf(observer, 10.0f, false), JulianDayOf(ut, 0.0f, false), 2.0 / 86400);
    EXPECT_EQ(observer.julianDay, 0.0);

    // Start-up takes the same clock: a place at +10 h sees its own night, not Vancouver's.
    AppState s;
    s.Settings.TimeZone = 10.0f;
    s.Settings.DaylightSaving = false;
    SetTimeFromClockStep(s);
    EXPECT_NEAR(s.Settings.CurrentTime.julianDay, JulianDayOf(ReadUniversalClock(), 0.0f, false), 2.0 / 86400);
}

TEST(DaylightByDate, RulesApplyOnlyWhileInEffect)
{
    struct Case {
        const DaylightRule* rule;
        TIME civil;
        bool on;
    };
    const Case cases[] = {
        {&kEU, MakeTime(2026, 12, 15, 12, 0), false},   // London in December
        {&kEU, MakeTime(2026, 7, 1, 12, 0), true},
        {&kEU, MakeTime(2026, 3, 29, 0, 59), false},    // 29 March 2026 is the last Sunday
        {&kEU, MakeTime(2026, 3, 29, 2, 0), true},
        {&kEU, MakeTime(2026, 10, 25, 0, 59), true},
        {&kEU, MakeTime(2026, 10, 25, 1, 0), false},
        {&kUS, MakeTime(2026, 3, 8, 1, 59), false},     // second Sunday of March 2026
        {&kUS, MakeTime(2026, 3, 8, 3, 0), true},
        {&kUS, MakeTime(2026, 11, 1, 1, 59), true},     // the earlier 01:59 of the repeated hour
        {&kUS, MakeTime(2026, 11, 1, 2, 0), false},
        {&kAU, MakeTime(2027, 1, 15, 12, 0), true},     // southern summer across the new year
        {&kAU, MakeTime(2026, 7, 15, 12, 0), false},
        {&kAU, MakeTime(2026, 10, 4, 3, 0), true},      // first Sunday of October 2026
    };
    for (const Case& c : cases)
        EXPECT_EQ(DaylightInEffect(*c.rule, c.civil), c.on)
            << c.civil.day << "/" << c.civil.month << "/" << c.civil.year << " " << c.civil.hour << ":" << c.civil.minute;

    // For a clock reading the instant decides: on the change day in Vancouver 08:30 UT is
    // 01:30 daylight time, 09:30 UT the repeated 01:30, standard time.
    bool on = false;
    ExpectMoment(UniversalToLocal(MakeTime(2026, 11, 1, 8, 30), -8.0f, true, &kUS, &on), MakeTime(2026, 11, 1, 1, 30));
    EXPECT_TRUE(on);
    ExpectMoment(UniversalToLocal(MakeTime(2026, 11, 1, 9, 30), -8.0f, true, &kUS, &on), MakeTime(2026, 11, 1, 1, 30));
    EXPECT_FALSE(on);
}

class ShippedPlaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString() + "/";
        s = std::make_unique<AppState>();
        s->Settings.ProgPath = root;
        LocationFile file;
        file.records = {{"London, United Kingdom", 51.5f, -0.1f, 10, 0, true},
                        {"My Observatory", 51.5f, -0.1f, 10, 0, true},
                        {"Sydney, Australia", -33.9f, 151.2f, 10, 10, true}};
        file.favourites = {0, 1, 2};
        ASSERT_TRUE(WriteLocationFile(root + "Cities.dat", file));
        std::ofstream(root + "CityDST.dat") << "# rules\nrule AU 10 1 0 120 4 1 0 120\nrule EU 3 0 0 60 10 0 0 60\n"
                                               "city EU 0 London, United Kingdom\ncity AU 10 Sydney, Australia\n";
    }
    QTemporaryDir dir;
    std::string root;
    MessageRecorder messages;
    std::unique_ptr<AppState> s;
};

TEST_F(ShippedPlaces, AShippedPlaceKeepsDaylightSavingByDateAndTheUsersPlaceAsTyped)
{
    s->Settings.CurrentTime = MakeTime(2026, 12, 15, 12, 0);
    ApplyLocation(*s, 0);
    ASSERT_TRUE(s->LocationDaylight.has_value());
    EXPECT_FALSE(s->Settings.DaylightSaving);   // London in December: Greenwich time
    RefreshCurrentTime(*s);
    EXPECT_DOUBLE_EQ(s->Settings.CurrentTime.julianDay, JulianDayOf(MakeTime(2026, 12, 15, 12, 0), 0.0f, false));
    s->Settings.CurrentTime = MakeTime(2026, 7, 1, 12, 0);
    RefreshCurrentTime(*s);
    EXPECT_TRUE(s->Settings.DaylightSaving);

    ApplyLocation(*s, 1);   // the user's own place: its flag all year, as typed
    EXPECT_FALSE(s->LocationDaylight.has_value());
    s->Settings.CurrentTime = MakeTime(2026, 12, 15, 12, 0);
    RefreshCurrentTime(*s);
    EXPECT_TRUE(s->Settings.DaylightSaving);

    ApplyLocation(*s, 2);   // Sydney: summer in December
    EXPECT_TRUE(s->Settings.DaylightSaving);
    // the rule goes only with the zone it was made for
    EXPECT_FALSE(FindDaylightRule("rule EU 3 0 0 60 10 0 0 60\ncity EU 0 London, United Kingdom\n",
                                  "London, United Kingdom", 1.0f));
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(ShippedPlaces, TheClockFollowsTheSpringChangeWithoutLosingTheInstant)
{
    s->Settings.CurrentTime = MakeTime(2026, 3, 29, 0, 59, 59);
    ApplyLocation(*s, 0);
    ASSERT_FALSE(s->Settings.DaylightSaving);
    SetTimeFromClockStep(*s, s->Settings.CurrentTime);
    const double before = s->Settings.CurrentTime.julianDay;
    s->Settings.ClockRate = 1.0f;
    StepClock(*s, MakeTime(2026, 3, 29, 1, 0, 1), {});   // two seconds of real time
    ExpectMoment(s->Settings.CurrentTime, MakeTime(2026, 3, 29, 2, 0, 1));
    EXPECT_TRUE(s->Settings.DaylightSaving);
    EXPECT_NEAR(s->Settings.CurrentTime.julianDay - before, 2.0 / 86400, 1e-6);
}

TEST_F(ShippedPlaces, ChoosingAPlaceWhileNowIsShownShowsNowThere)
{
    TMainF window(*s);
    SetSkyImageSize(*s, 200, 100);
    window.SetAnimationControlsFromSettings(*s);
    s->Settings.location = 0;
    TLocation location(*s, &window);
    location.FormCreate();
    ApplyLocation(*s, 0);
    SetTimeFromClockStep(*s);
    auto* box = window.findChild<QComboBox*>("LocationBox");
    ASSERT_EQ(box->count(), 3);
    const double now = JulianDayOf(ReadUniversalClock(), 0.0f, false);
    emit box->activated(2);   // Sydney
    EXPECT_NEAR(s->Settings.CurrentTime.julianDay, now, 2.0 / 86400);
    EXPECT_EQ(window.StatusText(4).toStdString(), TimeReadoutText(s->Settings.CurrentTime));

    // Once the clock ran away, the local time shown stays and takes the new zone.
    window.ClockRanAway();
    const TIME shown = s->Settings.CurrentTime;
    emit box->activated(0);   // London, ten hours behind
    ExpectMoment(s->Settings.CurrentTime, shown);
    EXPECT_DOUBLE_EQ(s->Settings.CurrentTime.julianDay,
                     JulianDayOf(shown, 0.0f, s->Settings.DaylightSaving));

    // "Local time (now)" after the date dialog overrode the rule: now, by the rule again.
    s->DaylightOverridden = true;
    s->Settings.DaylightSaving = !DaylightInEffect(kEU, ReadSystemClock(0.0f, false, &kEU));
    auto* skip = window.findChild<QComboBox*>("TimeSkip");
    skip->setCurrentIndex(0);
    emit skip->activated(0);
    EXPECT_FALSE(s->DaylightOverridden);
    EXPECT_NEAR(s->Settings.CurrentTime.julianDay, JulianDayOf(ReadUniversalClock(), 0.0f, false), 2.0 / 86400);
}

class TimeDateDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.reset();   // a child of the window
        window.reset();
        s = std::make_unique<AppState>();
        s->Settings.ProgPath = "/nonexistent/";
        window = std::make_unique<TMainF>(*s);
        SetSkyImageSize(*s, 200, 100);
        window->SetAnimationControlsFromSettings(*s);
        dialog = std::make_unique<TTimeDate>(*s, window.get());
        s->Settings.TimeZone = -8.0f;
        s->Settings.DaylightSaving = true;
        s->Settings.CurrentTime = MakeTime(2006, 12, 13, 20, 8, 54);
        RefreshCurrentTime(*s);
        // One star held at the date shown.
        auto& st = s->Stars.Loaded;
        st.ra = {1.0f};
        st.dec = {0.5f};
        st.count = 1;
        PrecessCatalogue(*s, kStarSet, s->Settings.CurrentTime.julianDay, 0.0);
        dialog->FormActivate();
    }
    QLineEdit* Edit(const char* name) { return dialog->findChild<QLineEdit*>(name); }
    void Type(const char* name, const QString& text) { Edit(name)->setText(text); }

    MessageRecorder messages;
    std::unique_ptr<AppState> s;
    std::unique_ptr<TMainF> window;
    std::unique_ptr<TTimeDate> dialog;
};

TEST_F(TimeDateDialog, FieldsClampWhileTyping)
{
    struct Case {
        const char* text;
        bool finished;
        const char* want;
    };
    const Case dates[] = {
        {"31/02/2008", true, "29/02/2008"}, {"31/02/2007", true, "28/02/2007"},
        {"15/13/2006", true, "15/12/2006"}, {"15/00/2006", true, "15/01/2006"},
        {"00/05/2006", true, "01/05/2006"}, {"31/04/2006", true, "30/04/2006"},
        {"3 /02/2008", false, "3 /02/2008"},   // a day half typed stays as typed
        {"3 /02/2008", true, "03/02/2008"},
    };
    for (const Case& c : dates) EXPECT_EQ(ClampDateText(c.text, c.finished), c.want) << c.text;
    const Case times[] = {
        {"25:61:61", true, "23:59:59"}, {"23:60:00", true, "23:59:00"},
        {"2 :  :  ", false, "2 :  :  "}, {"2 :  :  ", true, "02:00:00"},
    };
    for (const Case& c : times) EXPECT_EQ(ClampTimeText(c.text, c.finished), c.want) << c.text;

    Type("DatePicker", "31/02/2008");
    dialog->DatePickerChange();
    EXPECT_EQ(Edit("DatePicker")->displayText(), "29/02/2008");
    Type("TimePicker", "25:61:61");
    dialog->TimePickerChange();
    EXPECT_EQ(Edit("TimePicker")->displayText(), "23:59:59");
}

TEST_F(TimeDateDialog, ActivationShowsTheMomentAndAFractionalZone)
{
    EXPECT_EQ(Edit("TimePicker")->displayText(), "20:08:54");
    EXPECT_EQ(Edit("DatePicker")->displayText(), "13/12/2006");
    EXPECT_EQ(Edit("TimeZone")->text(), "-8");
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("DaylightSavings")->isChecked());
    s->Settings.TimeZone = 5.75f;
    dialog->FormActivate();
    EXPECT_EQ(Edit("TimeZone")->text(), "5.75");
}

TEST_F(TimeDateDialog, ApplyComputesTheJulianDayAndPrecessesOnlyPastAHundredDays)
{
    // 20:08:54 local at -8 with daylight saving is 03:08 UT on 14 December.
    EXPECT_NE(TimeReadoutText(s->Settings.CurrentTime).find("JD: 2454083.63"), std::string::npos);
    const float ra = s->Stars.Loaded.ra[0];

    Type("TimePicker", "23:30:00");
    const long redraws = s->FullRedraws;
    dialog->ApplyButClick();
    EXPECT_EQ(s->Settings.CurrentTime.hour, 23);
    EXPECT_DOUBLE_EQ(s->Settings.CurrentTime.julianDay,
                     JulianDayOf(MakeTime(2006, 12, 13, 23, 30, 0), -8.0f, true));
    EXPECT_EQ(window->StatusText(4).toStdString(), TimeReadoutText(s->Settings.CurrentTime));
    EXPECT_EQ(s->Stars.Loaded.ra[0], ra);   // the time alone: nothing re-precessed
    EXPECT_EQ(s->FullRedraws, redraws + 1);

    Type("DatePicker", "13/12/2007");
    dialog->ApplyButClick();
    EXPECT_NE(s->Stars.Loaded.ra[0], ra);    // a year: re-precessed
    EXPECT_DOUBLE_EQ(s->Frames.PrecessionTarget, s->Settings.CurrentTime.julianDay);

    // the half-hour zone
    Type("TimeZone", "5.5");
    dialog->ApplyButClick();
    EXPECT_EQ(s->Settings.TimeZone, 5.5f);
    EXPECT_DOUBLE_EQ(s->Settings.CurrentTime.julianDay,
                     JulianDayOf(MakeTime(2007, 12, 13, 17, 0, 0), 0.0f, false));
}

TEST_F(TimeDateDialog, ANonNumberNamesItsFieldAndChangesNothing)
{
    const TIME before = s->Settings.CurrentTime;
    struct Case {
        const char* field;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"TimeZone", "abc", "Time zones east of Greenwich: 'abc' is not a valid floating point value"},
        {"DatePicker", "13/12/    ", "Date (dd/mm/yy): '' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SetUp();
        messages.clear();
        Type("TimePicker", "01:02:03");
        Type(c.field, c.text);
        dialog->findChild<QPushButton*>("ApplyBut")->click();
        EXPECT_EQ(messages.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(s->Settings.CurrentTime, before);
        EXPECT_EQ(s->Settings.TimeZone, -8.0f);
    }
}

TEST_F(TimeDateDialog, SetToSystemTimeComputesTheJulianDaySoApplyPrecessesFromTheRealDate)
{
    dialog->SetToSystemBtnClick();
    const TIME& t = s->Settings.CurrentTime;
    EXPECT_NE(t.julianDay, 0.0);
    EXPECT_DOUBLE_EQ(t.julianDay, JulianDayOf(t, -8.0f, true));
    EXPECT_NEAR(t.julianDay, JulianDayOf(ReadUniversalClock(), 0.0f, false), 2.0 / 86400);

    // The star is held at 2006; Apply precesses it from there, not from its catalogue epoch or 0.
    AppState expected = *s;
    PrecessCatalogue(expected, kStarSet, t.julianDay, JulianDayOf(MakeTime(2006, 12, 13, 20, 8, 54), -8.0f, true));
    dialog->ApplyButClick();
    EXPECT_NEAR(s->Stars.Loaded.ra[0], expected.Stars.Loaded.ra[0], 1e-5f);
    EXPECT_NEAR(s->Stars.Loaded.dec[0], expected.Stars.Loaded.dec[0], 1e-5f);
}

TEST_F(TimeDateDialog, TheTimeSkipBoxLetsGoOfNowOnceTheClockRunsAway)
{
    auto* skip = window->findChild<QComboBox*>("TimeSkip");
    ASSERT_EQ(skip->currentText(), "Local time (now)");
    dialog->ApplyButClick();
    EXPECT_EQ(skip->currentIndex(), -1);
    EXPECT_EQ(skip->currentText(), "");
    // chosen again, it reads now; a clock step faster than real time lets go of it again
    skip->setCurrentIndex(0);
    emit skip->activated(0);
    EXPECT_EQ(skip->currentText(), "Local time (now)");
    window->ClockStepClick(3600.0f);
    window->UpdateClick();
    EXPECT_EQ(skip->currentIndex(), -1);
    window->ClockStepClick(1.0f);
    skip->setCurrentIndex(3);
    emit skip->activated(3);
    window->UpdateClick();
    EXPECT_EQ(skip->currentText(), "4 hours from now");
}

TEST_F(TimeDateDialog, TheCheckBoxFollowsThePlacesRuleUntilTheUserTicksIt)
{
    s->LocationDaylight = kUS;
    dialog->FormActivate();
    Type("DatePicker", "01/07/2006");
    dialog->DatePickerChange();
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("DaylightSavings")->isChecked());
    Type("DatePicker", "01/01/2006");
    dialog->DatePickerChange();
    auto* box = dialog->findChild<QCheckBox*>("DaylightSavings");
    EXPECT_FALSE(box->isChecked());
    dialog->ApplyButClick();
    EXPECT_FALSE(s->DaylightOverridden);
    // ticked by hand: it overrides the rule for the moment shown
    box->click();
    ASSERT_TRUE(box->isChecked());
    dialog->ApplyButClick();
    EXPECT_TRUE(s->Settings.DaylightSaving);
    EXPECT_TRUE(s->DaylightOverridden);
    RefreshCurrentTime(*s);
    EXPECT_TRUE(s->Settings.DaylightSaving);
}

} // namespace
} // namespace kestrune
