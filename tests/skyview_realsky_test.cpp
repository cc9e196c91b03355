// The real data folder drawn as the program draws it: start-up on the folder for a fixed place
// and moment, one full redraw, and Orion where SkyToScreen puts it.

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "test_support.h"
#include "state/app_state.h"
#include "session/startup.h"
#include "astro/frames.h"
#include "astro/projection.h"
#include "catalogues/deepsky.h"
#include "catalogues/deepsky_files.h"
#include "catalogues/stars.h"
#include "platform/colour.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "skyview/deepsky_layer.h"
#include "skyview/grid_layer.h"
#include "skyview/render.h"
#include "skyview/stars_layer.h"
#include "state/catalogue_loading.h"

using namespace kestrune;

namespace {

const std::string kRoot = BuildDataRoot();

int IndexOfStar(const StarRecord& st, int32_t sao)
{
    for (int i = 0; i < st.count; ++i)
        if (st.number[i] == sao)
            return i;
    return -1;
}

float Separation(float ra1, float dec1, float ra2, float dec2)
{
    const float c = std::sin(dec1) * std::sin(dec2) + std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2);
    return std::acos(std::clamp(c, -1.0f, 1.0f));
}

// Start-up on the real data folder with every star to magnitude 11 loaded; null when the folder
// has no star files.
std::unique_ptr<AppState> SkyWithEveryStar(int width, int height)
{
    if (!FileExists(StarCountPath(kRoot)) || !FileExists(StarFilePath(kRoot)))
        return nullptr;
    auto s = std::make_unique<AppState>();
    if (!StartUpOnRealData(*s, width, height, MakeTime(2026, 1, 15, 21, 0)))
        return nullptr;
    s->Settings.MaxStarMag = 1100;
    LoadAndPrecessStars(*s);
    return s;
}

// A view with the horizon mask on, the sky cleared to dark blue.
void SetMaskedView(AppState& s, int projection, float r0, float az, float el)
{
    s.Settings.Projection = projection;
    s.Settings.R0 = r0;
    s.Settings.HorizonMask = true;
    s.View.Azimuth = az;
    s.View.Elevation = el;
    UpdateViewTrig(s.View);
    s.SkyBitmap.canvas().SetBrushColour(RGBColour(0, 0, 40));
    s.SkyBitmap.canvas().FillRect(0, 0, s.SkyBitmap.Width(), s.SkyBitmap.Height());
}

// The sky with every star's symbol OR-ed at the pixel place(i, x, y) gives it (none where it
// gives false), as the star layer's definition draws them; `drawn` counts the symbols.
template <class Place>
Bitmap StarsStampedAt(const AppState& s, Place place, int& drawn)
{
    Bitmap expected = s.SkyBitmap;
    expected.canvas().SetCopyMode(CopyMode::SrcPaint);
    const StarRecord& st = s.Stars.Loaded;
    for (int i = 0; i < st.count; ++i) {
        int x = 0, y = 0;
        const int n = StarSymbolNumber(st.code[i], s.Settings.StarSizes);
        if (n < 0 || !place(i, x, y))
            continue;
        const int d = StarSymbolSize(n), off = StarSymbolOffset(d);
        expected.canvas().CopyRect(CanvasRect{x - off, y - off, x - off + d, y - off + d},
                                   s.StarStrips[12 - d].canvas(), CanvasRect{(n % 7) * d, 0, (n % 7) * d + d, d});
        ++drawn;
    }
    return expected;
}

} // namespace

