// The object information window: the star page on the real data and on a small record file,
// the body page, the page dispatch, the clock tick and "Center View On".
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <memory>

#include "state/sky_model.h"
#include "app/app_windows.h"
#include "app/main_window.h"
#include "astro/riseset.h"
#include "catalogues/star_file.h"
#include "objectinfo/forms/deepsky_page.h"
#include "objectinfo/forms/find_page.h"
#include "objectinfo/forms/object_info_form.h"
#include "objectinfo/forms/planet_page.h"
#include "objectinfo/forms/star_page.h"
#include "objectinfo/object_info.h"
#include "platform/binary_io.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "skyview/grid_layer.h"
#include "skyview_fixtures.h"
#include "test_support.h"

using namespace kestrune;

namespace {

const std::string kRoot = BuildDataRoot();

std::string Text(const QLabel* l) { return l->text().toStdString(); }

// Started on the real data folder on a January evening in the settings' location.
class RealDataWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!FileExists(kRoot + "Catalogs/SAO/SAO_FULL.DAT") || !FileExists(kRoot + "OElem.dat"))
            GTEST_SKIP() << "no data folder in " << kRoot;
        s = std::make_unique<AppState>();
        ASSERT_TRUE(StartUpOnRealData(*s, 800, 600, MakeTime(2026, 1, 15, 21, 0)));
        s->Settings.HorizonMask = false;
    }

    void Show(int category, int number)
    {
        s->CurrentObject.category = category;
        s->CurrentObject.numberOf(category) = number;
    }

    std::unique_ptr<AppState> s;
    MessageRecorder messages;
};

} // namespace

TEST_F(RealDataWindow, StarPageOfBetelgeuse)
{
    TObjectInfo w(*s);
    Show(StarCategory, 113271);
    w.FormActivate();
    const TStarPage* p = w.StarPage();
    EXPECT_EQ(w.PageControl()->currentWidget(), p);
    EXPECT_EQ(Text(p->stNum), "SAO catalogue number: 113271");
    EXPECT_EQ(Text(p->Pre), "Names: 58");
    EXPECT_EQ(Text(p->Greek), "α");
    EXPECT_EQ(Text(p->Suf), " Orionis, Betelgeuse");
    EXPECT_EQ(s->CurrentObject.name, "58 Alpha Orionis, Betelgeuse");
    EXPECT_NEAR(s->CurrentObject.magnitude, 0.5, 0.2);
    EXPECT_EQ(Text(p->stVmag), "Visual magnitude:             " + FormatFloat("#0.00", s->CurrentObject.magnitude));
    EXPECT_EQ(Text(p->stType).substr(0, 16), "Spectral type: M");

    // Rise and set of the star where the sky view draws it, at the current moment.
    float ra = 0.0f, dec = 0.0f;
    PositionOfDate(*s, s->Settings.CurrentTime.julianDay, ra, dec);
    EXPECT_NEAR(ra, 88.8 * kPi / 180, 0.01);
    EXPECT_NEAR(dec, 7.41 * kPi / 180, 0.01);
    const TIME& t = s->Settings.CurrentTime;
    EXPECT_EQ(Text(p->stRiseTime), "Rising time: " + RiseTimeText(ra, dec, s->LocalSiderealTime, t, s->Observer, kStarRiseSetAltitude));
    EXPECT_EQ(Text(p->stSetTime), "Setting time: " + SetTimeText(ra, dec, s->LocalSiderealTime, t, s->Observer, kStarRiseSetAltitude));
    EXPECT_EQ(Text(p->stRiseTime).size(), std::string("Rising time: 00:00:00").size());
    EXPECT_TRUE(messages.calls.empty());
}

