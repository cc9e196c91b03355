#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <string>
#include <vector>

#include "state/sky_model.h"
#include "app/app_windows.h"
#include "app/main_window.h"
#include "astro/frames.h"
#include "catalogues/star_file.h"
#include "catalogues/stars.h"
#include "platform/binary_io.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "skyview/grid_layer.h"
#include "skyview_fixtures.h"
#include "starmap/forms/map_form.h"
#include "starmap/map_page.h"
#include "starmap/star_map.h"
#include "test_support.h"

using namespace kestrune;
using namespace kestrune::testfix;

namespace {

constexpr float kDeg = kPiF / 180.0f;
constexpr int kBlack = 0x000000;
constexpr int kWhite = 0xFFFFFF;

// A fixture sky round Orion's belt: three stars of magnitude classes 0, 2 and 6 with names,
// and a name whose full record is empty. Sizes map class c to disc class c.
struct MapSky {
    DataDir dir;
    AppState s;
    StarMap map;
    struct Star { int sao; float ra, dec; int magClass; const char* designation; const char* name; };
    std::vector<Star> stars = {
        {1, 84.05f * kDeg, -1.20f * kDeg, 0, "   Eps Ori", "Alnilam"},
        {2, 83.00f * kDeg, -0.30f * kDeg, 2, " 34Del Ori", "Mintaka"},
        {3, 85.19f * kDeg, -1.94f * kDeg, 6, " 50Zet Ori", ""},
    };

    explicit MapSky(bool names = true)
    {
        const std::string root = dir.Root();
        StarFixture fx;
        for (const Star& st : stars)
            fx.Add(StarZoneOf(st.ra, st.dec), SortedStarRecord{st.sao, st.ra, st.dec, int16_t(7 * st.magClass + 2)}, 0);
        fx.Write(root);
        BinaryWriter full, nameFile;
        for (int n = 1; n <= 5; ++n) {
            FullStarRecord r;
            if (n <= int(stars.size())) {
                r.number = n;
                r.ra = stars[n - 1].ra;
                r.dec = stars[n - 1].dec;
            }
            WriteFullStarRecord(full, r);  // SAO 4 and 5: no star
        }
        for (const Star& st : stars)
            WriteNameRecord(nameFile, NameRecord{st.sao, st.designation, st.name});
        WriteNameRecord(nameFile, NameRecord{5, "   Alp Ori", "Nowhere"});
        AtomicReplace(root + "Catalogs/SAO/SAO_FULL.DAT", full.str());
        if (names)
            AtomicReplace(root + "Catalogs/SAO/NAME_CROSSREF.DAT", nameFile.str());
        QImage blank(507, 588, QImage::Format_RGB32);
        blank.fill(Qt::white);
        blank.save(QString::fromStdString(root + "imblank.bmp"), "BMP");

        AppSettings& set = s.Settings;
        set.ProgPath = root;
        set.MaxStarMag = 1100;
        for (int k = 0; k < 12; ++k)
            set.StarSizes[k] = 7 * k;
        set.DrawConstFig = false;
        set.HorizonPlane = set.EclipticPlane = set.GalacticPlane = false;
        set.HorizonMask = false;
        set.Projection = Stereographic;
        ReadStarZoneCounts(s.Stars.Zones, root);
        LoadStars(s.Stars, root, set.MaxStarMag);
        map.state.showStars = true;
        map.state.drawGrid = false;
        SetMapSize(map.state, 507, 588);
    }

    // Where the loaded star of an SAO number is, as the map draws it.
    void Loaded(int sao, float& ra, float& dec) const
    {
        const StarRecord& st = s.Stars.Loaded;
        for (int i = 0; i < st.count; ++i)
            if (st.number[i] == sao) {
                ra = st.ra[i];
                dec = st.dec[i];
            }
    }

    // The map centred on (ra, dec) at a field of view, as "Redraw" sets it.
    void Centre(float ra, float dec, int field)
    {
        SetMapCentre(map.state, ra, dec);
        map.state.scale = MapScaleForField(map.state.W, field);
    }
};

int Pixel(const Bitmap& b, int x, int y) { return b.canvas().Pixel(x, y) & 0xFFFFFF; }

bool DarkNear(const Bitmap& b, int x, int y, int r)
{
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const int p = b.canvas().Pixel(x + dx, y + dy);
            if (p >= 0 && (p & 0xFF) < 160)
                return true;
        }
    return false;
}