TEST(RealSky, OrionWhereSkyToScreenPutsIt)
{
    if (!FileExists(StarCountPath(kRoot)) || !FileExists(kRoot + "Constellations/Figures.dat"))
        GTEST_SKIP() << "no data folder in " << kRoot << ": build it with kestrune-mkdata";

    // 15 January 2026, 21:00 local time, at the default observer's place.
    auto s = std::make_unique<AppState>();
    ASSERT_TRUE(StartUpOnRealData(*s, 1280, 800, MakeTime(2026, 1, 15, 21, 0)));
    ASSERT_EQ(s->Settings.CurrentTime.year, 2026);

    const StarRecord& st = s->Stars.Loaded;
    const int betelgeuse = IndexOfStar(st, 113271);
    const int rigel = IndexOfStar(st, 131907);
    ASSERT_GE(betelgeuse, 0);
    ASSERT_GE(rigel, 0);

    // Look at the middle of the two, zoomed in so that Orion fills the picture.
    AppSettings& set = s->Settings;
    set.ShowStars = true;
    set.DrawConstFig = true;
    set.HorizonMask = true;
    set.Projection = Stereographic;
    set.R0 = 2400.0f;
    float az = 0.0f, alt = 0.0f;
    EquatorialToHorizon((st.ra[betelgeuse] + st.ra[rigel]) / 2, (st.dec[betelgeuse] + st.dec[rigel]) / 2,
                        s->LocalSiderealTime, s->Observer, az, alt);
    ASSERT_GT(alt, 0.2f) << "Orion is up on a January evening";
    s->View.Azimuth = az;
    s->View.Elevation = alt;
    UpdateViewTrig(s->View);
    RedrawSky(*s, false);

    const SkyProjector project(*s);
    const Canvas& c = s->SkyBitmap.canvas();
    for (const int i : {betelgeuse, rigel}) {
        int x = 0, y = 0;
        ASSERT_TRUE(project(st.dec[i], st.ra[i], x, y)) << st.number[i];
        // A bright star: its symbol lights the pixel and the ones around it.
        EXPECT_NE(c.Pixel(x, y), s->Colours.Sky) << st.number[i];
        // Figure lines leave the star: figure colour on a ring around the symbol.
        int figure = 0;
        for (int a = 0; a < 360; ++a) {
            const float r = 11.0f;
            const int px = x + int(std::lround(r * std::cos(a * 0.0174533f)));
            const int py = y + int(std::lround(r * std::sin(a * 0.0174533f)));
            figure += c.Pixel(px, py) == s->Colours.ConstFig;
        }
        EXPECT_GT(figure, 0) << st.number[i];
    }

    // And one figure holds a point on each of the two stars.
    const ConstellationData& cd = s->Constellations;
    int point = 0, line = 0;
    bool joined = false;
    for (int f = 0; f < int(cd.figurePolylines.size()); ++f) {
        bool atB = false, atR = false;
        for (int l = 0; l < cd.figurePolylines[f]; ++l, ++line)
            for (int k = 0; k < cd.figurePointCounts[line]; ++k, ++point) {
                atB = atB || Separation(cd.figureRA[point], cd.figureDec[point], st.ra[betelgeuse], st.dec[betelgeuse]) < 0.003f;
                atR = atR || Separation(cd.figureRA[point], cd.figureDec[point], st.ra[rigel], st.dec[rigel]) < 0.003f;
            }
        joined = joined || (atB && atR);
    }
    EXPECT_TRUE(joined);
}

TEST(RealSky, RenderToolDrawsWhatTheProgramDraws)
{
    const std::string tool = kRoot + "kestrune-render";
    if (!FileExists(StarCountPath(kRoot)) || !FileExists(tool))
        GTEST_SKIP() << "no data folder or render tool in " << kRoot;
    QTemporaryDir tmp;
    const QString out = tmp.path() + "/sky.png";
    QProcess p;
    p.start(QString::fromStdString(tool),
            {"--data", QString::fromStdString(kRoot), "--date", "2026-01-15", "--time", "21:00",
             "--size", "640x400", "--out", out});
    ASSERT_TRUE(p.waitForFinished(20000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QImage picture(out);
    ASSERT_FALSE(picture.isNull());

    // The same start-up and redraw in this process.
    auto s = std::make_unique<AppState>();
    ASSERT_TRUE(StartUpOnRealData(*s, 640, 400, MakeTime(2026, 1, 15, 21, 0)));
    const QImage mine = s->SkyBitmap.image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), mine.size());
    EXPECT_TRUE(picture.convertToFormat(QImage::Format_RGB32) == mine);

    // Options it refuses.
    for (const QStringList& bad : {QStringList{"--data", "x"}, QStringList{"--date", "2026-02-30"},
                                   QStringList{"--bogus", "1"},
                                   QStringList{"--data", QString::fromStdString(kRoot), "--date", "2026-01-15",
                                               "--time", "21:00", "--location", "999999", "--out", out}}) {
        QProcess q;
        q.start(QString::fromStdString(tool), bad);
        ASSERT_TRUE(q.waitForFinished(20000));
        EXPECT_EQ(q.exitCode(), 2) << bad.join(' ').toStdString();
    }
}