TEST(StarDesignation, NamesFromTheDesignationFields)
{
    struct Case {
        const char* designation;
        const char* name;
        const char* greek;
        const char* suf;
        const char* plain;
        const char* nameText;
    } cases[] = {
        {" 58Alp Ori", "Betelgeuse", "α", " Orionis, Betelgeuse", "58 α Orionis, Betelgeuse",
         "58 Alpha Orionis, Betelgeuse"},
        // The component stands once, at the start of the tail; in the search text it is the
        // letter's superscript.
        {"  8Bet1Cyg", "Albireo", "β", " 1 Cygni, Albireo", "8 β¹ Cygni, Albireo", "8 Beta 1 Cygni, Albireo"},
        // Flamsteed number only: no letter; without a name no comma follows.
        {" 61    Cyg", "", "", " Cygni", "61 Cygni", "61  Cygni"},
        // A name without a designation stands alone.
        {"          ", "Becklin's Star", "", "Becklin's Star", "Becklin's Star", " Becklin's Star"},
        // Taurus is "Trs" in the table; "Tau" in the constellation columns is not found.
        {" 87Alp Tau", "Aldebaran", "α", ", Aldebaran", "87 α, Aldebaran", "87 Alpha, Aldebaran"},
        {" 87Alp Trs", "Aldebaran", "α", " Tauri, Aldebaran", "87 α Tauri, Aldebaran", "87 Alpha Tauri, Aldebaran"},
        {"   Mu  Boo", "", "μ", " Boötis", " μ Boötis", " Mu Boötis"},
    };
    for (const Case& c : cases) {
        const StarDesignationTexts t = FormatStarDesignation(c.designation, c.name);
        EXPECT_EQ(t.Greek, c.greek) << c.designation;
        EXPECT_EQ(t.Suf, c.suf) << c.designation;
        EXPECT_EQ(t.plain, c.plain) << c.designation;
        EXPECT_EQ(t.name, c.nameText) << c.designation;
    }
}

// Three records of SAO_FULL.DAT and one name record, in a folder of their own.
class StarFileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = dir.Root();
        s = std::make_unique<AppState>();
        s->Settings.ProgPath = root;
        dir.MakeFolder("Catalogs/SAO");
        BinaryWriter full;
        for (int n = 1; n <= 3; ++n) {
            FullStarRecord r;
            r.number = n;
            r.ra = 0.1f * float(n);
            r.dec = 0.2f;
            r.pmRA = 0.000012f;
            r.pmDec = 0.000012f;
            r.magnitude = 123;
            r.spectral = "K0";
            WriteFullStarRecord(full, r);
        }
        AtomicReplace(root + "Catalogs/SAO/SAO_FULL.DAT", full.str());
        BinaryWriter names;
        WriteNameRecord(names, NameRecord{2, MakeStarDesignation(58, "Alp", ' ', "Ori"), "Betelgeuse"});
        AtomicReplace(root + "Catalogs/SAO/NAME_CROSSREF.DAT", names.str());
    }

    testfix::DataDir dir;
    std::string root;
    std::unique_ptr<AppState> s;
    MessageRecorder messages;
};

TEST_F(StarFileFixture, RecordFieldsAndTheirFormats)
{
    StarPageTexts t = ReadStarPage(*s, 2);
    ASSERT_TRUE(t.read);
    EXPECT_EQ(t.stNum, "SAO catalogue number: 2");
    EXPECT_EQ(t.Pre, "Names: 58");
    EXPECT_EQ(t.stRApm, "Right ascension proper motion: 0.0000\"/y");
    EXPECT_EQ(t.stDECpm, "Declination proper motion:        0.000012\"/y");
    EXPECT_EQ(t.stType, "Spectral type: K0");
    EXPECT_FLOAT_EQ(s->CurrentObject.ra, 0.2f);
    EXPECT_FLOAT_EQ(s->CurrentObject.magnitude, 1.23f);
    s->CurrentObject.category = StarCategory;
    EXPECT_EQ(ComputeTimedFields(*s, s->Settings.CurrentTime).VMag, "Visual magnitude:             1.23");

    // A star the name file does not know: no name labels and no name text.
    t = ReadStarPage(*s, 3);
    EXPECT_TRUE(t.read);
    EXPECT_EQ(t.Pre + t.Greek + t.Suf, "");
    EXPECT_EQ(s->CurrentObject.name, "");
    EXPECT_TRUE(messages.calls.empty());
}

