// Telescope control: the mount model on its own (frames, states, the bounds on what a server
// sends, the slew checks, the settings lines), the reticle on the sky, and the client against a
// real indiserver with the telescope simulator on a free port of 127.0.0.1.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <memory>

#include "indi_server.h"
#include "test_support.h"
#include "app/app_windows.h"
#include "app/main_window.h"
#include "astro/frames.h"
#include "dialogs/telescope_dialog.h"
#include "objectinfo/forms/object_info_form.h"
#include "objectinfo/object_info.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "settings/settings_file.h"
#include "skyview/grid_layer.h"
#include "skyview/render.h"
#include "skyview/telescope_layer.h"
#include "state/app_state.h"
#include "state/sky_model.h"
#include "telescope/mount_model.h"
#include "telescope/telescope_control.h"

using namespace kestrune;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kArcmin = kPi / (180.0 * 60.0);

double Separation(double ra1, double dec1, double ra2, double dec2)
{
    const double c = std::sin(dec1) * std::sin(dec2) + std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2);
    return std::acos(std::fmax(-1.0, std::fmin(1.0, c)));
}

float Rad(double deg) { return float(deg * kPi / 180.0); }
float HoursRad(double h, double m, double sec) { return float((h + m / 60 + sec / 3600) * kPi / 12); }
float DegRad(double d, double m, double sec) { return Rad((d < 0 ? -1 : 1) * (std::fabs(d) + m / 60 + sec / 3600)); }