std::vector<const MapText*> TextsOf(const StarMap& map, MapText::Kind kind)
{
    std::vector<const MapText*> out;
    for (const MapText& t : map.texts)
        if (t.kind == kind)
            out.push_back(&t);
    return out;
}

} // namespace

// ---- projection ----

TEST(StarMapProjection, CentreNorthUpEastLeftAndBackInEveryKind)
{
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        MapState m;
        SetMapSize(m, 507, 588);
        m.projection = kind;
        m.scale = MapScaleForField(507, 30);
        SetMapCentre(m, 1.4f, 0.35f);
        int x = 0, y = 0, nx = 0, ny = 0, ex = 0, ey = 0;
        ASSERT_TRUE(MapToPixel(m, 1.4f, 0.35f, x, y));
        EXPECT_EQ(x, m.cx);
        EXPECT_EQ(y, m.cy);
        ASSERT_TRUE(MapToPixel(m, 1.4f, 0.40f, nx, ny));
        EXPECT_LT(ny, m.cy);
        EXPECT_NEAR(nx, m.cx, 1);
        ASSERT_TRUE(MapToPixel(m, 1.45f, 0.35f, ex, ey));
        EXPECT_LT(ex, m.cx);
        // A pixel back to the sky and forward again lands on itself.
        for (const auto& [px, py] : {std::pair{100, 120}, {400, 500}, {253, 10}, {30, 294}}) {
            float ra = 0.0f, dec = 0.0f;
            PixelToMap(m, px, py, ra, dec);
            EXPECT_TRUE(MapToPixel(m, ra, dec, x, y)) << px << "," << py;
            EXPECT_NEAR(x, px, 1);
            EXPECT_NEAR(y, py, 1);
        }
    }
}

TEST(StarMapActivation, ScaleIncrementsCentreAndFieldFollowTheSkyView)
{
    MapSky sky;
    AppState& s = sky.s;
    s.Settings.R0 = 300.0f;
    s.View.H = 600;
    s.View.cy = 300;
    s.View.W = 800;
    s.View.cx = 400;
    s.View.Azimuth = 0.3f;
    s.View.Elevation = 0.5f;
    UpdateViewTrig(s.View);
    MapControls controls;
    MessageRecorder messages;
    ASSERT_TRUE(ActivateMap(s, sky.map, controls));
    const MapState& m = sky.map.state;
    EXPECT_FLOAT_EQ(m.scale, 294.0f);
    EXPECT_EQ(controls.raIncrement, 60);
    EXPECT_EQ(controls.decIncrement, 10);
    EXPECT_EQ(MapFieldOfView(m), 206);
    EXPECT_EQ(controls.fieldOfView, 180);
    EXPECT_EQ(controls.symbolSize, 1);
    float dec = 0.0f, ra = 0.0f;
    ScreenToSky(MakeSkyProjection(s), 400, 300, 300.0f, 400, 300, dec, ra);
    EXPECT_NEAR(m.ra, NormalizeAngle(ra), 1e-6);
    EXPECT_NEAR(m.dec, dec, 1e-6);

    // "Redraw" without changes draws at the field the control shows.
    RedrawMap(s, sky.map, controls);
    EXPECT_FLOAT_EQ(sky.map.state.scale, 338.0f);
    EXPECT_FLOAT_EQ(MapScaleForField(507, 1), 60840.0f);

    // Without its starting picture the window shows no map.
    DeleteFile(s.Settings.ProgPath + "imblank.bmp");
    EXPECT_FALSE(ActivateMap(s, sky.map, controls));
    EXPECT_EQ(messages.texts().back(), "Could not open file " + s.Settings.ProgPath + "imblank.bmp");
}