TEST(RealSky, StarLayerProjectionWithinAPixelOfSkyToScreen)
{
    auto s = SkyWithEveryStar(1920, 1080);
    if (!s)
        GTEST_SKIP() << "no data folder in " << kRoot << ": build it with kestrune-mkdata";
    const StarRecord& st = s->Stars.Loaded;
    ASSERT_GT(st.count, 100000);
    // Every star on the image in either: its pixel by SkyToScreen and by the layer's own
    // projection of its kept direction.
    struct View { int projection; float r0, az, el, lat; };
    const View views[] = {
        {Stereographic, 1200.0f, 0.0f, 0.70f, 0.87266f},
        {Stereographic, 1080.0f, 2.0f, 0.60f, 0.87266f},
        {Stereographic, 8640.0f, 1.5f, 0.80f, 0.87266f},
        {Lambert, 600.0f, 0.7f, 0.35f, 0.87266f},
        {Lambert, 2000.0f, 3.1f, 1.40f, -0.60f},
        {Plane, 600.0f, 3.5f, 1.05f, 0.87266f},
        {Plane, 1200.0f, 0.0f, 0.52f, -0.33f},
        {Mercator, 600.0f, 0.17f, 0.52f, 0.87266f},
        {Mercator, 300.0f, 5.2f, -0.17f, 0.2f},
        {Mercator, 1500.0f, 1.0f, 1.2f, 0.87266f},
    };
    for (const View& v : views) {
        AppSettings& set = s->Settings;
        set.Projection = v.projection;
        set.R0 = v.r0;
        set.HorizonMask = false;  // the mask's test is SkyToScreen's own in both
        s->View.Azimuth = v.az;
        s->View.Elevation = v.el;
        UpdateViewTrig(s->View);
        s->Observer.latitude = v.lat;
        UpdateObserverTrig(s->Observer);
        const SkyProjector project(*s);
        const StarProjection fast = MakeStarProjection(*s);
        ASSERT_TRUE(fast.fast);
        const StarDirections& d = StarDirectionsOf(s->Stars, s->Frames.PrecessionTarget);
        int shown = 0, moved = 0, worst = 0, changed = 0;
        for (int i = 0; i < st.count; ++i) {
            int x = 0, y = 0, fastX = 0, fastY = 0;
            const bool exact = project(st.dec[i], st.ra[i], x, y);
            const bool quick = ProjectStar(fast, &d.xyz[3 * i], fastX, fastY);
            if (!exact && !quick)
                continue;
            ++shown;
            float fx, fy, z;
            StarPlanePixel(fast, &d.xyz[3 * i], fx, fy, z);
            const int by = std::max(std::abs(x - int(fx)), std::abs(y - int(fy)));
            moved += by > 0;
            changed += exact != quick;
            worst = std::max(worst, by);
            EXPECT_LE(by, 1) << "star " << st.number[i] << " in view " << v.projection << " " << v.r0;
            // Shown by one only: across the image's edge by that pixel, or on the rim of the
            // hemisphere in view.
            if (exact != quick) {
                EXPECT_TRUE(by > 0 || std::fabs(z) < 1e-5f) << "star " << st.number[i];
            }
        }
        std::printf("[ measure  ] projection %d R0 %.0f az %.2f el %.2f lat %.2f: %d stars, %d moved "
                    "by one pixel (%d of them onto or off the image), largest move %d\n",
                    v.projection, v.r0, v.az, v.el, v.lat, shown, moved, changed, worst);
    }
}

TEST(RealSky, StarLayerDrawsWhatItsOwnProjectionAndTheMaskGive)
{
    auto s = SkyWithEveryStar(800, 600);
    if (!s)
        GTEST_SKIP() << "no data folder in " << kRoot << ": build it with kestrune-mkdata";
    const StarRecord& st = s->Stars.Loaded;
    // Every star of the catalogue through ProjectStar and the mask's own test, against the layer
    // with its batches, culls and gathering; views across the horizon and the image's edges.
    struct View { int projection; float r0, az, el; };
    const View views[] = {
        {Stereographic, 700.0f, 0.3f, 0.1f}, {Lambert, 300.0f, 2.0f, 0.0f},
        {Plane, 400.0f, 4.0f, 0.3f}, {Mercator, 250.0f, 5.5f, 0.05f}, {Mercator, 120.0f, 1.0f, 1.2f},
    };
    for (const View& v : views) {
        SetMaskedView(*s, v.projection, v.r0, v.az, v.el);
        const StarProjection fast = MakeStarProjection(*s);
        ASSERT_TRUE(fast.fast);
        const SkyProjector project(*s);
        const StarDirections& d = StarDirectionsOf(s->Stars, s->Frames.PrecessionTarget);
        int drawn = 0;
        const Bitmap expected = StarsStampedAt(*s, [&](int i, int& x, int& y) {
            return HorizonShows(project.ctx, d.cosDec[i], d.sinDec[i], st.ra[i]) &&
                   ProjectStar(fast, &d.xyz[3 * i], x, y);
        }, drawn);
        DrawStars(*s);
        EXPECT_EQ(s->SkyBitmap.image(), expected.image()) << v.projection << " " << v.r0;
        EXPECT_GT(drawn, 5000) << v.projection << " " << v.r0;
    }
}