// Runs the event loop until done() or the time runs out; true when done. The simulator moves
// the mount in real time, so a loaded machine (the sanitizer build on two cores) gets four
// times the time asked for; no test waits for something not to happen.
template <class F>
bool WaitFor(F done, int ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(4 * ms);
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// ---- The mount model ----

TEST(MountModel, FramesRoundTripThroughThePrecessionOfTheSkyView)
{
    PrecessionCache cache;
    const double jd = 2461056.0;   // 2026 January
    const float ra = HoursRad(5, 35, 17.3), dec = DegRad(-5, 23, 28);
    // Of date: the place as it stands, in hours and degrees.
    const MountCoords eod = ToMountFrame(ra, dec, jd, MountFrame::OfDate, cache);
    EXPECT_NEAR(eod.raHours, ra * 12 / kPi, 1e-6);
    EXPECT_NEAR(eod.decDeg, dec * 180 / kPi, 1e-5);
    // J2000: the place carried back with the one precession the catalogues use.
    const MountCoords j2000 = ToMountFrame(ra, dec, jd, MountFrame::J2000, cache);
    float pr = ra, pd = dec;
    PrecessionCache other;
    PrecessPosition(pr, pd, kJ2000Epoch, jd, other);
    EXPECT_NEAR(j2000.raHours, NormalizeAngle(pr) * 12 / kPi, 1e-6);
    EXPECT_NEAR(j2000.decDeg, pd * 180 / kPi, 1e-5);
    EXPECT_GT(std::fabs(j2000.raHours - eod.raHours) * 15 * 60, 10.0);   // 26 years: well over 10'
    float back_ra = 0, back_dec = 0;
    ASSERT_TRUE(FromMountFrame(j2000, jd, MountFrame::J2000, cache, back_ra, back_dec));
    EXPECT_LT(Separation(back_ra, back_dec, ra, dec), 0.01 * kArcmin);
    // Right ascension just below 2 pi stays below 24 hours.
    EXPECT_LT(ToMountFrame(kTwoPiF - 1e-7f, 0, jd, MountFrame::OfDate, cache).raHours, 24.0);
}

TEST(MountModel, ReportedNumbersOutsideTheSkyAreRefused)
{
    PrecessionCache cache;
    float ra = 1, dec = 1;
    const MountCoords bad[] = {{NAN, 0}, {0, INFINITY}, {-0.5, 0}, {24.5, 0}, {1, 90.5}, {1, -91}, {1e300, 0}};
    for (const MountCoords& c : bad)
        EXPECT_FALSE(FromMountFrame(c, 2461056.0, MountFrame::OfDate, cache, ra, dec)) << c.raHours << " " << c.decDeg;
    EXPECT_TRUE(FromMountFrame({24.0, 90.0}, 2461056.0, MountFrame::OfDate, cache, ra, dec));
    EXPECT_FLOAT_EQ(ra, 0.0f);
}

TEST(MountModel, StateInWords)
{
    using L = MountLight;
    struct Case {
        MountStatus status;
        const char* text;
    };
    MountStatus parked;
    parked.hasPark = parked.parked = true;
    parked.park = L::Ok;
    MountStatus parking = parked;
    parking.park = L::Busy;
    MountStatus unparking = parking;
    unparking.parked = false;
    MountStatus tracking;
    tracking.coords = L::Ok;
    tracking.hasTrack = tracking.tracking = true;
    MountStatus stopped = tracking;
    stopped.tracking = false;
    MountStatus slewing = tracking;
    slewing.coords = L::Busy;
    MountStatus refused = tracking;
    refused.coords = L::Alert;
    MountStatus noTrackProperty;
    noTrackProperty.coords = L::Ok;
    MountStatus noTrackAborted = noTrackProperty;
    noTrackAborted.aborted = true;
    const Case cases[] = {
        {MountStatus{}, "idle"},   {parked, "parked"},     {parking, "parking"},
        {unparking, "unparking"},  {tracking, "tracking"},    {stopped, "idle"},      {slewing, "slewing"},
        {refused, "error"},        {noTrackProperty, "tracking"}, {noTrackAborted, "idle"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MountStateText(c.status), c.text);
}

TEST(MountModel, ServerTextsAreBounded)
{
    EXPECT_EQ(BoundedText("Slewing\r\nto\tM 42\x07"), "Slewing to M 42");
    EXPECT_EQ(BoundedText(std::string(5000, 'x')).size(), 200u);
    EXPECT_EQ(BoundedText("a\xff\xfe" "b"), "a??b");
    // A character is kept whole or not at all.
    EXPECT_EQ(BoundedText("ab\xc3\xa9", 3), "ab");
    EXPECT_EQ(BoundedText("\xe2\x82", 10), "??");   // cut sequence
    EXPECT_EQ(BoundedText("Tracking \xc3\xa9t\xc3\xa9"), "Tracking \xc3\xa9t\xc3\xa9");
    EXPECT_TRUE(ValidHostName("localhost"));
    EXPECT_TRUE(ValidHostName("127.0.0.1"));
    EXPECT_TRUE(ValidHostName("::1"));
    for (const char* bad : {"", "local host", "host;rm", "h\nx", "ex\xc3\xa9.org"})
        EXPECT_FALSE(ValidHostName(bad)) << bad;
    EXPECT_FALSE(ValidHostName(std::string(254, 'a')));
}

// ---- Start-up on the real data: Vancouver, 2026 January 15, 21:00 local ----

class TelescopeSky : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sky_ = new AppState;
        if (!StartUpOnRealData(*sky_, 640, 480, MakeTime(2026, 1, 15, 21, 0))) {
            delete sky_;
            sky_ = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete sky_;
        sky_ = nullptr;
    }
    void SetUp() override
    {
        if (!sky_)
            GTEST_SKIP() << "no data folder in the build folder";
        s = sky_;
        saved_ = s->CurrentObject;
    }
    void TearDown() override
    {
        if (s) {
            s->CurrentObject = saved_;
            s->Telescope = TelescopeAim{};
        }
    }
    // Betelgeuse from the star file, with its proper motion.
    void ChooseBetelgeuse()
    {
        MessageRecorder quiet;
        s->CurrentObject.category = StarCategory;
        s->CurrentObject.numberOf(StarCategory) = 113271;
        ASSERT_TRUE(ReadStarPage(*s, 113271).read);
    }
    // M 42 at its J2000 place, as the Messier file holds it.
    void ChooseM42()
    {
        s->CurrentObject = CurrentObjectRecord{};
        s->CurrentObject.category = MessierCategory;
        s->CurrentObject.numberOf(MessierCategory) = 42;
        s->CurrentObject.ra = HoursRad(5, 35, 17.3);
        s->CurrentObject.dec = DegRad(-5, 23, 28);
    }
    void ChooseBody(int body)
    {
        s->CurrentObject = CurrentObjectRecord{};
        s->CurrentObject.category = PlanetCategory;
        s->CurrentObject.numberOf(PlanetCategory) = body;
    }
    float Altitude(float ra, float dec)
    {
        float az = 0, alt = 0;
        EquatorialToHorizon(ra, dec, s->LocalSiderealTime, s->Observer, az, alt);
        return alt;
    }

    static AppState* sky_;
    AppState* s = nullptr;
    CurrentObjectRecord saved_;
};
AppState* TelescopeSky::sky_ = nullptr;

TEST_F(TelescopeSky, PlaceOfDateOfEachKindOfObject)
{
    const double jd = s->Settings.CurrentTime.julianDay;
    float ra = 0, dec = 0;
    // A star where the object window puts it.
    ChooseBetelgeuse();
    ASSERT_TRUE(CurrentObjectPlace(*s, ra, dec));
    float wra = 0, wdec = 0;
    PositionOfDate(*s, jd, wra, wdec);
    EXPECT_LT(Separation(ra, dec, NormalizeAngle(wra), wdec), 0.001 * kArcmin);
    // A deep-sky object precessed from J2000: about 0.36 degrees in 26 years.
    ChooseM42();
    ASSERT_TRUE(CurrentObjectPlace(*s, ra, dec));
    const double moved = Separation(ra, dec, s->CurrentObject.ra, s->CurrentObject.dec) * 180 / kPi;
    EXPECT_NEAR(moved, 0.30, 0.1);
    EXPECT_GT(ra, s->CurrentObject.ra);
    // A body at its computed place.
    ChooseBody(Mars);
    ASSERT_TRUE(CurrentObjectPlace(*s, ra, dec));
    ASSERT_TRUE(BodyPosition(*s, Mars, jd));
    EXPECT_FLOAT_EQ(dec, float(s->Elements.states[Mars].latitude));
    // Nothing to aim at.
    s->CurrentObject.category = FindRequest;
    EXPECT_FALSE(CurrentObjectPlace(*s, ra, dec));
}

TEST_F(TelescopeSky, SlewChecksRefuseTheSunAndAskBelowTheHorizonOrNearIt)
{
    const double jd = s->Settings.CurrentTime.julianDay;
    ASSERT_TRUE(BodyPosition(*s, Sun, jd));
    const float sunRa = float(s->Elements.states[Sun].longitude), sunDec = float(s->Elements.states[Sun].latitude);
    // 21:00 in Vancouver in January: the Sun is down.
    ASSERT_LT(Altitude(sunRa, sunDec), 0.0f);

    ChooseBody(Sun);
    EXPECT_TRUE(CurrentObjectIsSun(*s));
    SlewCheck c = CheckSlewTarget(*s, sunRa, sunDec, true);
    EXPECT_EQ(c.verdict, SlewCheck::Refuse);
    EXPECT_NE(c.text.find("Sun"), std::string::npos);

    // 5 degrees from the Sun (and below the horizon with it): asked, naming both.
    c = CheckSlewTarget(*s, sunRa, sunDec + Rad(5), false);
    EXPECT_EQ(c.verdict, SlewCheck::Ask);
    EXPECT_NE(c.text.find("below the horizon"), std::string::npos) << c.text;
    EXPECT_NE(c.text.find("from the Sun"), std::string::npos) << c.text;
    // 15 degrees away: only the horizon is asked about.
    c = CheckSlewTarget(*s, sunRa, sunDec + Rad(15), false);
    EXPECT_EQ(c.verdict, SlewCheck::Ask);
    EXPECT_EQ(c.text.find("Sun"), std::string::npos) << c.text;

    // Betelgeuse is up and far from the Sun: no question.
    ChooseBetelgeuse();
    float ra = 0, dec = 0;
    ASSERT_TRUE(CurrentObjectPlace(*s, ra, dec));
    ASSERT_GT(Altitude(ra, dec), 0.0f);
    c = CheckSlewTarget(*s, ra, dec, false);
    EXPECT_EQ(c.verdict, SlewCheck::Go) << c.text;
}

TEST_F(TelescopeSky, ReticleIsDrawnWhereTheAimProjectsInItsColour)
{
    s->Settings.HorizonMask = false;
    s->View.Azimuth = 0.0f;
    s->View.Elevation = 0.8f;
    UpdateViewTrig(s->View);
    s->Colours.Telescope = 0x00FF00;   // a green the sky does not hold
    // The view's centre as the aim.
    float dec = 0, ra = 0;
    HorizonToEquatorial(s->View.Elevation, s->View.Azimuth, s->LocalSiderealTime, s->Observer, dec, ra);
    s->Telescope.valid = true;
    s->Telescope.ra = NormalizeAngle(ra);
    s->Telescope.dec = dec;
    RedrawSky(*s, true);
    int x = INT_MIN, y = INT_MIN;
    const SkyProjector project(*s);
    project(dec, NormalizeAngle(ra), x, y);
    ASSERT_NEAR(x, s->View.cx, 2);
    const Bitmap& b = s->SkyBitmap;
    auto isReticle = [&](int px, int py) { return b.canvas().Pixel(px, py) == 0x00FF00; };
    // The circle's rim left and right, the cross hairs beyond it, the middle open.
    EXPECT_TRUE(isReticle(x - kReticleRadius, y) || isReticle(x - kReticleRadius + 1, y));
    EXPECT_TRUE(isReticle(x + kReticleReach - 1, y));
    EXPECT_TRUE(isReticle(x, y - kReticleReach + 1));
    EXPECT_FALSE(isReticle(x, y));
    // Without a valid aim nothing of that colour is drawn.
    s->Telescope.valid = false;
    RedrawSky(*s, true);
    int green = 0;
    for (int py = 0; py < b.Height(); ++py)
        for (int px = 0; px < b.Width(); ++px)
            green += isReticle(px, py);
    EXPECT_EQ(green, 0);
}

// ---- The settings file's telescope lines ----

TEST(TelescopeSettings, OldFilesKeepTheDefaultsAndNewOnesRoundTrip)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/";
    AppState written;
    written.Settings.ProgPath = root;
    written.Settings.TelescopeHost = "observatory.local";
    written.Settings.TelescopePort = 7625;
    written.Settings.TelescopeDevice = "Telescope Simulator";
    written.Settings.TelescopeTimeout = 9;
    written.Colours.Telescope = 255;
    const std::string text = SettingsFileText(written);
    EXPECT_NE(text.find("\nTelescopeHost=observatory.local\nTelescopePort=7625\n"
                        "TelescopeDevice=Telescope Simulator\nTelescopeTimeout=9\nTelescope=255\n"),
              std::string::npos);

    MessageRecorder messages;
    // What the read said about the file (this folder has no locations file to apply).
    std::vector<std::string> damaged;
    auto read = [&](const std::string& body, AppState& into) {
        const std::string path = root + "t.def";
        AtomicReplace(path, body);
        into.Settings.ProgPath = root;
        into.Locations.HeadRead = true;
        messages.clear();
        ReadSettingsFile(into, path);
        damaged.clear();
        for (const auto& t : messages.texts())
            if (t.find("is damaged") != std::string::npos)
                damaged.push_back(t);
    };
    AppState back;
    read(text, back);
    EXPECT_EQ(back.Settings.TelescopeHost, "observatory.local");
    EXPECT_EQ(back.Settings.TelescopePort, 7625);
    EXPECT_EQ(back.Settings.TelescopeDevice, "Telescope Simulator");
    EXPECT_EQ(back.Settings.TelescopeTimeout, 9);
    EXPECT_EQ(back.Colours.Telescope, 255);

    // A file of the 52 lines only: the defaults.
    std::string old = text.substr(0, text.find("TelescopeHost="));
    AppState fromOld;
    read(old, fromOld);
    const AppState defaults;
    EXPECT_EQ(fromOld.Settings.TelescopeHost, "localhost");
    EXPECT_EQ(fromOld.Settings.TelescopePort, 7624);
    EXPECT_EQ(fromOld.Settings.TelescopeTimeout, 5);
    EXPECT_EQ(fromOld.Colours.Telescope, defaults.Colours.Telescope);
    EXPECT_TRUE(damaged.empty()) << damaged.front();

    // Values out of range are refused, named once, and the defaults stay.
    std::string bad = old + "TelescopeHost=" + std::string(300, 'h') +
                      "\nTelescopePort=70000\nTelescopeDevice=x\nTelescopeTimeout=abc\n";
    AppState fromBad;
    read(bad, fromBad);
    EXPECT_EQ(fromBad.Settings.TelescopeHost, "localhost");
    EXPECT_EQ(fromBad.Settings.TelescopePort, 7624);
    EXPECT_EQ(fromBad.Settings.TelescopeDevice, "x");
    EXPECT_EQ(fromBad.Settings.TelescopeTimeout, 5);
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_NE(damaged[0].find("TelescopePort=70000"), std::string::npos);
    EXPECT_NE(damaged[0].find("TelescopeTimeout=abc"), std::string::npos);
    EXPECT_NE(damaged[0].find("TelescopeHost=hhh"), std::string::npos);
}