TEST(StarMapTexts, CentreTextsReadBackAndBadOnesAreRefused)
{
    struct Case { float ra; const char* text; } ras[] = {
        {float((5 + 35 / 60.0 + 17.3 / 3600.0) * kPi / 12), "05h 35m 17.3s"},
        {float((12 + 7.3 / 3600.0) * kPi / 12), "12h 00m  7.3s"},
        {float((23 + 59 / 60.0 + 59.97 / 3600.0) * kPi / 12), "00h 00m  0.0s"},  // carried, not "60.0s"
    };
    for (const Case& c : ras) {
        EXPECT_EQ(MapRightAscensionText(c.ra), c.text);
        EXPECT_EQ(MapRightAscensionText(ParseMapRightAscension(c.text)), c.text);
    }
    struct DecCase { float dec; const char* text; } decs[] = {
        {-0.5f * kDeg, "-00\u00b0 30m  0.0s"},
        {float((23 + 23 / 60.0 + 28.0 / 3600.0) * kPi / 180), "+23\u00b0 23m 28.0s"},
        {-kHalfPiF, "-90\u00b0 00m  0.0s"},
    };
    for (const DecCase& c : decs) {
        EXPECT_EQ(MapDeclinationText(c.dec), c.text);
        EXPECT_NEAR(ParseMapDeclination(c.text), c.dec, 1e-6);
    }
    for (const char* bad : {"ab  35m 17.3s", "25h 00m  0.0s", "05h 60m  0.0s", "05h 00m  x.0s"})
        EXPECT_THROW(ParseMapRightAscension(bad), ConversionError) << bad;
    for (const char* bad : {"+95\u00b0 00m  0.0s", "+90\u00b0 00m  1.0s", "+1x\u00b0 00m  0.0s"})
        EXPECT_THROW(ParseMapDeclination(bad), ConversionError) << bad;

    // A text that does not convert leaves the map as it was.
    MapState m;
    SetMapCentre(m, 1.0f, 0.2f);
    MapControls c;
    c.raText = "05h 35m 17.3s";
    c.decText = "+1x\u00b0 00m  0.0s";
    EXPECT_THROW(ReadMapControls(m, c), ConversionError);
    EXPECT_FLOAT_EQ(m.ra, 1.0f);
    EXPECT_FLOAT_EQ(m.dec, 0.2f);
}

// ---- stars and names ----

TEST(StarMapRender, StarsSitAtTheirPixelsAndTheBrightestIsNamed)
{
    MapSky sky;
    // Held two centuries on: the names follow their stars to the date.
    PrecessCatalogue(sky.s, kStarSet, kJ2000Epoch + 200.0 * 365.25, 0.0);
    sky.Centre(86.5f * kDeg, -1.0f * kDeg, 10);
    MessageRecorder messages;
    RenderMap(sky.s, sky.map);
    EXPECT_TRUE(messages.texts().empty());
    ASSERT_EQ(sky.map.stars.size(), sky.stars.size());
    for (const auto& st : sky.stars) {
        int x = 0, y = 0;
        float ra = 0.0f, dec = 0.0f;
        sky.Loaded(st.sao, ra, dec);
        ASSERT_TRUE(MapToPixel(sky.map.state, ra, dec, x, y));
        EXPECT_EQ(Pixel(sky.map.image, x, y), kBlack) << st.name;
        // The white outline round the black disc.
        const int outline = int(float(std::array{11, 11, 9, 9, 8, 8, 7}[st.magClass]) * 0.6f);
        EXPECT_EQ(Pixel(sky.map.image, x + outline, y), kWhite) << st.name;
        EXPECT_EQ(Pixel(sky.map.image, x + outline - 2, y), kBlack) << st.name;
    }
    // Names with Greek letters, clear of their stars, and none for a record without a star.
    int ax = 0, ay = 0;
    float ara = 0.0f, adec = 0.0f;
    sky.Loaded(1, ara, adec);
    MapToPixel(sky.map.state, ara, adec, ax, ay);
    const auto names = TextsOf(sky.map, MapText::StarName);
    std::vector<std::string> texts;
    for (const MapText* t : names)
        texts.push_back(t->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"\u03b5", "Alnilam", "34", "\u03b4", "Mintaka", "50", "\u03b6"}));
    for (const MapText* t : names)
        for (const auto& d : sky.map.stars) {
            const int q = int(std::ceil(std::array{11, 11, 9, 9, 8, 8, 7}[d.k] * 0.6f));
            const bool meets = t->x < d.x + q + 1 && d.x - q < t->x + t->width && t->y < d.y + q + 1 &&
                               d.y - q < t->y + t->height;
            EXPECT_FALSE(meets) << t->text << " on the star at " << d.x << "," << d.y;
        }
    EXPECT_GT(names[0]->x, ax);
    EXPECT_LT(names[0]->x, ax + 20);
    EXPECT_NEAR(names[0]->y, ay, names[0]->height);

    // A name whose star has no record is not put at 0h 0°.
    sky.Centre(0.0f, 0.0f, 10);
    RenderMap(sky.s, sky.map);
    EXPECT_TRUE(TextsOf(sky.map, MapText::StarName).empty());

    // The "Stars" switch and missing name files.
    sky.map.state.showStars = false;
    RenderMap(sky.s, sky.map);
    EXPECT_TRUE(sky.map.stars.empty());
    MapSky unnamed(false);
    unnamed.Centre(84.0f * kDeg, -1.0f * kDeg, 10);
    RenderMap(unnamed.s, unnamed.map);
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0], "Could not open file " + unnamed.dir.Root() + "Catalogs/SAO/NAME_CROSSREF.DAT");
    EXPECT_EQ(unnamed.map.stars.size(), 3u);
    EXPECT_TRUE(TextsOf(unnamed.map, MapText::StarName).empty());
}