TEST(RealSky, ZoomedStarLayerDrawsWhatSkyToScreenAndTheStripsGive)
{
    auto s = SkyWithEveryStar(800, 600);
    if (!s)
        GTEST_SKIP() << "no data folder in " << kRoot << ": build it with kestrune-mkdata";
    const StarRecord& st = s->Stars.Loaded;
    // Zoomed in past the layer's own projection, on the horizon (the mask's test decides star by
    // star there) and above it, in each projection: every star as the layer's definition draws it.
    struct View { int projection; float r0, az, el; };
    const View views[] = {
        {Stereographic, 40000.0f, 0.3f, 0.0f}, {Lambert, 30000.0f, 2.0f, 0.001f},
        {Plane, 25000.0f, 4.0f, 0.5f}, {Mercator, 30000.0f, 5.5f, 0.0005f},
    };
    int drawn = 0;
    for (const View& v : views) {
        SetMaskedView(*s, v.projection, v.r0, v.az, v.el);
        ASSERT_FALSE(MakeStarProjection(*s).fast);
        const SkyProjector project(*s);
        const Bitmap expected = StarsStampedAt(*s, [&](int i, int& x, int& y) {
            return project(st.dec[i], st.ra[i], x, y);
        }, drawn);
        DrawStars(*s);
        EXPECT_EQ(s->SkyBitmap.image(), expected.image()) << v.projection;
    }
    EXPECT_GT(drawn, 40);
}

// The names on a January evening's sky, looking south over Orion as the shipped settings do: the
// planets, the named stars to magnitude 2 and the Messier objects each get their label where it
// covers no other label and no symbol of a planet, a Messier object or a star of magnitude 4.
TEST(RealSky, LabelsNameTheSkyWithoutCoveringEachOtherOrTheSymbols)
{
    if (!FileExists(StarCountPath(kRoot)) || !FileExists(kRoot + "Catalogs/Messier/Messier.DAT"))
        GTEST_SKIP() << "no data folder";
    auto s = std::make_unique<AppState>();
    ASSERT_TRUE(StartUpOnRealData(*s, 1600, 900, MakeTime(2026, 1, 15, 21, 0)));
    AppSettings& set = s->Settings;
    set.ShowStars = set.ShowPlanets = set.ShowDeepSky = true;
    set.UseCat.fill(false);
    set.UseCat[MessierCat] = true;
    FollowCatalogueSettings(*s);
    set.LabelPlanets = set.LabelStars = set.LabelMessier = true;
    set.StarLabelMag = 200;
    set.DrawObjLab.fill(false);
    set.Projection = Stereographic;
    set.R0 = 1200.0f;
    s->View.Azimuth = 0.3f;   // south-south-west, Orion and Jupiter's Gemini in view
    s->View.Elevation = 0.7f;
    UpdateViewTrig(s->View);
    RedrawSky(*s, false);

    const auto& placed = s->PlacedLabels;
    auto named = [&](const std::string& text) {
        return std::any_of(placed.begin(), placed.end(), [&](const SkyLabelBox& b) { return b.text == text; });
    };
    for (const char* text : {"Betelgeuse", "Rigel", "Sirius", "Aldebaran", "Jupiter", "M 42", "M 45"})
        EXPECT_TRUE(named(text)) << text;
    // No star fainter than the limit is named: Bellatrix (1.64) is, Saiph (2.07) is not.
    EXPECT_TRUE(named("Bellatrix"));
    EXPECT_FALSE(named("Saiph"));

    auto meets = [](const SkyLabelBox& b, int x0, int y0, int x1, int y1) {
        return b.left < x1 && x0 < b.right && b.top < y1 && y0 < b.bottom;
    };
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(meets(placed[i], placed[j].left, placed[j].top, placed[j].right, placed[j].bottom))
                << placed[i].text << " and " << placed[j].text;
    // The symbols: planets' and Messier objects' 15-pixel cells, the bright stars' discs.
    const SkyProjector project(*s);
    std::vector<std::array<int, 4>> symbols;
    for (int b = 0; b < 9; ++b) {
        const BodyState& st = s->Elements.states[std::size_t(b)];
        int x = 0, y = 0;
        if (project(float(st.latitude), float(st.longitude), x, y))
            symbols.push_back({x - 7, y - 7, x + 8, y + 8});
    }
    for (const DeepSkyObject& o : s->DeepSky.Cat[MessierCat].objects) {
        int x = 0, y = 0;
        if (o.draw && project(o.dec, o.ra, x, y))
            symbols.push_back({x - 7, y - 7, x + 8, y + 8});
    }
    const StarRecord& st = s->Stars.Loaded;
    for (int i = 0; i < st.count; ++i) {
        int x = 0, y = 0;
        const int n = StarSymbolNumber(st.code[i], set.StarSizes);
        if (n < 0 || st.code[i] / 7 > 5 || !project(st.dec[i], st.ra[i], x, y))
            continue;   // magnitude classes to 4.0
        const int d = StarSymbolSize(n), off = StarSymbolOffset(d);
        symbols.push_back({x - off, y - off, x - off + d, y - off + d});
    }
    ASSERT_GT(symbols.size(), 100u);
    for (const SkyLabelBox& b : placed)
        for (const auto& r : symbols)
            EXPECT_FALSE(meets(b, r[0], r[1], r[2], r[3])) << b.text << " covers a symbol at " << r[0] << "," << r[1];
}

