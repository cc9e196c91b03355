// The date and time dialog, and the clock it sets: "now" as the observer's clock, fractional
// zones, and daylight saving by the IANA zones of the shipped places.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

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

// Checks the clock from the bottom up: conversion between universal and local time, the zone rules
// of the shipped places, and then the main window and date dialog that set and show the moment.
// CurrentTime holds a moment twice, as the observer's local date fields and as a julianDay in
// universal time. When the fields, TimeZone or DaylightSaving are set directly, julianDay is stale
// until RefreshCurrentTime or Apply computes it again. The helper here compares the local fields
// alone, because a conversion result need not carry a julianDay.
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
    // Between them the cases cross midnight, a month's end and a year's end. Newfoundland: 01:15
    // minus 3 h 30 min plus the summer hour is 22:45 on the day before, the last of June.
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
    // The text is copied because setenv may invalidate the pointer from getenv; afterwards the
    // pointer just tells whether TZ was set at all.
    const std::string saved = old ? old : "";
    setenv("TZ", "America/Vancouver", 1);
    tzset();
    const TIME observer = ReadSystemClock(10.0f, false);
    const TIME ut = ReadUniversalClock();
    // Restored before the checks, so the tests that follow run in the zone they started with. A TZ
    // that was not set is removed again, since an empty one has a meaning of its own.
    if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
    EXPECT_NEAR(JulianDayOf(observer, 10.0f, false), JulianDayOf(ut, 0.0f, false), 2.0 / 86400);
    // Reading the clock gives the date fields alone; julianDay stays 0 until it is computed.
    EXPECT_EQ(observer.julianDay, 0.0);

    // Start-up takes the same clock: a place at +10 h sees its own night, not Vancouver's.
    AppState s;
    s.Settings.TimeZone = 10.0f;
    s.Settings.DaylightSaving = false;
    SetTimeFromClockStep(s);
    EXPECT_NEAR(s.Settings.CurrentTime.julianDay, JulianDayOf(ReadUniversalClock(), 0.0f, false), 2.0 / 86400);
}

// London and Sydney have a zone in CityZones.dat, matched by name. My Observatory has London's
// coordinates and flag but no zone line, so the two behave differently because of the zone file
// alone.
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
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before a test reads it.
        std::ofstream(root + "CityZones.dat") << "# zones\nEurope/London\tLondon, United Kingdom\n"
                                                 "Australia/Sydney\tSydney, Australia\n";
    }
    QTemporaryDir dir;
    std::string root;
    MessageRecorder messages;
    std::unique_ptr<AppState> s;
};