TEST(StarMapRender, DiscsOfEveryClassAndTheLegendScale)
{
    // Class 0 at f = 0.6: boxes of half-size 6.6 (white outline) and 6.0 (black disc).
    Bitmap b(60, 60);
    DrawMapDisc(b.canvas(), 30, 30, 0, 0.6f);
    EXPECT_EQ(Pixel(b, 30 + 5, 30), kBlack);
    EXPECT_EQ(Pixel(b, 30 - 6, 30), kBlack);
    EXPECT_EQ(Pixel(b, 30 + 6, 30), kWhite);
    // A ringed class has its white centre.
    DrawMapDisc(b.canvas(), 30, 30, 1, 2.0f);
    EXPECT_EQ(Pixel(b, 30, 30), kWhite);
    EXPECT_EQ(Pixel(b, 30 + 15, 30), kBlack);

    StarMap map;
    SetMapSize(map.state, 507, 588);
    DrawMapLegend(map, 0.6f);
    ASSERT_EQ(map.legend.Width(), 507);
    ASSERT_EQ(map.legend.Height(), 72);
    const auto texts = TextsOf(map, MapText::Legend);
    ASSERT_EQ(texts.size(), 13u);
    EXPECT_EQ(texts[0]->text, "Stellar magnitudes");
    EXPECT_EQ(texts[0]->height, 12);
    EXPECT_EQ(texts[1]->text, " < 1.5");
    EXPECT_EQ(texts[1]->height, 10);
    EXPECT_EQ(texts[12]->text, " > 9.5");
    const int columns[3] = {25, 25 + 72, 25 + 144};
    const int rows[4] = {24, 37, 50, 63};
    for (int k = 0; k < 12; ++k) {
        const int x = columns[k / 4], y = rows[k % 4];
        // Black discs, the ringed ones white in the middle (the smallest are a pixel or two).
        if (k < 4) {
            EXPECT_EQ(Pixel(map.legend, x, y), k % 2 == 1 ? kWhite : kBlack) << k;
            EXPECT_EQ(Pixel(map.legend, x - 4, y), kBlack) << k;
        }
        EXPECT_EQ(texts[1 + k]->x, int(float(x) + (k < 4 ? 12.0f : 10.0f) * 0.6f)) << k;
        EXPECT_EQ(texts[1 + k]->y, y - 72 / 11) << k;
    }
    EXPECT_EQ(Pixel(map.legend, columns[0] + 5, rows[0]), kBlack);
    EXPECT_EQ(Pixel(map.legend, columns[0] + 7, rows[0]), kWhite);
}

// ---- grid and reference lines ----