// ---- Against a real server ----

class TelescopeServer : public TelescopeSky {
protected:
    void SetUp() override
    {
        TelescopeSky::SetUp();
        if (IsSkipped())
            return;
        if (!testfix::IndiServerProcess::Available())
            GTEST_SKIP() << "indiserver or indi_simulator_telescope is missing: install indi-bin (scripts/setup does)";
        server_ = std::make_unique<testfix::IndiServerProcess>();
        ASSERT_TRUE(server_->Start()) << "indiserver did not start";
        s->Settings.TelescopeHost = "127.0.0.1";
        s->Settings.TelescopePort = server_->Port();
        s->Settings.TelescopeDevice = "";
        s->Settings.TelescopeTimeout = 5;
        control_ = std::make_unique<TelescopeControl>(*s);
        control_->Status = [this](const std::string& t) { status_ = t; };
    }
    void TearDown() override
    {
        control_.reset();
        server_.reset();
        TelescopeSky::TearDown();
    }
    bool ConnectNow()
    {
        control_->Connect();
        return WaitFor([&] { return control_->State() != TelescopeControl::Link::Connecting; }, 8000) &&
               control_->Connected();
    }
    // How far the reported aim is from the current object's place of date, in arc minutes.
    double AimOffObject()
    {
        float ra = 0, dec = 0;
        if (!s->Telescope.valid || !CurrentObjectPlace(*s, ra, dec))
            return 1e9;
        return Separation(s->Telescope.ra, s->Telescope.dec, ra, dec) / kArcmin;
    }