TEST_F(StarFileFixture, NumbersOutsideTheFileGiveEmptyFields)
{
    s->CurrentObject.ra = 1.5f;
    for (int n : {4, 0, -1, 1000000000}) {
        const StarPageTexts t = ReadStarPage(*s, n);
        EXPECT_FALSE(t.read) << n;
        EXPECT_EQ(t.stNum + t.Pre + t.stRApm + t.stType, "") << n;
    }
    EXPECT_FLOAT_EQ(s->CurrentObject.ra, 1.5f);
    EXPECT_TRUE(messages.calls.empty());

    // On the page the timed fields stay empty too, also after a tick.
    TObjectInfo w(*s);
    s->CurrentObject.category = StarCategory;
    w.StarPage()->ShowStarRecord(4);
    w.RefreshTimedFields(s->Settings.CurrentTime);
    EXPECT_EQ(Text(w.StarPage()->stRA) + Text(w.StarPage()->stElevation), "");
}

TEST_F(StarFileFixture, MissingFilesAreReported)
{
    DeleteFile(root + "Catalogs/SAO/NAME_CROSSREF.DAT");
    StarPageTexts t = ReadStarPage(*s, 2);
    EXPECT_EQ(t.stNum, "SAO catalogue number: 2");
    EXPECT_FALSE(t.read);
    DeleteFile(root + "Catalogs/SAO/SAO_FULL.DAT");
    t = ReadStarPage(*s, 2);
    EXPECT_EQ(t.stNum, "");
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{
                                    "Could not open file " + root + "Catalogs/SAO/NAME_CROSSREF.DAT",
                                    "Could not open file " + root + "Catalogs/SAO/SAO_FULL.DAT"}));
}

TEST_F(StarFileFixture, MissingMoonPictureStopsTheActivation)
{
    TObjectInfo w(*s);
    s->CurrentObject.category = StarCategory;
    s->CurrentObject.numberOf(StarCategory) = 2;
    w.FormActivate();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Could not open file " + root + "Planets/Bitmaps/Moon.bmp"});
    EXPECT_EQ(Text(w.StarPage()->stNum), "");
}

TEST_F(RealDataWindow, BodyPageForSunMoonPlanetSatelliteAndEmptySlot)
{
    struct Case {
        int body;
        const char* name;
        const char* mag;          // prefix of the magnitude text
        const char* distanceUnit;
    } cases[] = {
        {Sun, "Sun", "Visual magnitude: -26.75", " AU"},
        {Moon, "Moon", "Visual magnitude: -", " km"},
        {Jupiter, "Jupiter", "Visual magnitude: -", " AU"},
        {JupiterSatellites, "Io", "Visual magnitude: 13.80", " AU"},
    };
    TObjectInfo w(*s);
    const TPlanetPage* p = w.PlanetPage();
    for (const Case& c : cases) {
        Show(PlanetCategory, c.body);
        w.FormActivate();
        EXPECT_EQ(w.PageControl()->currentWidget(), p);
        EXPECT_EQ(Text(p->plName), c.name);
        EXPECT_EQ(s->CurrentObject.name, c.name);
        EXPECT_EQ(Text(p->plMag).rfind(c.mag, 0), 0u) << Text(p->plMag);
        const std::string d = Text(p->plDistance);
        EXPECT_EQ(d.substr(d.size() - 3), c.distanceUnit) << c.name;
        EXPECT_EQ(Text(p->plRA).rfind("Right ascenssion: ", 0), 0u);
        // The stored position is the body's place of date.
        const BodyState& b = s->Elements.states[std::size_t(c.body)];
        EXPECT_FLOAT_EQ(s->CurrentObject.ra, float(b.longitude)) << c.name;
        // The set is followed as the body moves: near the fixed place's for the slow bodies,
        // and the window's states are left at the current moment.
        const TIME& t = s->Settings.CurrentTime;
        const std::string set = Text(p->plSetTime);
        ASSERT_EQ(set.size(), std::string("Setting time: 00:00:00").size()) << set;
        if (c.body == Sun || c.body == Jupiter) {
            const std::string fixed = SetTimeText(float(b.longitude), float(b.latitude), s->LocalSiderealTime, t, s->Observer,
                                                  c.body == Sun ? kSunsetAltitude : kStarRiseSetAltitude);
            auto minutes = [](const std::string& x) { return std::stoi(x.substr(0, 2)) * 60 + std::stoi(x.substr(3, 2)); };
            EXPECT_NEAR(minutes(set.substr(14)), minutes(fixed), 4) << c.name;
        }
    }
    EXPECT_EQ(Text(p->plIllumination).rfind("Illuminated fraction: ", 0), 0u);
    Show(PlanetCategory, Sun);
    w.FormActivate();
    EXPECT_EQ(Text(p->plIllumination), "Illuminated fraction: 100%");
    // An index that holds no body shows nothing.
    Show(PlanetCategory, 150);
    w.FormActivate();
    EXPECT_EQ(Text(p->plName) + Text(p->plRA) + Text(p->plMag), "");
}