TEST(StarMapGrid, LabelTextsAndTheirPlaceInsideTheMap)
{
    const struct { float hours; const char* text; } hours[] = {
        {2.5f, "2h 30m"}, {5.0f, "5h"}, {5.0f + 59.7f / 60.0f, "6h"}, {23.0f + 59.8f / 60.0f, "0h"},
    };
    for (const auto& h : hours)
        EXPECT_EQ(MapHourLabel(h.hours * kPiF / 12.0f), h.text);
    EXPECT_EQ(MapDegreeLabel(-20.0f * kDeg), "-20\u00b0");
    EXPECT_EQ(MapDegreeLabel(0.0f), "0\u00b0");

    StarMap map;
    SetMapSize(map.state, 507, 588);
    map.image = Bitmap(507, 588);
    Canvas& c = map.image.canvas();
    c.SetFontName("Arial");
    c.SetFontHeight(507 / 40);
    const int th = c.TextHeight("5h");
    DrawMapLabel(map, 100, 600, "5h");
    DrawMapLabel(map, 520, 100, "5h");
    DrawMapLabel(map, -5, -5, "5h");
    ASSERT_EQ(map.texts.size(), 3u);
    EXPECT_EQ(map.texts[0].y, int(588 - 1.2f * float(th)));
    EXPECT_EQ(map.texts[1].x, 507 - c.TextWidth("5h "));
    EXPECT_EQ(map.texts[2].x, c.TextWidth(" "));
    EXPECT_EQ(map.texts[2].y, int(0.2f * float(th)));
}

TEST(StarMapGrid, GridLabelsAndReferenceLinesAtOneAndNinetyDegrees)
{
    for (const int field : {1, 90}) {
        SCOPED_TRACE(field);
        MapSky sky;
        AppState& s = sky.s;
        s.Settings.CurrentTime.julianDay = kJ2000Epoch;
        s.LocalSiderealTime = 1.0f;
        UpdateObserverTrig(s.Observer);
        // Centred on the ecliptic at 100 degrees of longitude.
        float ra = 100.0f * kDeg, dec = 0.0f;
        EclipticToEquatorial(ra, dec, s.Frames, s.Elements, s.Settings.CurrentTime.julianDay);
        sky.Centre(ra, dec, field);
        sky.map.state.showStars = false;
        sky.map.state.showStarLabels = false;
        sky.map.state.raIncrement = field == 1 ? 4 : 60;
        sky.map.state.decIncrement = field == 1 ? 1 : 10;

        sky.map.state.drawGrid = true;
        RenderMap(s, sky.map);
        const auto labels = TextsOf(sky.map, MapText::GridLabel);
        int hourLabels = 0, degreeLabels = 0;
        for (const MapText* t : labels) {
            hourLabels += t->text.find('h') != std::string::npos;
            degreeLabels += t->text.find("\u00b0") != std::string::npos;
            EXPECT_GE(t->x, 0) << t->text;
            EXPECT_LE(t->x + t->width, 507) << t->text;
            EXPECT_GE(t->y, 0) << t->text;
            EXPECT_LE(t->y + t->height, 588) << t->text;
        }
        EXPECT_GE(hourLabels, 2);
        EXPECT_GE(degreeLabels, 2);

        // Each line alone: through the centre where it passes, and nothing far from it.
        sky.map.state.drawGrid = false;
        for (int which = 0; which < 3; ++which) {
            SCOPED_TRACE(which);
            AppSettings& set = s.Settings;
            set.HorizonPlane = which == 0;
            set.EclipticPlane = which == 1;
            set.GalacticPlane = which == 2;
            // The map centred on a point of this line.
            float lra = 0.0f, ldec = 0.0f;
            if (which == 0) {
                HorizonToEquatorial(0.0f, 0.7f, s.LocalSiderealTime, s.Observer, ldec, lra);
            } else {
                lra = 100.0f * kDeg;
                ldec = 0.0f;
                if (which == 1)
                    EclipticToEquatorial(lra, ldec, s.Frames, s.Elements, set.CurrentTime.julianDay);
                else
                    GalacticToEquatorial(lra, ldec, s.Frames);
            }
            sky.Centre(lra, ldec, field);
            RenderMap(s, sky.map);
            EXPECT_TRUE(DarkNear(sky.map.image, 253, 294, 2));
            if (which == 0)
                continue;  // the compass marks sit beside the horizon
            std::vector<std::pair<int, int>> line;
            // Half a pixel apart, over the stretch the map can show.
            const float step = 1.0f / sky.map.state.scale;
            const float from = field == 1 ? 100.0f * kDeg - 0.1f : 0.0f;
            const float to = field == 1 ? 100.0f * kDeg + 0.1f : kTwoPiF;
            for (float l = from; l < to; l += step) {
                float pra = l, pdec = 0.0f;
                if (which == 1)
                    EclipticToEquatorial(pra, pdec, s.Frames, s.Elements, set.CurrentTime.julianDay);
                else
                    GalacticToEquatorial(pra, pdec, s.Frames);
                int x = 0, y = 0;
                if (MapToPixel(sky.map.state, pra, pdec, x, y))
                    line.push_back({x, y});
            }
            int dark = 0, far = 0;
            for (int y = 4; y < 584; ++y)
                for (int x = 4; x < 503; ++x)
                    if (Pixel(sky.map.image, x, y) == kBlack) {
                        ++dark;
                        bool nearLine = false;
                        for (const auto& [lx, ly] : line)
                            if (std::abs(lx - x) <= 2 && std::abs(ly - y) <= 2) {
                                nearLine = true;
                                break;
                            }
                        far += !nearLine;
                    }
            EXPECT_GT(dark, 100);
            EXPECT_EQ(far, 0);
        }
    }
}