    std::unique_ptr<testfix::IndiServerProcess> server_;
    std::unique_ptr<TelescopeControl> control_;
    std::string status_;
};

TEST_F(TelescopeServer, ConnectsSyncsOnBetelgeuseAndSlewsToM42)
{
    MessageRecorder messages(true);
    ASSERT_TRUE(ConnectNow()) << (messages.calls.empty() ? status_ : messages.calls[0].text);
    EXPECT_EQ(control_->Device(), "Telescope Simulator");
    EXPECT_EQ(control_->Frame(), MountFrame::OfDate);
    EXPECT_TRUE(s->Telescope.valid);
    EXPECT_TRUE(control_->CanPark());
    EXPECT_EQ(status_.rfind("Telescope Simulator: ", 0), 0u) << status_;
    // The observer's place and time went to the device on connecting (the driver may take a
    // moment to apply them).
    auto property = [&](const char* element) {
        QProcess get;
        get.start("indi_getprop", {"-p", QString::number(server_->Port()), "-t", "1", "-1",
                                   QString("Telescope Simulator.") + element});
        get.waitForFinished(3000);
        return QString::fromUtf8(get.readAllStandardOutput()).trimmed().toStdString();
    };
    const double lat = s->Observer.latitude * 180 / kPi;
    const double lon = NormalizeAngle(double(s->Observer.longitude)) * 180 / kPi;
    EXPECT_TRUE(WaitFor([&] { return std::fabs(std::atof(property("GEOGRAPHIC_COORD.LAT").c_str()) - lat) < 1e-3; },
                        4000));
    EXPECT_NEAR(std::atof(property("GEOGRAPHIC_COORD.LONG").c_str()), lon, 1e-3);
    EXPECT_EQ(property("TIME_UTC.UTC"), UtcText(*s));

    ChooseBetelgeuse();
    ASSERT_TRUE(control_->SyncToObject());
    EXPECT_TRUE(WaitFor([&] { return AimOffObject() < 1.0; }, 5000)) << AimOffObject() << "'";

    ChooseM42();
    ASSERT_TRUE(control_->SlewToObject());
    EXPECT_TRUE(WaitFor([&] { return AimOffObject() < 1.0 && s->Telescope.state == "tracking"; }, 8000))
        << AimOffObject() << "' " << s->Telescope.state;
    EXPECT_GT(control_->QuickRedraws(), 0);
    EXPECT_TRUE(messages.calls.empty()) << messages.calls[0].text;
}