TEST_F(RealDataWindow, SunriseAndSunsetAsTheAlmanacsGiveThem)
{
    // Local civil times of the upper limb on the horizon with the standard refraction, as the
    // almanacs print them (here to the second from astronomy-engine's SearchRiseSet; Vancouver's
    // 08:05 and 16:16 on the shortest day are every almanac's).
    struct Day { const char* place; double lat, lon; float zone; int y, m, d; const char* rise; const char* set; };
    const Day days[] = {
        {"Vancouver", 49.2827, -123.1207, -8, 2025, 12, 21, "08:05:19", "16:16:20"},
        {"London", 51.5074, -0.1278, 1, 2026, 6, 21, "04:43:08", "21:21:30"},
        {"Sydney", -33.8688, 151.2093, 11, 2026, 1, 15, "05:59:28", "20:08:59"},
        {"Singapore", 1.3521, 103.8198, 8, 2026, 3, 20, "07:09:00", "19:15:29"},
        {"New York", 40.7128, -74.0060, -4, 2026, 9, 22, "06:43:38", "18:53:02"},
    };
    auto seconds = [](const std::string& t) {
        return std::stoi(t.substr(0, 2)) * 3600 + std::stoi(t.substr(3, 2)) * 60 + std::stoi(t.substr(6, 2));
    };
    for (const Day& d : days) {
        s->Observer.latitude = float(d.lat * kPi / 180);
        s->Observer.longitude = float(NormalizeAngle(d.lon * kPi / 180));
        s->Observer.elevation = 0.0f;
        UpdateObserverTrig(s->Observer);
        SetShownTime(*s, MakeTime(d.y, d.m, d.d, 12, 0), d.zone, false);
        Show(PlanetCategory, Sun);
        const TimedFieldTexts t = ComputeTimedFields(*s, s->Settings.CurrentTime);
        ASSERT_EQ(t.RiseTime.rfind("Rising time: ", 0), 0u) << t.RiseTime;
        EXPECT_NEAR(seconds(t.RiseTime.substr(13)), seconds(d.rise), 60) << d.place << " " << t.RiseTime;
        EXPECT_NEAR(seconds(t.SetTime.substr(14)), seconds(d.set), 60) << d.place << " " << t.SetTime;
    }
}