TEST(StarMapGrid, MeridiansStopAtTheHorizonInBothHemispheres)
{
    // With the horizon mask, the meridian through the zenith runs up to where it meets the
    // horizon beyond the pole: 55 degrees of declination for an observer at 35 degrees south,
    // -55 for one at 35 north.
    for (const float lat : {-35.0f, 35.0f}) {
        SCOPED_TRACE(lat);
        MapSky sky;
        AppState& s = sky.s;
        s.Settings.HorizonMask = true;
        s.Observer.latitude = lat * kDeg;
        UpdateObserverTrig(s.Observer);
        s.LocalSiderealTime = 4.0f * kPiF / 12.0f;
        sky.map.state.showStars = sky.map.state.showStarLabels = false;
        sky.map.state.drawGrid = true;
        const float side = lat < 0.0f ? 1.0f : -1.0f;
        for (const auto& [dec, drawn] : {std::pair{45.0f, true}, {65.0f, false}}) {
            sky.Centre(s.LocalSiderealTime, side * dec * kDeg, 30);
            RenderMap(s, sky.map);
            EXPECT_EQ(Pixel(sky.map.image, 253, 294 - 30) == kBlack, drawn) << dec;
            EXPECT_EQ(Pixel(sky.map.image, 253, 294 + 30) == kBlack, drawn) << dec;
        }
    }
}

TEST(StarMapGrid, MercatorCutsLinesThatWrapRoundTheMap)
{
    const ScreenPoint points[] = {{10, 100}, {20, 100}, {400, 100}, {410, 100}};
    for (const int kind : {Stereographic, Mercator}) {
        StarMap map;
        SetMapSize(map.state, 507, 588);
        map.state.projection = kind;
        map.image = Bitmap(507, 588);
        DrawMapPolyline(map, points, 4, false);
        EXPECT_EQ(Pixel(map.image, 15, 100), kBlack);
        EXPECT_EQ(Pixel(map.image, 200, 100), kind == Mercator ? kWhite : kBlack);
    }
}

// ---- the printed page ----