TEST_F(TelescopeServer, AbortStopsASlewShortOfItsTarget)
{
    MessageRecorder messages(true);
    ASSERT_TRUE(ConnectNow());
    ChooseBetelgeuse();
    ASSERT_TRUE(control_->SyncToObject());
    ASSERT_TRUE(WaitFor([&] { return AimOffObject() < 1.0; }, 5000));
    // Far across the sky: Vega, low in the north-west.
    s->CurrentObject = CurrentObjectRecord{};
    s->CurrentObject.category = StarCategory;
    s->CurrentObject.ra = HoursRad(18, 36, 56.3);
    s->CurrentObject.dec = DegRad(38, 47, 1);
    ASSERT_TRUE(control_->SlewToObject());
    ASSERT_TRUE(WaitFor([&] { return s->Telescope.state == "slewing"; }, 5000)) << s->Telescope.state;
    control_->Abort();
    ASSERT_TRUE(WaitFor([&] { return s->Telescope.state != "slewing"; }, 5000));
    const float ra = s->Telescope.ra, dec = s->Telescope.dec;
    QTest::qWait(600);
    EXPECT_GT(AimOffObject(), 60.0);   // stopped well short of Vega
    EXPECT_LT(Separation(ra, dec, s->Telescope.ra, s->Telescope.dec) / kArcmin, 1.0);   // and stays
}