TEST_F(RealDataWindow, DeepSkyCategoriesSelectTheirPageAndButtons)
{
    TObjectInfo w(*s);
    TDeepSkyPage* d = w.DeepSky();
    struct Case {
        int category;
        bool rngc, ic, messier;
        const char* xcat;
    } cases[] = {
        {RngcCategory, true, false, false, ""},
        {IcCategory, false, true, false, ""},
        {MessierCategory, true, false, true, ""},       // M1's record names RNGC 1952
        {LyndCategory, false, false, false, "Lynd Info"},
        {BarnardCategory, false, false, false, "Barnard Info"},
        {ArpCategory, true, false, false, "Arp Info"},  // Arp 1 is RNGC 2857
        {Rc3Category, false, false, false, "RC3 Info"},
    };
    for (const Case& c : cases) {
        d->Desc->setPlainText("left from before");
        Show(c.category, 1);
        w.FormActivate();
        EXPECT_EQ(w.PageControl()->currentWidget(), d);
        EXPECT_EQ(d->ShowAsRNGC->isEnabled(), c.rngc) << c.category;
        EXPECT_EQ(d->ShowAsIC->isEnabled(), c.ic) << c.category;
        EXPECT_EQ(d->ShowAsMes->isEnabled(), c.messier) << c.category;
        EXPECT_EQ(d->XCatBtn->text().toStdString(), c.xcat);
        EXPECT_EQ(d->XCatBtn->isEnabled(), *c.xcat != 0);
        // A button with nowhere to go is not shown at all.
        EXPECT_EQ(d->XCatBtn->isVisibleTo(d), *c.xcat != 0) << c.category;
        // The box holds the new record's description, nothing of the one before.
        EXPECT_FALSE(d->Desc->toPlainText().contains("left from before"));
    }
    // "RNGC Info" switches the category; the other catalogue's button, still shown, returns to
    // where it began.
    Show(ArpCategory, 1);
    w.show();
    QTest::mouseClick(d->ShowAsRNGC, Qt::LeftButton);
    EXPECT_EQ(s->CurrentObject.category, RngcCategory);
    EXPECT_TRUE(d->XCatBtn->isVisibleTo(d));
    QTest::mouseClick(d->XCatBtn, Qt::LeftButton);
    EXPECT_EQ(s->CurrentObject.category, ArpCategory);
    w.hide();

    // The timed fields of a deep-sky object; a magnitude of -100 is not available.
    s->CurrentObject.ra = 1.0f;
    s->CurrentObject.dec = 0.3f;
    s->CurrentObject.magnitude = -100.0f;
    w.RefreshTimedFields(s->Settings.CurrentTime);
    EXPECT_EQ(Text(d->dsVMag), "Visual magnitude: n.a.");
    // The place of date beside the catalogue's J2000 place.
    float ra = 0.0f, dec = 0.0f;
    PositionOfDate(*s, s->Settings.CurrentTime.julianDay, ra, dec);
    EXPECT_GT(std::fabs(ra - 1.0f), 1e-4f);
    EXPECT_EQ(Text(d->dsRA), "Right ascension: " + RightAscensionText(NormalizeAngle(ra)));
    EXPECT_EQ(Text(d->dsRA2000), "Right ascension J2000: " + RightAscensionText(1.0f));
    EXPECT_EQ(Text(d->dsDec2000).rfind("Declination J2000: ", 0), 0u);
    EXPECT_EQ(Text(d->dsGalRA).rfind("Galactic long.: ", 0), 0u);
    s->CurrentObject.magnitude = 8.25f;
    w.RefreshTimedFields(s->Settings.CurrentTime);
    EXPECT_EQ(Text(d->dsVMag), "Visual magnitude: 8.3");
}