TEST(StarMapPrint, PrintsOnePageWithTheMapAndLeavesTheScreenMap)
{
    MapSky sky;
    MessageRecorder messages;
    TMapF form(sky.s);
    form.FormActivate();
    MapControls c = form.Controls();
    c.raText = "05h 36m  0.0s";
    c.decText = "-01\u00b0 00m  0.0s";
    c.fieldOfView = 10;
    form.SetControls(c);
    form.RedrawBtnClick();
    const QImage before = form.Map().image.image().copy();

    QTemporaryDir tmp;
    const QString pdf = tmp.path() + "/map.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(form.PrintMap(printer));
    EXPECT_TRUE(messages.texts().empty());

    // Printed discs grow with the print factor: trunc(2000 0.6 / 507) = 2.
    const MapPage page = form.RenderPage();
    ASSERT_EQ(page.map.Width(), 2000);
    ASSERT_EQ(page.map.Height(), 2400);
    ASSERT_EQ(page.legend.Height(), 285);
    EXPECT_EQ(Pixel(page.legend, 100 + 19, 95), kBlack);
    EXPECT_EQ(Pixel(page.legend, 100 + 21, 95), kWhite);

    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(10000));
    EXPECT_TRUE(QString(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\n")));
    QProcess raster;
    raster.start("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, tmp.path() + "/page"});
    ASSERT_TRUE(raster.waitForFinished(20000));
    QImage shown(tmp.path() + "/page.png");
    ASSERT_FALSE(shown.isNull());
    const MapPageLayout layout = LayOutMapPage(QSizeF(printer.width(), printer.height()), page);
    const double k = 72.0 / printer.resolution();
    for (const auto& st : sky.stars) {
        int x = 0, y = 0;
        ASSERT_TRUE(MapToPixel(form.Map().state, st.ra, st.dec, x, y));
        // The star's place on the paper, through the screen map's proportions.
        const double px = (layout.map.left() + layout.map.width() * (x + 0.5) / 507.0) * k;
        const double py = (layout.map.top() + layout.map.height() * (y + 0.5) / 588.0) * k;
        const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
        const int sx = int(px + area.left() * k), sy = int(py + area.top() * k);
        bool dark = false;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                dark = dark || qGray(shown.pixel(sx + dx, sy + dy)) < 100;
        EXPECT_TRUE(dark) << st.name;
    }

    // The screen map is as it was: "Redraw" draws the same picture.
    form.RedrawBtnClick();
    EXPECT_EQ(form.Map().image.image(), before);
}

// ---- the window ----

TEST(StarMapForm, ControlsCommandsAndErrors)
{
    MapSky sky;
    MessageRecorder messages;
    TMapF form(sky.s);
    EXPECT_EQ(form.windowTitle(), "Create a map");
    for (const char* name : {"RedrawBtn", "PrintBtn"})
        EXPECT_NE(form.findChild<QPushButton*>(name), nullptr) << name;
    for (const char* name : {"SymbolSize", "DecIncrement", "RAIncrement", "FieldOfView"})
        EXPECT_NE(form.findChild<QSpinBox*>(name), nullptr) << name;
    for (const char* name : {"ShowLabels", "DrawGrid"})
        EXPECT_NE(form.findChild<QCheckBox*>(name), nullptr) << name;
    for (const char* name : {"RAEdit", "DecEdit"})
        EXPECT_NE(form.findChild<QLineEdit*>(name), nullptr) << name;
    for (const char* name : {"ShowStars", "ShowStarLabels", "PrintItem", "PrintPreview", "SaveAsPdf"})
        EXPECT_NE(form.findChild<QAction*>(name), nullptr) << name;
    EXPECT_EQ(form.findChild<QSpinBox*>("RAIncrement")->singleStep(), 4);

    sky.s.Settings.ShowGrid = true;
    form.FormActivate();
    auto* ra = form.findChild<QLineEdit*>("RAEdit");
    EXPECT_EQ(ra->displayText().toStdString(), MapRightAscensionText(form.Map().state.ra));
    EXPECT_TRUE(form.findChild<QCheckBox*>("DrawGrid")->isChecked());

    // Centre on the fixture stars, then a bad centre: its message, and the map stays.
    form.findChild<QLineEdit*>("RAEdit")->setText("05h 36m  0.0s");
    form.findChild<QLineEdit*>("DecEdit")->setText("-01\u00b0 00m  0.0s");
    form.findChild<QSpinBox*>("FieldOfView")->setValue(10);
    form.findChild<QPushButton*>("RedrawBtn")->click();
    EXPECT_EQ(form.Map().stars.size(), 3u);
    EXPECT_FALSE(TextsOf(form.Map(), MapText::GridLabel).empty());
    const QImage good = form.Map().image.image().copy();
    ra->setText("xxh 36m  0.0s");
    form.findChild<QPushButton*>("RedrawBtn")->click();
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_NE(messages.texts()[0].find("is not a valid integer value"), std::string::npos);
    EXPECT_EQ(form.Map().image.image(), good);
    ra->setText("05h 36m  0.0s");

    // "Draw the grid" and the Show items switch their layers.
    form.findChild<QCheckBox*>("DrawGrid")->setChecked(false);
    form.findChild<QPushButton*>("RedrawBtn")->click();
    EXPECT_TRUE(TextsOf(form.Map(), MapText::GridLabel).empty());
    form.findChild<QAction*>("ShowStars")->trigger();
    EXPECT_TRUE(form.Map().stars.empty());
    form.findChild<QAction*>("ShowStarLabels")->trigger();
    EXPECT_TRUE(TextsOf(form.Map(), MapText::StarName).empty());
    EXPECT_FALSE(form.findChild<QCheckBox*>("ShowLabels")->isChecked());
    form.findChild<QAction*>("ShowStars")->trigger();
    form.findChild<QAction*>("ShowStarLabels")->trigger();

    // "Print" prints as "&Print" does, and "Save as PDF..." writes the same page.
    QTemporaryDir tmp;
    const QString printed = tmp.path() + "/printed.pdf", saved = tmp.path() + "/saved.pdf";
    form.SetPrintDialog([&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(printed);
        return true;
    });
    form.findChild<QPushButton*>("PrintBtn")->click();
    EXPECT_TRUE(FileExists(printed.toStdString()));
    form.SetPdfFileChooser([&] { return saved; });
    form.findChild<QAction*>("SaveAsPdf")->trigger();
    EXPECT_TRUE(FileExists(saved.toStdString()));
    form.SetPdfFileChooser([&] { return tmp.path() + "/no/such/folder/map.pdf"; });
    form.findChild<QAction*>("SaveAsPdf")->trigger();
    EXPECT_EQ(messages.texts().back(), "Could not write file " + tmp.path().toStdString() + "/no/such/folder/map.pdf");
}

TEST(StarMapForm, CreateMapOpensTheWindowOnTheSkyView)
{
    MapSky sky;
    MessageRecorder messages;
    AppWindows w = CreateAppWindows(sky.s);
    ASSERT_NE(w.MapF, nullptr);
    // The window is modal: it is closed as soon as it shows.
    QTimer::singleShot(0, w.MapF, [&] { w.MapF->reject(); });
    w.MainF->Action("CreateMap")->trigger();
    EXPECT_FALSE(w.MapF->isVisible());
    EXPECT_EQ(w.MapF->Map().image.Width(), 507);
    EXPECT_FALSE(w.MapF->findChild<QLineEdit*>("RAEdit")->displayText().trimmed().isEmpty());
    delete w.MainF;
}

// ---- the render tool ----

TEST(StarMapTool, PdfAndPngAreThePageTheWindowPrints)
{
    const std::string root = BuildDataRoot();
    if (!FileExists(StarCountPath(root)))
        GTEST_SKIP() << "no data folder";
    QTemporaryDir tmp;
    const QString png = tmp.path() + "/orion.png", pdf = tmp.path() + "/orion.pdf";
    const QStringList common = {"--map", "--data", QString::fromStdString(root), "--date", "2026-01-15",
                                "--time", "21:00", "--ra", "5:35", "--dec", "-5:23", "--field", "30"};
    for (const QString& out : {png, pdf}) {
        QProcess tool;
        tool.start(QString::fromStdString(root + "kestrune-render"), common + QStringList{"--out", out});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }

    // The window opened on the same sky view, with the same centre and field typed in, and the
    // grid increments it chooses for that field.
    AppState s;
    ASSERT_TRUE(StartUpOnRealData(s, 1280, 800, MakeTime(2026, 1, 15, 21, 0)));
    StarMap map;
    MapControls controls;
    MessageRecorder messages;
    ASSERT_TRUE(ActivateMap(s, map, controls));
    controls.raText = "05h 35m  0.0s";
    controls.decText = "-05\u00b0 23m  0.0s";
    controls.fieldOfView = 30;
    MapGridIncrementsForField(30, controls.raIncrement, controls.decIncrement);
    RedrawMap(s, map, controls);
    const MapPage page = RenderMapPage(s, map);
    EXPECT_GT(map.stars.size(), 50u);
    EXPECT_EQ(QImage(png).convertToFormat(QImage::Format_RGB32), MapPageImage(page));

    QProcess images;
    images.start("pdfimages", {"-png", pdf, tmp.path() + "/img"});
    ASSERT_TRUE(images.waitForFinished(20000));
    EXPECT_EQ(QImage(tmp.path() + "/img-000.png").convertToFormat(QImage::Format_RGB32), page.map.image());
    EXPECT_EQ(QImage(tmp.path() + "/img-001.png").convertToFormat(QImage::Format_RGB32), page.legend.image());
}