TEST_F(TelescopeServer, ServerKilledMidSlewIsReportedAndTheProgramGoesOn)
{
    MessageRecorder messages(true);
    ASSERT_TRUE(ConnectNow());
    s->CurrentObject = CurrentObjectRecord{};
    s->CurrentObject.category = StarCategory;
    s->CurrentObject.ra = HoursRad(18, 36, 56.3);
    s->CurrentObject.dec = DegRad(38, 47, 1);
    ASSERT_TRUE(control_->SlewToObject());
    ASSERT_TRUE(WaitFor([&] { return s->Telescope.state == "slewing"; }, 5000));
    server_->Kill();
    ASSERT_TRUE(WaitFor([&] { return !control_->Connected(); }, 5000));
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_NE(messages.calls[0].text.find("closed the connection"), std::string::npos) << messages.calls[0].text;
    EXPECT_FALSE(s->Telescope.valid);
    EXPECT_EQ(status_, "Telescope: not connected");
    // Commands now say what is wrong instead of doing anything.
    messages.clear();
    EXPECT_FALSE(control_->SlewToObject());
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_NE(messages.calls[0].text.find("No telescope is connected"), std::string::npos);
}

// Parking from where the simulator starts takes it a quarter of an hour of sky at its slew
// rate; the test watches it start and stops it.
TEST_F(TelescopeServer, ParkStartsAndAbortStopsIt)
{
    MessageRecorder messages(true);
    ASSERT_TRUE(ConnectNow());
    ASSERT_TRUE(control_->CanPark());
    control_->Park();
    ASSERT_TRUE(WaitFor([&] { return s->Telescope.state == "parking"; }, 3000)) << s->Telescope.state;
    control_->Abort();
    EXPECT_TRUE(WaitFor([&] { return s->Telescope.state != "parking"; }, 3000)) << s->Telescope.state;
    EXPECT_TRUE(control_->Connected());
}

// What the device says goes to the status bar in words: its warnings and errors, and a command
// it refused (the simulator itself refuses nothing, so its reports are fed as the client would
// deliver them).
TEST_F(TelescopeServer, DeviceWarningsAndRefusalsShowInTheStatusBar)
{
    MessageRecorder messages(true);
    ASSERT_TRUE(ConnectNow());
    TelescopeEvent e;
    e.session = control_->Client().Session();
    e.device = "Telescope Simulator";
    e.kind = TelescopeEvent::Kind::Message;
    e.text = "Target is below the horizon limit.";
    control_->OnEvent(e);
    EXPECT_EQ(status_, "Telescope Simulator: " + s->Telescope.state + " - Target is below the horizon limit.");
    e.kind = TelescopeEvent::Kind::Status;
    e.status.coords = MountLight::Alert;
    e.text.clear();
    control_->OnEvent(e);
    EXPECT_EQ(status_, "Telescope Simulator: error - the mount refused the command");
    // A report of an earlier connection is dropped.
    e.session -= 1;
    e.status.coords = MountLight::Ok;
    control_->OnEvent(e);
    EXPECT_EQ(s->Telescope.state, "error");
    EXPECT_TRUE(messages.calls.empty());
}