// The outlines of M31 and M101 are as long as their major axes in the catalogue, which are the
// galaxies' full sizes: at the view's centre R0 / 2 pixels to the radian in every projection.
TEST(RealSky, GalaxyOutlinesSpanTheirMajorAxes)
{
    if (!FileExists(kRoot + kRc3File))
        GTEST_SKIP() << "no data folder";
    auto s = std::make_unique<AppState>();
    ASSERT_TRUE(StartUpOnRealData(*s, 600, 600, MakeTime(2026, 1, 15, 21, 0)));
    if (!s->DeepSky.Cat[Rc3Cat].loaded) {
        ASSERT_TRUE(LoadDeepSky(*s, Rc3Cat));
    }
    s->Settings.HorizonMask = false;
    const int kColour = RGBColour(0, 255, 0);
    s->Colours.GalOutln = kColour;
    struct Galaxy {
        const char* name;
        double ra, dec;          // degrees
        double minMajor, maxMajor;  // arc minutes: the RC3's D25 is 190' and 29'
        float r0;
    } galaxies[] = {{"M31", 10.685, 41.269, 175, 200, 4000.0f}, {"M101", 210.802, 54.349, 26, 31, 24000.0f}};
    for (const Galaxy& g : galaxies) {
        // The largest galaxy of the catalogue at that place (J2000).
        const DeepSkyObject* found = nullptr;
        for (const DeepSkyObject& o : s->DeepSky.Cat[Rc3Cat].objects)
            if (AngularSeparation(o.ra2000, o.dec2000, g.ra * kPi / 180, g.dec * kPi / 180) < 0.2 * kPi / 180 &&
                (!found || o.major > found->major))
                found = &o;
        ASSERT_NE(found, nullptr) << g.name;
        const double major = found->major * 180 / kPi * 60;
        EXPECT_GT(major, g.minMajor) << g.name;
        EXPECT_LT(major, g.maxMajor) << g.name;
        for (int projection : {Stereographic, Lambert, Plane, Mercator}) {
            SCOPED_TRACE(testing::Message() << g.name << " projection " << projection);
            s->Settings.Projection = projection;
            s->Settings.R0 = g.r0;
            float az = 0.0f, alt = 0.0f;
            EquatorialToHorizon(found->ra, found->dec, s->LocalSiderealTime, s->Observer, az, alt);
            // The view centred on the galaxy; Mercator counts the elevation the other way.
            s->View.Azimuth = az;
            s->View.Elevation = projection == Mercator ? -alt : alt;
            UpdateViewTrig(s->View);
            int gx = 0, gy = 0;
            ASSERT_TRUE(SkyProjector(*s)(found->dec, found->ra, gx, gy));
            ASSERT_NEAR(gx, 300, 1);
            ASSERT_NEAR(gy, 300, 1);
            s->SkyBitmap.canvas().SetBrushColour(0);
            s->SkyBitmap.canvas().FillRect(0, 0, 600, 600);
            DrawGalaxyOutline(*s, found->ra, found->dec, found->major, found->minor, found->posAngle);
            std::vector<std::pair<int, int>> lit;
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 600; ++x)
                    if ((s->SkyBitmap.canvas().Pixel(x, y) & 0xFFFFFF) == kColour)
                        lit.emplace_back(x, y);
            double length = 0.0;
            for (const auto& a : lit)
                for (const auto& b : lit)
                    length = std::max(length, std::hypot(a.first - b.first, a.second - b.second));
            const double expected = g.r0 / 2.0 * found->major;
            EXPECT_NEAR(length, expected, 2.0 + 0.02 * expected);
        }
    }
}