TEST_F(RealDataWindow, TimedFieldsFollowTheClockTickWhileVisible)
{
    AppWindows win = CreateAppWindows(*s);
    TObjectInfo* w = win.ObjectInfo;
    ASSERT_GT(s->Settings.RedrawInterval, 0);
    // The clock last read an hour ago, running at the real rate.
    s->Settings.ClockRate = 1.0f;
    s->Clock.seeded = true;
    s->Clock.previous = ReadUniversalClock();
    LocalToUniversal(s->Clock.previous, 1.0f, false);
    Show(StarCategory, 113271);
    w->show();
    const std::string elevation = Text(w->StarPage()->stElevation);
    const double jd = w->TimedJD();
    ASSERT_FALSE(elevation.empty());
    win.MainF->RedrawTimerTimer();
    EXPECT_NE(Text(w->StarPage()->stElevation), elevation);
    EXPECT_GT(w->TimedJD(), jd);
    EXPECT_EQ(w->TimedJD(), s->Settings.CurrentTime.julianDay);

    // Hidden, the window is left alone.
    w->hide();
    const std::string hidden = Text(w->StarPage()->stElevation);
    win.MainF->RedrawTimerTimer();
    EXPECT_EQ(Text(w->StarPage()->stElevation), hidden);
    delete win.MainF;
}

TEST_F(RealDataWindow, CenterPutsTheObjectAtTheImageCentre)
{
    std::vector<std::string> status;
    TObjectInfo w(*s);
    w.Status = [&status](int panel, const std::string& text) {
        status.push_back(std::to_string(panel) + text);
    };
    for (auto [category, number] : {std::pair{StarCategory, 113271}, std::pair{PlanetCategory, int(Jupiter)}}) {
        Show(category, number);
        w.FormActivate();
        status.clear();
        w.CenterBut()->click();
        float ra = 0.0f, dec = 0.0f;
        if (category == PlanetCategory) {
            // Where the redraw just drew it.
            ra = float(s->Elements.states[Jupiter].longitude);
            dec = float(s->Elements.states[Jupiter].latitude);
        } else {
            PositionOfDate(*s, s->Settings.CurrentTime.julianDay, ra, dec);
        }
        int x = 0, y = 0;
        ASSERT_TRUE(SkyProjector(*s)(dec, ra, x, y, true));
        EXPECT_NEAR(x, s->View.cx, 1) << number;
        EXPECT_NEAR(y, s->View.cy, 1) << number;
        ASSERT_EQ(status.size(), 2u);
        EXPECT_EQ(status[0][0], '1');
        EXPECT_EQ(status[1][0], '2');
    }
}

TEST_F(RealDataWindow, PickWithNothingNearOpensTheSearchPageSayingSo)
{
    TObjectInfo w(*s);
    QWidget* page = nullptr;
    std::string note;
    auto pick = [&](int x, int y) {
        page = nullptr;
        note.clear();
        QTimer::singleShot(0, &w, [&] {
            page = w.PageControl()->currentWidget();
            note = w.FindPage()->SearchIndicator->text().toStdString();
            w.reject();
        });
        w.PickObject(x, y);
    };
    // Everything shown, zoomed in as far as the program goes: 20 pixels are 4 arc minutes, and
    // the view's centre has nothing that near.
    s->Settings.R0 = 40.0f * 800;
    s->DragActive = true;
    pick(400, 300);
    EXPECT_EQ(s->CurrentObject.category, FindRequest);
    EXPECT_EQ(page, reinterpret_cast<QWidget*>(w.FindPage()));
    EXPECT_EQ(note, "No object here");
    EXPECT_FALSE(s->DragActive);
    // Nothing shown at all: the same.
    s->Settings.R0 = 600.0f;
    s->Settings.ShowStars = s->Settings.ShowPlanets = s->Settings.ShowDeepSky = false;
    pick(400, 300);
    EXPECT_EQ(page, reinterpret_cast<QWidget*>(w.FindPage()));
    EXPECT_EQ(note, "No object here");
    // "Find an object" opens the same page without the note.
    QTimer::singleShot(0, &w, [&] {
        note = w.FindPage()->SearchIndicator->text().toStdString();
        w.reject();
    });
    w.OpenModal();
    EXPECT_EQ(note, "");
}