// The program's windows around a real server: the Connect dialog from the menu, the menu items
// and the object window's buttons following the connection, a slew from the object window.
TEST_F(TelescopeServer, MenuDialogAndObjectWindowDriveTheMount)
{
    MessageRecorder messages(true);
    control_.reset();   // the main window has its own
    AppWindows w = CreateAppWindows(*s);
    TMainF* main = w.MainF;
    EXPECT_FALSE(main->Action("TelescopeSlew")->isEnabled());
    EXPECT_FALSE(w.ObjectInfo->SlewBut()->isEnabled());
    EXPECT_EQ(main->StatusText(5), "Telescope: not connected");
    s->Settings.TelescopeHost = "localhost";
    s->Settings.TelescopePort = 7624;

    QString shownHost;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TTelescopeConnect*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shownHost = dialog->HostEdit()->text();
        dialog->HostEdit()->setText("127.0.0.1");
        dialog->PortEdit()->setText(QString::number(server_->Port()));
        dialog->findChild<QPushButton*>("OkBtn")->click();
    });
    main->Action("TelescopeConnect")->trigger();
    EXPECT_EQ(shownHost, "localhost");
    EXPECT_EQ(s->Settings.TelescopeHost, "127.0.0.1");   // kept for the settings file
    EXPECT_EQ(s->Settings.TelescopePort, server_->Port());
    ASSERT_TRUE(WaitFor([&] { return main->Telescope().Connected(); }, 8000)) << main->StatusText(5).toStdString();
    for (const char* item : {"TelescopeDisconnect", "TelescopeSlew", "TelescopeSync", "TelescopeAbort", "TelescopePark"})
        EXPECT_TRUE(main->Action(item)->isEnabled()) << item;
    EXPECT_FALSE(main->Action("TelescopeUnpark")->isEnabled());
    EXPECT_TRUE(w.ObjectInfo->SlewBut()->isEnabled());
    EXPECT_TRUE(w.ObjectInfo->SyncBut()->isEnabled());

    ChooseBetelgeuse();
    w.ObjectInfo->SyncBut()->click();
    ASSERT_TRUE(WaitFor([&] { return AimOffObject() < 1.0; }, 5000));
    ChooseM42();
    w.ObjectInfo->SlewBut()->click();
    EXPECT_TRUE(WaitFor([&] { return AimOffObject() < 1.0 && s->Telescope.state == "tracking"; }, 8000));
    EXPECT_EQ(main->StatusText(5), "Telescope Simulator: tracking");

    main->Action("TelescopeDisconnect")->trigger();
    EXPECT_EQ(main->StatusText(5), "Telescope: not connected");
    EXPECT_FALSE(main->Action("TelescopeSlew")->isEnabled());
    EXPECT_FALSE(w.ObjectInfo->SlewBut()->isEnabled());
    EXPECT_FALSE(s->Telescope.valid);
    EXPECT_TRUE(messages.calls.empty()) << messages.calls[0].text;
    delete main;
}