TEST_F(ShippedPlaces, AShippedPlaceFollowsItsZoneAndTheUsersPlaceKeepsItsFlag)
{
    // 12:00 UT in December, kept through every change of place.
    s->Settings.TimeZone = 0.0f;
    s->Settings.DaylightSaving = false;
    s->Settings.CurrentTime = MakeTime(2026, 12, 15, 12, 0);
    // London's record has its daylight flag set, yet the flag comes out false: with a zone, the
    // date decides and the record's flag does not.
    ApplyLocation(*s, 0);
    ASSERT_TRUE(s->PlaceZone.has_value());
    EXPECT_EQ(s->PlaceZone->id(), "Europe/London");
    EXPECT_FALSE(s->Settings.DaylightSaving);   // London in December: Greenwich time
    RefreshCurrentTime(*s);
    EXPECT_DOUBLE_EQ(s->Settings.CurrentTime.julianDay, JulianDayOf(MakeTime(2026, 12, 15, 12, 0), 0.0f, false));
    s->Settings.CurrentTime = MakeTime(2026, 7, 1, 12, 0);
    // The new moment is a bare local time. This works out the flag for July first and then the
    // day: 12:00 less the summer hour is 11:00 UT.
    RefreshCurrentTime(*s);
    EXPECT_TRUE(s->Settings.DaylightSaving);
    EXPECT_DOUBLE_EQ(s->Settings.CurrentTime.julianDay, JulianDayOf(MakeTime(2026, 7, 1, 11, 0), 0.0f, false));

    ApplyLocation(*s, 1);   // the user's own place: its flag all year, as typed
    EXPECT_FALSE(s->PlaceZone.has_value());
    EXPECT_TRUE(s->Settings.DaylightSaving);
    ExpectMoment(s->Settings.CurrentTime, MakeTime(2026, 7, 1, 12, 0));   // 11:00 UT at 0 + 1 h

    // The same noon in December, but without a zone the flag stays on, so this is 11:00 UT, the
    // instant carried to Sydney next.
    s->Settings.CurrentTime = MakeTime(2026, 12, 15, 12, 0);
    RefreshCurrentTime(*s);
    EXPECT_TRUE(s->Settings.DaylightSaving);
    ApplyLocation(*s, 2);   // Sydney: summer in December; 11:00 UT is 22:00 there
    EXPECT_TRUE(s->Settings.DaylightSaving);
    EXPECT_EQ(ShownZoneFields(*s).zone, 10.0f);
    ExpectMoment(s->Settings.CurrentTime, MakeTime(2026, 12, 15, 22, 0));
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(ShippedPlaces, TheClockFollowsTheSpringChangeWithoutLosingTheInstant)
{
    ApplyLocation(*s, 0);
    // The argument is universal time. London's clocks go forward at 01:00 UT on this date, so this
    // is the last second of winter time.
    SetTimeFromClockStep(*s, MakeTime(2026, 3, 29, 0, 59, 59));
    ASSERT_FALSE(s->Settings.DaylightSaving);
    const double before = s->Settings.CurrentTime.julianDay;
    s->Settings.ClockRate = 1.0f;
    StepClock(*s, MakeTime(2026, 3, 29, 1, 0, 1), {});   // two seconds of real time
    // The local reading jumps from 00:59:59 to 02:00:01 though two seconds have passed.
    ExpectMoment(s->Settings.CurrentTime, MakeTime(2026, 3, 29, 2, 0, 1));
    EXPECT_TRUE(s->Settings.DaylightSaving);
    // An hour wrongly added to the instant would show here as about 0.042 of a day, far above the
    // tolerance.
    EXPECT_NEAR(s->Settings.CurrentTime.julianDay - before, 2.0 / 86400, 1e-6);
}

TEST_F(ShippedPlaces, AChangeOfPlaceKeepsTheMomentAndShowsItInTheNewLocalTime)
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
    // setCurrentIndex does not emit activated, the signal of a user's choice, so it is emitted by
    // hand.
    emit box->activated(2);   // Sydney
    EXPECT_NEAR(s->Settings.CurrentTime.julianDay, now, 2.0 / 86400);
    EXPECT_EQ(window.StatusText(4).toStdString(), TimeReadoutText(s->Settings.CurrentTime));
    ExpectMoment(s->Settings.CurrentTime, ObserverNow(*s));

    // Once the clock ran away, the moment shown stays too, in London's time.
    window.ClockRanAway();
    const double shown = s->Settings.CurrentTime.julianDay;
    emit box->activated(0);   // London
    EXPECT_DOUBLE_EQ(s->Settings.CurrentTime.julianDay, shown);
    TIME ut = s->Settings.CurrentTime;
    LocalToUniversal(ut, s->Settings.TimeZone, s->Settings.DaylightSaving);
    EXPECT_NEAR(JulianDayOf(ut, 0.0f, false), shown, 1e-9);
    ExpectMoment(s->Settings.CurrentTime, ObserverTimeOf(*s, ut));

    // "Local time (now)" after the date dialog overrode the zone: now, by the zone again.
    s->DaylightOverridden = true;
    s->Settings.DaylightSaving = !s->Settings.DaylightSaving;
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
        // One test calls SetUp again for each case. The old dialog must then go first: the window
        // would delete its child, and the pointer here would delete it a second time.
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
        // The star starts out precessed to the shown date, so a later change of ra tells that
        // Apply precessed it again.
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

TEST_F(TimeDateDialog, TheNearestValidTextOfEachField)
{
    struct Case {
        const char* text;
        bool finished;
        const char* want;
    };
    // Each part is held to its own range without carrying: month 13 becomes 12 of the same year.
    // The day is held to the length of its month, 29 in February 2008 but 28 in 2007. A text not
    // finished is left alone, so typing is not disturbed.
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
}

// Typed as a user types them: a time and a date that do not exist stay as typed, also after
// leaving the field; Apply names the field and what it would change, and changes nothing
// until the user agrees.
TEST_F(TimeDateDialog, ABadDateOrTimeIsChangedOnlyWhenTheUserAgrees)
{
    dialog->show();
    const TIME before = s->Settings.CurrentTime;
    // Home puts the cursor at the front, and typed digits replace those there and step over the
    // separators: 2599 turns 20:08:54 into 25:99:54. Tab then leaves the field, which must not
    // mend it.
    auto typeInto = [&](const char* name, const char* digits) {
        QLineEdit* e = Edit(name);
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Home);
        QTest::keyClicks(e, digits);
        QTest::keyClick(e, Qt::Key_Tab);
    };
    typeInto("TimePicker", "2599");
    typeInto("DatePicker", "3102");
    EXPECT_EQ(Edit("TimePicker")->displayText(), "25:99:54");
    EXPECT_EQ(Edit("DatePicker")->displayText(), "31/02/2006");

    auto* apply = dialog->findChild<QPushButton*>("ApplyBut");
    messages.answer = false;
    QTest::mouseClick(apply, Qt::LeftButton);
    // One question, though the date is wrong too: a refused time ends Apply before it asks about
    // the date.
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_TRUE(messages.calls[0].question);
    EXPECT_EQ(messages.calls[0].text, "Time (hh:mm:ss): 25:99:54 is not a valid time: the hour 25 becomes 23, "
                                      "the minute 99 becomes 59.\nApply the time 23:59:54?");
    EXPECT_EQ(Edit("TimePicker")->displayText(), "25:99:54");
    EXPECT_EQ(s->Settings.CurrentTime, before);

    // Agreed to the time, declined the date: the time field is mended, nothing applied.
    messages.clear();
    int asked = 0;
    // Agrees to the first question and declines the rest. While it lives it receives the messages
    // in place of the fixture's recorder. The counter is outside, by pointer, because a local
    // class cannot use the local variables of its function, and the test sets it back later.
    struct Answers : MessageRecorder {
        int* asked;
        explicit Answers(int* a) : MessageRecorder(true), asked(a) {}
        bool AskOkCancel(const std::string& text) override
        {
            MessageRecorder::AskOkCancel(text);
            return ++*asked == 1;
        }
    } answers(&asked);
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_EQ(answers.texts().size(), 2u);
    EXPECT_EQ(answers.texts()[1], "Date (dd/mm/yyyy): 31/02/2006 is not a valid date: the day 31 becomes 28.\n"
                                  "Apply the date 28/02/2006?");
    EXPECT_EQ(Edit("TimePicker")->displayText(), "23:59:54");
    EXPECT_EQ(Edit("DatePicker")->displayText(), "31/02/2006");
    // The agreed time stands in its field but not in the settings: nothing is stored until both
    // fields have passed.
    EXPECT_EQ(s->Settings.CurrentTime, before);

    // Agreed with Enter in the date field: applied as shown.
    asked = 0;
    Edit("DatePicker")->setFocus();
    QTest::keyClick(Edit("DatePicker"), Qt::Key_Return);
    EXPECT_EQ(Edit("DatePicker")->displayText(), "28/02/2006");
    EXPECT_EQ(s->Settings.CurrentTime.day, 28);
    EXPECT_EQ(s->Settings.CurrentTime.month, 2);
    EXPECT_EQ(s->Settings.CurrentTime.hour, 23);
    EXPECT_EQ(s->Settings.CurrentTime.minute, 59);
    EXPECT_TRUE(dialog->isVisible());

    QStringList labels;
    for (const QLabel* l : dialog->findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains("Date (dd/mm/yyyy):"));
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

    // The first change was under four hours and this one is a year, on either side of the limit
    // below which the stars are left as they are.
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
        {"DatePicker", "13/12/    ", "Date (dd/mm/yyyy): '' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        // A fresh dialog for each case. SetUp gives the same moment each time, so before stays
        // comparable; the recorder is not rebuilt and has to be cleared.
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
    // Changes the settings at once, without Apply, but leaves the stars where they are until
    // Apply.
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
    // Applying a date ends the following of now, and index -1 leaves the box empty so that it does
    // not claim otherwise.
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
    // Back at real time, a choice stays true as the clock runs, so a step leaves the box alone.
    window->ClockStepClick(1.0f);
    skip->setCurrentIndex(3);
    emit skip->activated(3);
    window->UpdateClick();
    EXPECT_EQ(skip->currentText(), "4 hours from now");
}

TEST_F(TimeDateDialog, TheCheckBoxFollowsThePlacesZoneUntilTheUserTicksIt)
{
    s->PlaceZone = ZoneClock::Find("America/Vancouver");
    ASSERT_TRUE(s->PlaceZone.has_value());
    // The zone has no daylight saving in December, so this turns off the flag set by the fixture.
    RefreshCurrentTime(*s);
    dialog->FormActivate();
    EXPECT_EQ(Edit("TimeZone")->text(), "-8");
    Type("DatePicker", "01/07/2006");
    dialog->DatePickerChange();
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("DaylightSavings")->isChecked());
    Type("DatePicker", "01/01/2006");
    dialog->DatePickerChange();
    auto* box = dialog->findChild<QCheckBox*>("DaylightSavings");
    EXPECT_FALSE(box->isChecked());
    dialog->ApplyButClick();
    EXPECT_FALSE(s->DaylightOverridden);
    EXPECT_FALSE(s->Settings.DaylightSaving);
    // ticked by hand: it overrides the zone for the moment shown
    box->click();
    ASSERT_TRUE(box->isChecked());
    dialog->ApplyButClick();
    EXPECT_TRUE(s->Settings.DaylightSaving);
    EXPECT_TRUE(s->DaylightOverridden);
    // January would give false by the zone; the override keeps a refresh from turning the flag
    // back.
    RefreshCurrentTime(*s);
    EXPECT_TRUE(s->Settings.DaylightSaving);
}

} // namespace
} // namespace kestrune