TEST(TelescopeDialog, ChecksItsFieldsAndShowsTheServersAnswer)
{
    MessageRecorder messages;
    TTelescopeConnect d;
    d.SetChoice({"observatory", 7625, "EQMod Mount"});
    EXPECT_EQ(d.DeviceBox()->currentText(), "EQMod Mount");
    std::optional<TelescopeChoice> c = d.Choice();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->host, "observatory");
    EXPECT_EQ(c->port, 7625);
    EXPECT_EQ(c->device, "EQMod Mount");

    // Bad fields: a message each, no choice.
    const struct {
        const char* host;
        const char* port;
        const char* says;
    } bad[] = {
        {"", "7624", "Give the host"},
        {"my host", "7624", "is not a host name"},
        {"localhost", "0", "from 1 to 65535"},
        {"localhost", "99999", "from 1 to 65535"},
        {"localhost", "x", "Port: 'x' is not a valid integer value"},
    };
    for (const auto& b : bad) {
        messages.clear();
        d.HostEdit()->setText(b.host);
        d.PortEdit()->setText(b.port);
        GuardedHandler([&] { d.OkBtnClick(); });
        ASSERT_EQ(messages.calls.size(), 1u) << b.host << " " << b.port;
        EXPECT_NE(messages.calls[0].text.find(b.says), std::string::npos) << messages.calls[0].text;
        EXPECT_EQ(d.result(), 0);
    }

    // The server's answer fills the list; an answer to an earlier question is dropped.
    d.HostEdit()->setText("localhost");
    d.PortEdit()->setText("7624");
    std::vector<std::function<void(const std::vector<std::string>&, const std::string&)>> answers;
    d.OnListDevices = [&](const std::string& host, int port, auto answer) {
        EXPECT_EQ(host, "localhost");
        EXPECT_EQ(port, 7624);
        answers.push_back(answer);
    };
    d.ListDevicesBtnClick();
    d.ListDevicesBtnClick();
    ASSERT_EQ(answers.size(), 2u);
    answers[0]({"Old"}, "");
    EXPECT_EQ(d.DeviceBox()->count(), 1);   // still the device given
    answers[1]({"Telescope Simulator", "EQMod Mount"}, "");
    EXPECT_EQ(d.DeviceBox()->count(), 2);
    EXPECT_EQ(d.DeviceBox()->currentText(), "EQMod Mount");   // the one chosen before stays
    EXPECT_EQ(d.DeviceNote()->text(), "The server offers 2 telescopes.");
    d.ListDevicesBtnClick();
    answers.back()({}, "No INDI server answers at localhost:7624.");
    EXPECT_EQ(d.DeviceNote()->text(), "No INDI server answers at localhost:7624.");
    EXPECT_EQ(d.DeviceBox()->currentText(), "EQMod Mount");   // what was typed is kept
}

// Faults that need no simulator: nobody on the port, a server that never speaks, a device
// the server does not have.
TEST_F(TelescopeSky, ConnectionFaultsEndInAMessageWithinTheTimeOut)
{
    MessageRecorder messages;
    TelescopeControl control(*s);
    s->Settings.TelescopeHost = "127.0.0.1";
    s->Settings.TelescopeDevice = "";
    s->Settings.TelescopeTimeout = 1;
    auto attempt = [&](int port) {
        messages.clear();
        s->Settings.TelescopePort = port;
        const auto start = Clock::now();
        control.Connect();
        EXPECT_EQ(control.State(), TelescopeControl::Link::Connecting);   // the call did not wait
        EXPECT_TRUE(WaitFor([&] { return control.State() == TelescopeControl::Link::Off; }, 4000));
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2500));
        return messages.calls.size() == 1 ? messages.calls[0].text : std::string("(no message)");
    };
    const std::string wrongPort = attempt(testfix::FreeLocalPort());
    EXPECT_NE(wrongPort.find("No INDI server answers at 127.0.0.1:"), std::string::npos) << wrongPort;
    testfix::SilentServer silent;
    const std::string mute = attempt(silent.Port());
    EXPECT_NE(mute.find("described no device within 1 s"), std::string::npos) << mute;
    s->Settings.TelescopeHost = "bad host";
    const std::string badHost = attempt(7624);
    EXPECT_NE(badHost.find("is not a server address"), std::string::npos) << badHost;
}

TEST_F(TelescopeServer, AnUnknownDeviceIsNamedWithTheTelescopesOnOffer)
{
    MessageRecorder messages;
    s->Settings.TelescopeDevice = "Mount That Is Not There";
    control_->Connect();
    ASSERT_TRUE(WaitFor([&] { return control_->State() == TelescopeControl::Link::Off; }, 8000));
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_NE(messages.calls[0].text.find("has no device \"Mount That Is Not There\". Its telescopes: "
                                          "\"Telescope Simulator\"."),
              std::string::npos)
        << messages.calls[0].text;
    // The list the Connect dialog offers.
    DeviceList list;
    bool done = false;
    control_->ListDevices("127.0.0.1", server_->Port(), [&](const DeviceList& l) {
        list = l;
        done = true;
    });
    ASSERT_TRUE(WaitFor([&] { return done; }, 8000));
    EXPECT_EQ(list.error, "");
    EXPECT_EQ(list.devices, std::vector<std::string>{"Telescope Simulator"});
}

} // namespace
