/*
 * Checks the star map from its projection to the printed chart. MapSky writes a tiny star
 * catalogue into a folder of its own and loads it; RenderMap then draws into StarMap's image and
 * fills its lists of stars, texts, objects and rings, which the tests compare with MapToPixel and
 * with pixels of the image. The window tests drive TMapF through its controls by object name, with
 * a MessageRecorder to collect messages. Tests on the real data folder are skipped when it has no
 * star files; those of the tool run kestrune-render and read its PDFs back with pdfinfo, pdftotext
 * and pdfimages, which must be installed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QAction>
#include <QTest>
#include <QMenuBar>
#include <QLabel>
#include <QFileDialog>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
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
#include <tuple>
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
#include "starmap/map_targets.h"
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
    // Declared first, so it is destroyed after the state and the map that were loaded from it.
    DataDir dir;
    AppState s;
    StarMap map;
    struct Star { int sao; float ra, dec; int magClass; const char* designation; const char* name; };
    std::vector<Star> stars = {
        {1, 84.05f * kDeg, -1.20f * kDeg, 0, "   Eps Ori", "Alnilam"},
        {2, 83.00f * kDeg, -0.30f * kDeg, 2, " 34Del Ori", "Mintaka"},
        {3, 85.19f * kDeg, -1.94f * kDeg, 6, " 50Zet Ori", ""},
    };

    // The files must be written before the loading at the end reads them. With names false the
    // folder gets no NAME_CROSSREF.DAT, which lets a test see the map without star names. The map
    // state is set by hand and not by ActivateMap, so a test that calls RenderMap directly must
    // call Centre first to give the map its centre and scale.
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
        // Refers to record 5, which was written without a star. The star test later centres the
        // map on 0h 0° and expects that this name does not appear there.
        WriteNameRecord(nameFile, NameRecord{5, "   Alp Ori", "Nowhere"});
        AtomicReplace(root + "Catalogs/SAO/SAO_FULL.DAT", full.str());
        if (names)
            AtomicReplace(root + "Catalogs/SAO/NAME_CROSSREF.DAT", nameFile.str());
        // ActivateMap needs imblank.bmp to open the map; the picture has the size of the screen
        // map, 507 x 588.
        QImage blank(507, 588, QImage::Format_RGB32);
        blank.fill(Qt::white);
        blank.save(QString::fromStdString(root + "imblank.bmp"), "BMP");

        AppSettings& set = s.Settings;
        set.ProgPath = root;
        set.MaxStarMag = 1100;
        // Class k starts at 7k here, and the stars are written with the magnitude 7 x class + 2,
        // so they lie inside their classes: 2 between 0 and 7, 16 between 14 and 21, 44 between 42
        // and 49.
        for (int k = 0; k < 12; ++k)
            set.StarSizes[k] = 7 * k;
        // The figures, reference lines and horizon mask are off, so a test switches on just the
        // layer it looks at and can put the dark pixels down to it.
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
        // Searches the stars in memory, whose places may have been precessed, unlike those in the
        // stars member. With no match ra and dec stay as the caller set them.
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
        // The scale depends on W, so the map's size must be set first, as the constructor does.
        // With W = 507 a field of 10 degrees gives 6084.
        SetMapCentre(map.state, ra, dec);
        map.state.scale = MapScaleForField(map.state.W, field);
    }
};

// The mask leaves the 24 colour bits, to compare with kBlack and kWhite. It would also turn a
// negative result into a colour (-1 becomes white), so x and y should lie inside the bitmap;
// DarkNear tests the unmasked value instead.
int Pixel(const Bitmap& b, int x, int y) { return b.canvas().Pixel(x, y) & 0xFFFFFF; }

// True if some pixel in the square of 2r + 1 on a side round (x, y) has a low byte below 160.
// Looking at a neighbourhood absorbs the rounding of curves to pixels, and the limit of 160 also
// accepts greys. Negative pixel values are passed over and not taken for a colour.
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

// Returns pointers into map.texts in the order the texts were added, so callers may index them.
// They dangle once the list is rebuilt: ask again after a RenderMap.
std::vector<const MapText*> TextsOf(const StarMap& map, MapText::Kind kind)
{
    std::vector<const MapText*> out;
    for (const MapText& t : map.texts)
        if (t.kind == kind)
            out.push_back(&t);
    return out;
}

} // namespace

namespace {

// code stays -1 when the tool did not finish, so it matches none of the exit codes 0, 1 and 2 that
// the tests expect.
struct ToolRun {
    int code = -1;
    std::string err;
};

// Runs the tool for a fixed date and time; the tests that compare with its picture start their own
// state at the same moment, and the two must change together. If the tool cannot start or takes
// over 60 seconds, the default ToolRun is returned, and QProcess's destructor kills a process that
// is still running.
ToolRun RunRender(const QStringList& args)
{
    QProcess tool;
    tool.start(QString::fromStdString(BuildDataRoot() + "kestrune-render"),
               QStringList{"--map", "--data", QString::fromStdString(BuildDataRoot()), "--date", "2026-01-15",
                           "--time", "21:00"} + args);
    if (!tool.waitForFinished(60000))
        return {};
    return {tool.exitCode(), tool.readAllStandardError().toStdString()};
}

// Returns what the program printed. A program that cannot start gives an empty text and no error
// here, so the failure shows up in the caller's check of the text.
QString PdfTool(const char* tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPages(const QString& pdf)
{
    // -1 if pdfinfo printed no page count, for instance because there is no such PDF; it cannot
    // equal an expected count.
    const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(PdfTool("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

// ---- projection ----

TEST(StarMapProjection, CentreNorthUpEastLeftAndBackInEveryKind)
{
    // Kinds 0 to 3 go through the same checks: the centre lands on (cx, cy), a greater declination
    // lies higher, and a greater right ascension lies further left, as in the sky seen from the
    // ground.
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
            // Pixels are whole numbers, so the way there and back may lose up to one in each
            // direction.
            EXPECT_TRUE(MapToPixel(m, ra, dec, x, y)) << px << "," << py;
            EXPECT_NEAR(x, px, 1);
            EXPECT_NEAR(y, py, 1);
        }
    }
}

TEST(StarMapActivation, FieldFromTheSettingsCentreFromTheObjectOrTheSkyView)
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
    // Must follow the two angles, since the view's trigonometry is worked out from them.
    UpdateViewTrig(s.View);
    MapControls controls;
    MessageRecorder messages;
    // The map opens at the field of its settings (20 degrees unless changed) with the grid it
    // chooses for it; the sky view's zoom plays no part.
    for (const auto& [field, scale, ra, dec] : {std::tuple{20, 3042.0f, 15, 4}, {180, 338.0f, 60, 10}}) {
        // Both expected scales are 120 x 507 / field: 60840 / 20 = 3042 and 60840 / 180 = 338.
        s.Settings.Map.FieldOfView = field;
        ASSERT_TRUE(ActivateMap(s, sky.map, controls));
        EXPECT_FLOAT_EQ(sky.map.state.scale, scale);
        EXPECT_EQ(controls.fieldOfView, field);
        EXPECT_EQ(controls.raIncrement, ra);
        EXPECT_EQ(controls.decIncrement, dec);
    }
    EXPECT_EQ(controls.symbolSize, 1);
    // With no object chosen, on the sky view's centre.
    const MapState& m = sky.map.state;
    float dec = 0.0f, ra = 0.0f;
    // Takes the pixel at the view's centre back to the sky; ScreenToSky writes declination before
    // right ascension. The right ascension is normalised for the comparison, as it could otherwise
    // differ from the map's by a full turn.
    ScreenToSky(MakeSkyProjection(s), 400, 300, 300.0f, 400, 300, dec, ra);
    EXPECT_NEAR(m.ra, NormalizeAngle(ra), 1e-6);
    EXPECT_NEAR(m.dec, dec, 1e-6);
    EXPECT_TRUE(m.target.empty());
    // The finder chart's layers and the star names to magnitude 4 come with the settings.
    EXPECT_TRUE(m.showDeepSky && m.showPlanets && m.titleBlock && m.telradRings && m.eyepieceRing);
    EXPECT_FALSE(m.labelAllStars);
    EXPECT_FLOAT_EQ(m.starLabelMag, 4.0f);

    // On the information window's object, at its place of date, and the window keeps it.
    s.CurrentObject.category = StarCategory;
    // Picks stars[1], SAO 2: the category and the number stored for that category together name
    // the object. m refers to sky.map.state, so the checks below see what the new activation
    // leaves.
    s.CurrentObject.numberOf(StarCategory) = 2;
    ASSERT_TRUE(ActivateMap(s, sky.map, controls));
    EXPECT_NEAR(m.ra, sky.stars[1].ra, 1e-5);
    EXPECT_NEAR(m.dec, sky.stars[1].dec, 1e-5);
    // The designation is spelled out, 34Del Ori as 34 Delta Orionis, and the proper name follows.
    EXPECT_EQ(m.target, "SAO 2, 34 Delta Orionis, Mintaka");
    EXPECT_EQ(s.CurrentObject.category, StarCategory);
    EXPECT_EQ(controls.raText, MapRightAscensionText(m.ra));
    // A centre typed in is no longer the object's.
    controls.raText = "05h 00m  0.0s";
    // The edited text gives another centre, so the star's label must go; kept, it would put
    // Mintaka's name on a chart of a different field.
    RedrawMap(s, sky.map, controls);
    EXPECT_TRUE(m.target.empty());
    // What follows << is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(messages.texts().empty()) << messages.texts().front();

    // Without its starting picture the window shows no map.
    DeleteFile(s.Settings.ProgPath + "imblank.bmp");
    // This step comes last because it deletes a file of the fixture: ActivateMap reports it and
    // returns false.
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
    // The round trip is compared as text, not as an angle: 23h 59m 59.97s rounds to 60.0 seconds,
    // carries through minutes and hours to 00h, and so reads back as 0 instead of nearly 24h.
    for (const Case& c : ras) {
        EXPECT_EQ(MapRightAscensionText(c.ra), c.text);
        EXPECT_EQ(MapRightAscensionText(ParseMapRightAscension(c.text)), c.text);
    }
    // The first angle has zero whole degrees, so its sign must be taken from the text's minus and
    // not from the number, where -0 and 0 are the same. Declinations are compared to 1e-6 radian,
    // about 0.2 arcsecond.
    struct DecCase { float dec; const char* text; } decs[] = {
        {-0.5f * kDeg, "-00\u00b0 30m  0.0s"},
        {float((23 + 23 / 60.0 + 28.0 / 3600.0) * kPi / 180), "+23\u00b0 23m 28.0s"},
        {-kHalfPiF, "-90\u00b0 00m  0.0s"},
    };
    for (const DecCase& c : decs) {
        EXPECT_EQ(MapDeclinationText(c.dec), c.text);
        EXPECT_NEAR(ParseMapDeclination(c.text), c.dec, 1e-6);
    }
    // In turn: letters in the hours, too many hours, 60 minutes, and a letter in the seconds.
    for (const char* bad : {"ab  35m 17.3s", "25h 00m  0.0s", "05h 60m  0.0s", "05h 00m  x.0s"})
        EXPECT_THROW(ParseMapRightAscension(bad), ConversionError) << bad;
    // The pole itself is accepted above, but one second beyond it is refused, so the limit has to
    // be tested on the whole angle and not on the degrees alone.
    for (const char* bad : {"+95\u00b0 00m  0.0s", "+90\u00b0 00m  1.0s", "+1x\u00b0 00m  0.0s"})
        EXPECT_THROW(ParseMapDeclination(bad), ConversionError) << bad;

    // A text that does not convert leaves the map as it was.
    MapState m;
    SetMapCentre(m, 1.0f, 0.2f);
    MapControls c;
    c.raText = "05h 35m 17.3s";
    c.decText = "+1x\u00b0 00m  0.0s";
    // The right ascension is valid here and the declination is not, so both texts must be
    // converted before either is stored. Storing the first at once would leave m.ra at 1.463
    // instead of 1.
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
    // Two centuries of precession add about 2.6 degrees of right ascension near the equator, which
    // takes the belt from about 84 to 86.6 degrees; hence this centre. A name placed by the
    // catalogue's original position would stand some 135 pixels from its star.
    sky.Centre(86.5f * kDeg, -1.0f * kDeg, 10);
    MessageRecorder messages;
    RenderMap(sky.s, sky.map);
    EXPECT_TRUE(messages.texts().empty());
    ASSERT_EQ(sky.map.stars.size(), sky.stars.size());
    for (const auto& st : sky.stars) {
        int x = 0, y = 0;
        float ra = 0.0f, dec = 0.0f;
        // Asks for the loaded place, since PrecessCatalogue has moved it away from st.ra and
        // st.dec.
        sky.Loaded(st.sao, ra, dec);
        ASSERT_TRUE(MapToPixel(sky.map.state, ra, dec, x, y));
        EXPECT_EQ(Pixel(sky.map.image, x, y), kBlack) << st.name;
        // The white outline round the black disc.
        const int outline = int(float(std::array{11, 11, 9, 9, 8, 8, 7}[st.magClass]) * 0.6f);
        // outline is the half-size at the screen factor 0.6, cut to whole pixels: 6.6 gives 6 for
        // class 0, 5.4 gives 5 for class 2, 4.2 gives 4 for class 6. That pixel still belongs to
        // the white rim, and two pixels further in the disc is black.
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
    // A name is split into separate texts for the number, the Greek letter and the proper name,
    // with absent parts left out. Eps Ori has no number, 50 Zet Ori has no proper name in the
    // fixture, and the record for SAO 5 adds nothing.
    EXPECT_EQ(texts, (std::vector<std::string>{"\u03b5", "Alnilam", "34", "\u03b4", "Mintaka", "50", "\u03b6"}));
    for (const MapText* t : names)
        for (const auto& d : sky.map.stars) {
            // Here the half-size is rounded up, 6.6 to 7, so that the box is not smaller than the
            // drawn outline. The condition that follows is true when the text's box and the disc's
            // box overlap in both directions. d.k indexes seven sizes, enough for the fixture's
            // classes 0, 2 and 6.
            const int q = int(std::ceil(std::array{11, 11, 9, 9, 8, 8, 7}[d.k] * 0.6f));
            const bool meets = t->x < d.x + q + 1 && d.x - q < t->x + t->width && t->y < d.y + q + 1 &&
                               d.y - q < t->y + t->height;
            EXPECT_FALSE(meets) << t->text << " on the star at " << d.x << "," << d.y;
        }
    // names[0] is the epsilon of SAO 1: it must stand to the right of its star, close by and at
    // about the same height.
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
    // Without the name file the stars are still drawn, the names are left out, and one message is
    // given. The same recorder heard nothing from the first map, so this message has index 0.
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
    // The black box runs from 24 to 36 and leaves out its right edge, so pixel 24 is black while
    // pixel 36 shows the white outline.
    EXPECT_EQ(Pixel(b, 30 - 6, 30), kBlack);
    EXPECT_EQ(Pixel(b, 30 + 6, 30), kWhite);
    // A ringed class has its white centre.
    DrawMapDisc(b.canvas(), 30, 30, 1, 2.0f);
    // This disc is drawn over the first one: at the factor 2 its centre is white, and 15 pixels
    // out is in the black ring.
    EXPECT_EQ(Pixel(b, 30, 30), kWhite);
    EXPECT_EQ(Pixel(b, 30 + 15, 30), kBlack);

    StarMap map;
    SetMapSize(map.state, 507, 588);
    DrawMapLegend(map, 0.6f);
    ASSERT_EQ(map.legend.Width(), 507);
    ASSERT_EQ(map.legend.Height(), 72);
    const auto texts = TextsOf(map, MapText::Legend);
    // The heading and one text for each of the twelve discs.
    ASSERT_EQ(texts.size(), 13u);
    EXPECT_EQ(texts[0]->text, "Stellar magnitudes");
    EXPECT_EQ(texts[0]->height, 12);
    EXPECT_EQ(texts[1]->text, " < 1.5");
    EXPECT_EQ(texts[1]->height, 10);
    EXPECT_EQ(texts[12]->text, " > 9.5");
    const int columns[3] = {25, 25 + 72, 25 + 144};
    const int rows[4] = {24, 37, 50, 63};
    // The classes run down the columns, four to a column. k = 5 is in the second column and second
    // row, with its disc at (97, 37) and its text at x = 97 + 6 = 103 and y = 37 - 6 = 31, as 72 /
    // 11 is a whole-number division.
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
    // The first disc has a radius of 10 x 0.6 = 6 pixels, so it is black at 5 and white at 7.
    EXPECT_EQ(Pixel(map.legend, columns[0] + 5, rows[0]), kBlack);
    EXPECT_EQ(Pixel(map.legend, columns[0] + 7, rows[0]), kWhite);
}

// ---- deep-sky objects, bodies and sight marks ----

TEST(StarMapObjects, SymbolsAtTheirPlacesOfDateNamedClearOfTheStars)
{
    MapSky sky;
    AppState& s = sky.s;
    // Twenty-six years past the catalogues' equinox: the objects move to the date.
    const double jd = kJ2000Epoch + 26.0 * 365.25;
    s.Settings.CurrentTime.julianDay = jd;
    // No catalogue is in use to begin with, so the map holds just what table adds below.
    s.Settings.UseCat.fill(false);
    s.Settings.ShowObjects.fill(true);
    // Puts objects straight into catalogue cat and marks it used and loaded, so the test needs no
    // deep-sky files. The vector is taken by value because its places are completed before it is
    // moved into the state.
    auto table = [&](int cat, std::vector<DeepSkyObject> objects) {
        // Given at their catalogue places, as the files hold them.
        for (DeepSkyObject& o : objects) {
            o.ra2000 = o.ra;
            o.dec2000 = o.dec;
        }
        s.Settings.UseCat[std::size_t(cat)] = true;
        s.DeepSky.Cat[std::size_t(cat)].loaded = true;
        s.DeepSky.Cat[std::size_t(cat)].objects = std::move(objects);
    };
    const float arcmin = kDeg / 60.0f;
    DeepSkyObject nebula;  // a diffuse nebula 40' x 20' beside the stars
    nebula.number = 42;
    nebula.type = 3;
    nebula.ra = 84.6f * kDeg;
    nebula.dec = -3.0f * kDeg;
    nebula.major = 40.0f * arcmin;
    nebula.minor = 20.0f * arcmin;
    DeepSkyObject same = nebula;  // the same nebula in the NGC, named by Messier's number
    // It has the place, size and type of M 42, so the map is to show one symbol for the two, and
    // the Messier entry is the one kept.
    same.number = 1976;
    DeepSkyObject galaxy;  // 60' x 20' at 45 degrees, and a galaxy of unknown size
    galaxy.number = 7;
    galaxy.type = 5;
    galaxy.ra = 87.0f * kDeg;
    galaxy.dec = 0.5f * kDeg;
    galaxy.major = 60.0f * arcmin;
    galaxy.minor = 20.0f * arcmin;
    galaxy.posAngle = 45.0f * kDeg;
    DeepSkyObject small = galaxy;
    small.number = 8;
    small.ra = 88.0f * kDeg;
    small.major = small.minor = small.posAngle = 0.0f;
    DeepSkyObject hidden = galaxy;  // its type is switched off
    hidden.number = 9;
    hidden.ra = 85.5f * kDeg;
    hidden.draw = false;
    table(MessierCat, {nebula});
    table(RngcCat, {same});
    table(Rc3Cat, {galaxy, small, hidden});
    MapState& m = sky.map.state;
    m.showDeepSky = m.showDeepSkyLabels = true;
    sky.Centre(86.0f * kDeg, -1.0f * kDeg, 10);
    MessageRecorder messages;
    RenderMap(s, sky.map);
    EXPECT_TRUE(messages.texts().empty());

    // Five objects were given; the NGC copy of the nebula and the hidden galaxy drop out. The
    // others come in the order M 42, RC3 7, RC3 8, on which the indexes 0, 1 and 2 below depend.
    ASSERT_EQ(sky.map.objects.size(), 3u);
    std::vector<std::string> labels;
    for (const MapText* t : TextsOf(sky.map, MapText::ObjectName))
        labels.push_back(t->text);
    EXPECT_EQ(labels, (std::vector<std::string>{"M 42", "RC3 7", "RC3 8"}));
    PrecessionCache cache;
    for (const auto& o : sky.map.objects) {
        const DeepSkyObject& d = s.DeepSky.Cat[std::size_t(o.catalogue)].objects[std::size_t(o.index)];
        float ra = d.ra, dec = d.dec;
        // Changes ra and dec in place, with the new date given before the old one. They are
        // copies, so the table keeps its catalogue places for the renderings that follow.
        PrecessPosition(ra, dec, jd, kJ2000Epoch, cache);
        int x = 0, y = 0;
        ASSERT_TRUE(MapToPixel(m, ra, dec, x, y));
        EXPECT_EQ(o.x, x) << o.label;
        EXPECT_EQ(o.y, y) << o.label;
    }
    // The nebula's square spans its size (scale / 2 pixels a radian here).
    const auto& neb = sky.map.objects[0];
    // a and b are half-axes in pixels: at 3042 pixels a radian, half of 40' is 17.7 and half of
    // 20' is 8.85. The right and top sides must be dark, and a point half-way to the corner must
    // be clear, since the symbol is an outline and not filled.
    EXPECT_NEAR(neb.a, 6084.0f / 2.0f * 20.0f * arcmin, 1.0f);
    EXPECT_NEAR(neb.b, 6084.0f / 2.0f * 10.0f * arcmin, 1.0f);
    EXPECT_TRUE(DarkNear(sky.map.image, neb.x + int(neb.a), neb.y, 1));
    EXPECT_TRUE(DarkNear(sky.map.image, neb.x, neb.y - int(neb.b), 1));
    EXPECT_FALSE(DarkNear(sky.map.image, neb.x + int(neb.a) / 2, neb.y + int(neb.b) / 2, 1));
    // The galaxy's ellipse: its long axis turned 45 degrees from north to east (up and left),
    // its short axis across it.
    const auto& gal = sky.map.objects[1];
    // The long half-axis is 30' at 3042 pixels a radian, or 26.5 pixels. The angle is allowed 2
    // degrees, since north at a galaxy beside the centre is not exactly straight up on the map.
    EXPECT_NEAR(gal.a, 6084.0f / 2.0f * 30.0f * arcmin, 1.0f);
    const float t = gal.angle;
    EXPECT_NEAR(t, 45.0f * kDeg, 2.0f * kDeg);
    // Gives the pixel at the distance r from the galaxy's centre in the direction turn, measured
    // from up towards the left, that is from north towards east. A negative r gives the opposite
    // end of the axis.
    auto along = [&](float r, float turn, int& x, int& y) {
        x = int(std::lround(float(gal.x) - r * std::sin(turn)));
        y = int(std::lround(float(gal.y) - r * std::cos(turn)));
    };
    int x = 0, y = 0;
    along(gal.a, t, x, y);
    EXPECT_TRUE(DarkNear(sky.map.image, x, y, 1));
    along(-gal.a, t, x, y);
    EXPECT_TRUE(DarkNear(sky.map.image, x, y, 1));
    along(gal.b, t + kHalfPiF, x, y);
    EXPECT_TRUE(DarkNear(sky.map.image, x, y, 1));
    // The long half-axis laid along the short one ends well outside the ellipse, at 26.5 pixels
    // where the edge is at 8.85. A circle would be dark here.
    along(gal.a, t + kHalfPiF, x, y);
    EXPECT_FALSE(DarkNear(sky.map.image, x, y, 1));
    // Unknown size: the smallest symbol, half as wide as long.
    EXPECT_FLOAT_EQ(sky.map.objects[2].b, sky.map.objects[2].a / 2.0f);

    // The names keep off the stars and off the star names.
    for (const MapText* o : TextsOf(sky.map, MapText::ObjectName)) {
        // Two label boxes overlap if they do so in both x and y. The test against the stars below
        // asks just whether a star's centre lies in a label.
        for (const MapText* n : TextsOf(sky.map, MapText::StarName))
            EXPECT_FALSE(o->x < n->x + n->width && n->x < o->x + o->width && o->y < n->y + n->height &&
                         n->y < o->y + o->height)
                << o->text << " on " << n->text;
        for (const auto& d : sky.map.stars)
            EXPECT_FALSE(o->x <= d.x && d.x < o->x + o->width && o->y <= d.y && d.y < o->y + o->height)
                << o->text << " on a star";
    }

    // The Show items switch them; off, the map is the plain star map.
    m.showDeepSkyLabels = false;
    // The labels go but the three symbols stay, so the two switches work separately.
    RenderMap(s, sky.map);
    EXPECT_EQ(sky.map.objects.size(), 3u);
    EXPECT_TRUE(TextsOf(sky.map, MapText::ObjectName).empty());
    // A deep copy, because RenderMap draws the map anew and the last check needs the picture with
    // its symbols.
    const QImage with = sky.map.image.image().copy();
    m.showDeepSky = false;
    RenderMap(s, sky.map);
    EXPECT_TRUE(sky.map.objects.empty());
    s.Settings.UseCat.fill(false);
    // The layer is on again but no catalogue is in use, which also leaves the map without objects.
    m.showDeepSky = true;
    RenderMap(s, sky.map);
    EXPECT_TRUE(sky.map.objects.empty());
    EXPECT_NE(sky.map.image.image(), with);
}

TEST(StarMapMarks, RingRadiiForTwoFieldsAndAnOpenTargetCross)
{
    // Pixels of a circle across d degrees in the map's kind 0: scale sin(d / 2) / 2.
    struct Case { int field; float scale; };
    for (const Case c : {Case{10, 6084.0f}, Case{30, 2028.0f}}) {
        SCOPED_TRACE(c.field);
        MapSky sky;
        MapState& m = sky.map.state;
        // Stars and their names are off, so they cannot supply the dark pixels looked for on the
        // rings.
        m.showStars = m.showStarLabels = false;
        m.telradRings = m.eyepieceRing = m.targetCross = true;
        m.eyepieceField = 1.5f;
        sky.Centre(1.0f, 0.3f, c.field);
        ASSERT_FLOAT_EQ(m.scale, c.scale);
        RenderMap(sky.s, sky.map);
        // In the order of sky.map.rings: the three Telrad circles, then the eyepiece's.
        const float diameters[4] = {0.5f, 2.0f, 4.0f, 1.5f};
        ASSERT_EQ(sky.map.rings.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            // At a field of 10 degrees the 4-degree ring has the radius 3042 x sin(2°) = 106.2
            // pixels; at 30 degrees it has a third of that, 35.4.
            const float r = c.scale * std::sin(diameters[i] / 2.0f * kDeg) / 2.0f;
            EXPECT_NEAR(sky.map.rings[std::size_t(i)], r, 0.05f) << diameters[i];
            EXPECT_NEAR(MapRingRadius(m, diameters[i]), r, 0.05f);
            // On the image: dark on the ring, left and right of the centre.
            if (r > 14.0f) {
                // Smaller rings come close to the cross and are not looked for on the image. The
                // check is made three rows off the centre line, clear of the cross's level arms;
                // at a radius of 17.7 the ring is just 0.3 pixel further in there.
                EXPECT_TRUE(DarkNear(sky.map.image, m.cx + int(r), m.cy + 3, 1)) << diameters[i];
                EXPECT_TRUE(DarkNear(sky.map.image, m.cx - int(r), m.cy - 3, 1)) << diameters[i];
            }
        }
        // The cross's arms, and the target itself left clear.
        EXPECT_EQ(Pixel(sky.map.image, m.cx + 8, m.cy), kBlack);
        EXPECT_EQ(Pixel(sky.map.image, m.cx, m.cy - 8), kBlack);
        EXPECT_EQ(Pixel(sky.map.image, m.cx, m.cy), kWhite);
        EXPECT_EQ(Pixel(sky.map.image, m.cx + 2, m.cy + 2), kWhite);
    }
    // Near the pole the radius is measured southwards.
    MapState m;
    SetMapSize(m, 507, 588);
    m.scale = 6084.0f;
    // The centre is 0.01 degree from the pole, so there is no declination 2 degrees north of it to
    // measure to. The radius must still come out as for an ordinary centre, 106.2 pixels.
    SetMapCentre(m, 0.0f, kHalfPiF - 0.01f * kDeg);
    EXPECT_NEAR(MapRingRadius(m, 4.0f), 6084.0f * std::sin(2.0f * kDeg) / 2.0f, 0.1f);
}

// ---- grid and reference lines ----

TEST(StarMapGrid, LabelTextsAndTheirPlaceInsideTheMap)
{
    const struct { float hours; const char* text; } hours[] = {
        {2.5f, "2h 30m"}, {5.0f, "5h"}, {5.0f + 59.7f / 60.0f, "6h"}, {23.0f + 59.8f / 60.0f, "0h"},
    };
    // Minutes are rounded before the hours are written: 5h 59.7m becomes 6h and not 5h 60m, and
    // 23h 59.8m wraps to 0h. Whole hours go without minutes.
    for (const auto& h : hours)
        EXPECT_EQ(MapHourLabel(h.hours * kPiF / 12.0f), h.text);
    EXPECT_EQ(MapDegreeLabel(-20.0f * kDeg), "-20\u00b0");
    EXPECT_EQ(MapDegreeLabel(0.0f), "0\u00b0");

    StarMap map;
    SetMapSize(map.state, 507, 588);
    // DrawMapLabel is called here without RenderMap, so the image has to be made first. The font
    // is set as well, because the expected places are measured on this canvas with the font the
    // labels are written in.
    map.image = Bitmap(507, 588);
    Canvas& c = map.image.canvas();
    c.SetFontName("Arial");
    c.SetFontHeight(507 / 40);
    const int th = c.TextHeight("5h");
    // The places asked for lie below, to the right of and above the map, and the labels must be
    // moved inside it: y = 600 goes up to 1.2 text heights above the bottom, and x = 520 goes back
    // by the width of the text and a space.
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
        // Converts in place: ra and dec go in as ecliptic longitude and latitude and come out
        // equatorial.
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
            // The comparison counts as 0 or 1. Hour labels contain an h and degree labels the
            // degree sign, so the two kinds are counted apart.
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
            // One plane at a time, so a black pixel far from that line has no other line to belong
            // to.
            set.HorizonPlane = which == 0;
            set.EclipticPlane = which == 1;
            set.GalacticPlane = which == 2;
            // The map centred on a point of this line.
            float lra = 0.0f, ldec = 0.0f;
            if (which == 0) {
                // A point on the horizon, at altitude 0 and azimuth 0.7 radian. Declination is
                // returned before right ascension.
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
            // At a field of 1 degree the scale is 60840, so 0.1 radian to either side is already
            // 3042 pixels, far beyond the map, while a full turn would take some 380000 steps. At
            // 90 degrees the scale is 676 and the full turn takes about 4250.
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
            // A black pixel with no computed point within 2 pixels in both x and y counts as far.
            // dark must exceed 100 as well, because far would also be 0 on an empty map.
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
        // The zenith's right ascension equals the sidereal time, so a map centred on that right
        // ascension has the meridian through the zenith running down its middle.
        s.LocalSiderealTime = 4.0f * kPiF / 12.0f;
        sky.map.state.showStars = sky.map.state.showStarLabels = false;
        sky.map.state.drawGrid = true;
        // The horizon is 90 degrees from the zenith. From declination -35 northwards that is 55,
        // so the southern observer is given positive declinations, and the northern one negative.
        const float side = lat < 0.0f ? 1.0f : -1.0f;
        for (const auto& [dec, drawn] : {std::pair{45.0f, true}, {65.0f, false}}) {
            sky.Centre(s.LocalSiderealTime, side * dec * kDeg, 30);
            RenderMap(s, sky.map);
            // Looks 30 pixels above and below the centre, about 1.7 degrees at the scale of 2028.
            // Both points are then on the same side of the limit of 55 as the centre: 43.3 and
            // 46.7 for 45 degrees, 63.3 and 66.7 for 65.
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
        // The jump from x = 20 to x = 400 stands for a line that leaves one side of the map and
        // comes back at the other. In Mercator that piece must be left out, so pixel 200 stays
        // white; in the stereographic map the points are joined.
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
    // Kept as a deep copy, to compare with the picture redrawn after printing.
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
    // The first disc's radius is 10 x 2 = 20 pixels here, so it is black at 19 and white at 21.
    EXPECT_EQ(Pixel(page.legend, 100 + 19, 95), kBlack);
    EXPECT_EQ(Pixel(page.legend, 100 + 21, 95), kWhite);

    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(10000));
    // The line break in the pattern keeps a count such as 10 from passing as 1.
    EXPECT_TRUE(QString(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\n")));
    QProcess raster;
    // At 72 dots per inch one pixel of the picture is one point of the page. -singlefile makes
    // pdftoppm write page.png without a page number in the name.
    raster.start("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, tmp.path() + "/page"});
    ASSERT_TRUE(raster.waitForFinished(20000));
    QImage shown(tmp.path() + "/page.png");
    ASSERT_FALSE(shown.isNull());
    const MapPageLayout layout = LayOutMapPage(QSizeF(printer.width(), printer.height()), page);
    // k takes printer dots to pixels of the picture; at 1200 dots per inch it would be 0.06.
    const double k = 72.0 / printer.resolution();
    for (const auto& st : sky.stars) {
        int x = 0, y = 0;
        ASSERT_TRUE(MapToPixel(form.Map().state, st.ra, st.dec, x, y));
        // The star's place on the paper, through the screen map's proportions.
        const double px = (layout.map.left() + layout.map.width() * (x + 0.5) / 507.0) * k;
        const double py = (layout.map.top() + layout.map.height() * (y + 0.5) / 588.0) * k;
        // The layout is measured from the corner of the printable area while the picture shows the
        // whole sheet, so the margins have to be added.
        const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
        const int sx = int(px + area.left() * k), sy = int(py + area.top() * k);
        bool dark = false;
        // Searches two pixels either way, to allow for the rounding between map, paper and
        // picture.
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
    // Widgets are found by object name and class together, so renaming one or changing its class
    // makes findChild return null and fails the check.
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

    // Set before FormActivate, which ticks the DrawGrid box from it.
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
    // This right ascension does not convert: one message is given and the picture stays as it was.
    // The good text is put back afterwards, as the later redraws read it again.
    ra->setText("xxh 36m  0.0s");
    form.findChild<QPushButton*>("RedrawBtn")->click();
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_NE(messages.texts()[0].find("is not a valid integer value"), std::string::npos);
    EXPECT_EQ(form.Map().image.image(), good);
    ra->setText("05h 36m  0.0s");

    // "Draw the grid" and the Show items switch their layers.
    form.findChild<QCheckBox*>("DrawGrid")->setChecked(false);
    // The check box takes effect at the redraw, while the menu actions below change the map by
    // themselves: no button is pressed after them.
    form.findChild<QPushButton*>("RedrawBtn")->click();
    EXPECT_TRUE(TextsOf(form.Map(), MapText::GridLabel).empty());
    form.findChild<QAction*>("ShowStars")->trigger();
    EXPECT_TRUE(form.Map().stars.empty());
    form.findChild<QAction*>("ShowStarLabels")->trigger();
    EXPECT_TRUE(TextsOf(form.Map(), MapText::StarName).empty());
    // The check box in the window follows the menu item for the same layer.
    EXPECT_FALSE(form.findChild<QCheckBox*>("ShowLabels")->isChecked());
    form.findChild<QAction*>("ShowStars")->trigger();
    form.findChild<QAction*>("ShowStarLabels")->trigger();

    // "Print" prints as "&Print" does, and "Save as PDF..." writes the same page.
    QTemporaryDir tmp;
    const QString printed = tmp.path() + "/printed.pdf", saved = tmp.path() + "/saved.pdf";
    // Takes the place of the print dialog: it directs the printer to a PDF file, and true lets the
    // printing go on.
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
    // The folder does not exist, so the file cannot be written; the failure must reach the user as
    // a message with the full path.
    form.SetPdfFileChooser([&] { return tmp.path() + "/no/such/folder/map.pdf"; });
    form.findChild<QAction*>("SaveAsPdf")->trigger();
    EXPECT_EQ(messages.texts().back(), "Could not write file " + tmp.path().toStdString() + "/no/such/folder/map.pdf");
}

TEST(StarMapForm, ShowItemsSwitchTheLayersAndTheListPrintsOneChartEach)
{
    MapSky sky;
    MessageRecorder messages;
    sky.s.Settings.Map.ShowPlanets = false;  // as a settings file may have it
    TMapF form(sky.s);
    form.FormActivate();
    // Every item of the Show menu is live and starts as the settings say.
    for (const char* name : {"ShowPlanets", "ShowPlanetLabels", "ShowStars", "ShowStarLabels", "ShowDeepSky",
                             "ShowDeepSkyLabels", "ShowTitleBlock", "ShowTargetCross", "ShowTelradRings",
                             "ShowEyepieceRing"}) {
        QAction* a = form.findChild<QAction*>(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
        // ShowPlanets alone was switched off above, so it is the one item without a tick.
        EXPECT_EQ(a->isChecked(), std::string(name) != "ShowPlanets") << name;
    }
    EXPECT_FALSE(form.Map().state.showPlanets);
    // An item switches its layer and is kept for the next opening (and the settings file).
    form.findChild<QAction*>("ShowTelradRings")->trigger();
    // Triggering the item changes the map state, the settings and the drawn rings at once, without
    // Redraw.
    EXPECT_FALSE(form.Map().state.telradRings);
    EXPECT_FALSE(sky.s.Settings.Map.TelradRings);
    EXPECT_EQ(form.Map().rings.size(), 1u);  // the eyepiece's only
    form.findChild<QAction*>("ShowEyepieceRing")->trigger();
    EXPECT_TRUE(form.Map().rings.empty());
    form.findChild<QAction*>("ShowTitleBlock")->trigger();
    EXPECT_TRUE(form.RenderPage().title.Empty());
    // The field and the names' magnitude of "Redraw" are kept too.
    form.findChild<QSpinBox*>("FieldOfView")->setValue(12);
    form.findChild<QDoubleSpinBox*>("StarLabelMag")->setValue(2.5);
    // After this click the field and the magnitude from the two spin boxes are in the settings, as
    // the next checks show.
    form.findChild<QPushButton*>("RedrawBtn")->click();
    EXPECT_EQ(sky.s.Settings.Map.FieldOfView, 12);
    EXPECT_FLOAT_EQ(sky.s.Settings.Map.StarLabelMag, 2.5f);
    // A second window on the same state stands for the next opening; it gets the choices through
    // sky.s.
    TMapF again(sky.s);
    again.FormActivate();
    EXPECT_FALSE(again.findChild<QAction*>("ShowTelradRings")->isChecked());
    EXPECT_EQ(again.findChild<QSpinBox*>("FieldOfView")->value(), 12);
    EXPECT_DOUBLE_EQ(again.findChild<QDoubleSpinBox*>("StarLabelMag")->value(), 2.5);
    EXPECT_TRUE(again.RenderPage().title.Empty());

    // "Print charts for the list...": nothing to do without a list, then a table and a chart for
    // each listed object.
    QTemporaryDir tmp;
    const QString pdf = tmp.path() + "/list.pdf";
    form.SetListFileChooser([&] { return pdf; });
    // The selection list is still empty, so a message is given and no file is written, even though
    // the chooser has a name ready.
    form.findChild<QAction*>("PrintListCharts")->trigger();
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_NE(messages.texts()[0].find("list is empty"), std::string::npos);
    EXPECT_FALSE(FileExists(pdf.toStdString()));
    for (int sao : {1, 2}) {
        SelectionEntry e;
        e.category = StarCategory;
        e.number = sao;
        sky.s.Lists.Selection.push_back(e);
    }
    form.findChild<QAction*>("PrintListCharts")->trigger();
    EXPECT_EQ(messages.texts().size(), 1u);
    // One page for the table and one for each of the two stars.
    EXPECT_EQ(PdfPages(pdf), 3);
    const QString text = PdfTool("pdftotext", {pdf, "-"});
    EXPECT_TRUE(text.contains("Observing list: 2 objects"));
    EXPECT_TRUE(text.contains("SAO 1, Epsilon Orionis, Alnilam"));
    EXPECT_TRUE(text.contains("Mintaka"));
}

TEST(StarMapForm, CreateMapOpensTheWindowOnTheSkyView)
{
    MapSky sky;
    MessageRecorder messages;
    AppWindows w = CreateAppWindows(sky.s);
    ASSERT_NE(w.MapF, nullptr);
    // The window is modal: it is closed as soon as it shows.
    QTimer::singleShot(0, w.MapF, [&] { w.MapF->reject(); });
    // trigger() does not return until the modal window is closed, so the timer had to be set
    // before it.
    w.MainF->Action("CreateMap")->trigger();
    EXPECT_FALSE(w.MapF->isVisible());
    // The window closed at once, but it was activated first: its picture has the map's width and
    // its centre is filled in.
    EXPECT_EQ(w.MapF->Map().image.Width(), 507);
    EXPECT_FALSE(w.MapF->findChild<QLineEdit*>("RAEdit")->displayText().trimmed().isEmpty());
    delete w.MainF;
}

// ---- the render tool ----

TEST(StarMapTool, PngIsThePageTheWindowPrintsAndThePdfIsVectorsAndText)
{
    const std::string root = BuildDataRoot();
    if (!FileExists(StarCountPath(root)))
        GTEST_SKIP() << "no data folder";
    QTemporaryDir tmp;
    const QString png = tmp.path() + "/orion.png", pdf = tmp.path() + "/m42.pdf";
    ToolRun run = RunRender({"--ra", "5:35", "--dec", "-5:23", "--field", "30", "--out", png});
    ASSERT_EQ(run.code, 0) << run.err;
    run = RunRender({"--object", "M 42", "--field", "30", "--out", pdf});
    ASSERT_EQ(run.code, 0) << run.err;

    // The window opened on the same sky view, with the same centre and field typed in, and the
    // grid increments it chooses for that field.
    AppState s;
    // The moment must be the one RunRender passes to the tool, or the planets would stand
    // elsewhere and the pictures would differ.
    ASSERT_TRUE(StartUpOnRealData(s, 1280, 800, MakeTime(2026, 1, 15, 21, 0)));
    StarMap map;
    MapControls controls;
    MessageRecorder messages;
    ASSERT_TRUE(ActivateMap(s, map, controls));
    controls.raText = "05h 35m  0.0s";
    controls.decText = "-05\u00b0 23m  0.0s";
    controls.fieldOfView = 30;
    // Setting fieldOfView leaves the grid increments in controls as they were for the old field,
    // so they are worked out again before the redraw.
    MapGridIncrementsForField(30, controls.raIncrement, controls.decIncrement);
    RedrawMap(s, map, controls);
    const MapPage page = RenderMapPage(s, map);
    EXPECT_GT(map.stars.size(), 50u);
    EXPECT_FALSE(page.title.Empty());
    // The pictures must agree pixel for pixel; the conversion gives the file's picture a known
    // format for the comparison.
    EXPECT_EQ(QImage(png).convertToFormat(QImage::Format_RGB32), MapPageImage(page));

    // One page of lines and texts: no pictures, the names selectable.
    EXPECT_EQ(PdfPages(pdf), 1);
    const QStringList images = PdfTool("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(images.size(), 2) << images.join('\n').toStdString();  // the list's two heading lines
    const QString text = PdfTool("pdftotext", {pdf, "-"});
    for (const char* want : {"M 42, Great Nebula in Orion", "Field 30\u00b0", "Betelgeuse", "Rigel", "Stellar magnitudes"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
    EXPECT_TRUE(QRegularExpression("(^|\\s)M 42(\\s|$)").match(text).hasMatch());  // the label beside it
    EXPECT_LE(QFileInfo(pdf).size(), 1024 * 1024);
}

TEST(StarMapTool, PlanetAndDeepSkySymbolAtTheirPixelsOfThePng)
{
    const std::string root = BuildDataRoot();
    if (!FileExists(StarCountPath(root)))
        GTEST_SKIP() << "no data folder";
    QTemporaryDir tmp;
    const QString png = tmp.path() + "/jupiter.png";
    const ToolRun run = RunRender({"--object", "Jupiter", "--field", "45", "--out", png});
    ASSERT_EQ(run.code, 0) << run.err;
    const QImage image = QImage(png).convertToFormat(QImage::Format_RGB32);

    // The print map as the tool drew it, and where Jupiter and the deep-sky objects fall on it.
    AppState s;
    ASSERT_TRUE(StartUpOnRealData(s, 1280, 800, MakeTime(2026, 1, 15, 21, 0)));
    MessageRecorder messages;
    const auto jupiter = ResolveObjectName(s, "Jupiter");
    ASSERT_TRUE(jupiter);
    StarMap map;
    MapControls controls;
    ASSERT_TRUE(ActivateMap(s, map, controls));
    controls.fieldOfView = 45;
    MapGridIncrementsForField(45, controls.raIncrement, controls.decIncrement);
    RedrawMap(s, map, controls);
    // Done after RedrawMap, which sets the centre from the texts in controls and would undo it.
    // This also gives the map the exact place, without the rounding to tenths of a second in those
    // texts.
    SetMapCentre(map.state, jupiter->ra, jupiter->dec);
    StarMap print;
    // The print map is a second StarMap, so its larger size leaves map as it is.
    print.state = PrintMapState(map.state);
    RenderMap(s, print);
    // The map below the title block (288 of the page's 2250 units, 5 apart) in the picture.
    const int top = int(std::lround((288.0 + 5.0) * kPrintMapWidth / 2250.0));
    // top is 293 x 2000 / 2250 = 260 pixels for a print map 2000 pixels wide. The two flags are
    // needed because the checks in the loop do not run when no such object is on the map.
    bool sawJupiter = false, sawDeepSky = false;
    for (const auto& o : print.objects) {
        // A negative catalogue marks a body of the solar system, and index is then the body.
        if (o.catalogue < 0 && o.index == Jupiter) {
            sawJupiter = true;
            EXPECT_NEAR(o.x, 1000, 1);
            EXPECT_NEAR(o.y, 1200, 1);
            // The body's black centre, and the white disc round it.
            EXPECT_EQ(qGray(image.pixel(o.x, top + o.y)), 0);
            EXPECT_EQ(qGray(image.pixel(o.x + int(o.a) - 6, top + o.y)), 255);
        }
        if (o.catalogue >= 0 && o.type == 1) {  // an open cluster: its dotted circle
            sawDeepSky = true;
            int dark = 0;
            // Samples the circle every 10 degrees and looks for a dark pixel in the 5 x 5 square
            // round the computed place.
            for (int k = 0; k < 36; ++k) {
                const double t = k * 10.0 * kPi / 180.0;
                const int x = o.x + int(std::lround(o.a * std::cos(t))), y = top + o.y + int(std::lround(o.a * std::sin(t)));
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        if (x + dx >= 0 && x + dx < image.width() && qGray(image.pixel(x + dx, y + dy)) < 128) {
                            ++dark;
                            // Ends both loops, so that a sample is counted once.
                            dy = dx = 3;
                        }
            }
            // At least 25 of the 36 samples must be dark, which leaves room for some that fall
            // between the dots.
            EXPECT_GT(dark, 24) << o.label;
        }
    }
    EXPECT_TRUE(sawJupiter);
    EXPECT_TRUE(sawDeepSky);  // Jupiter is in Gemini, between M 35 and M 44
}

TEST(StarMapTargets, NamesTheSearchUnderstands)
{
    const std::string root = BuildDataRoot();
    if (!FileExists(StarCountPath(root)))
        GTEST_SKIP() << "no data folder";
    AppState s;
    ASSERT_TRUE(StartUpOnRealData(s, 1280, 800, MakeTime(2026, 1, 15, 21, 0)));
    MessageRecorder messages;
    // An object chosen beforehand, which the lookups must leave alone; it is read back after them.
    s.CurrentObject.category = IcCategory;
    s.CurrentObject.numberOf(IcCategory) = 434;
    struct Case { const char* text; int category; int number; const char* label; };
    // Upper or lower case and extra spaces make no difference, as m42, jupiter and Moon show, and
    // Orion Nebula leads to the same entry as M 42.
    for (const Case& c : {Case{"M 42", MessierCategory, 42, "M 42, "}, {"m42", MessierCategory, 42, "M 42"},
                          {"NGC 2024", RngcCategory, 2024, "NGC 2024"}, {"IC 434", IcCategory, 434, "IC 434"},
                          {"Betelgeuse", StarCategory, 113271, "SAO 113271"}, {"jupiter", PlanetCategory, 4, "Jupiter"},
                          {"Orion Nebula", MessierCategory, 42, "M 42"}, {"B 33", BarnardCategory, 33, "Barnard 33"},
                          {" Moon ", PlanetCategory, 100, "Moon"}}) {
        SCOPED_TRACE(c.text);
        const auto t = ResolveObjectName(s, c.text);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->category, c.category);
        EXPECT_EQ(t->number, c.number);
        // rfind with position 0 can match at the start only, so this tests that the label begins
        // with c.label.
        EXPECT_EQ(t->label.rfind(c.label, 0), 0u) << t->label;
        EXPECT_FALSE(t->type.empty());
    }
    // A number the catalogue does not have, text after a valid name and an empty text must find
    // nothing; a partial match is not enough.
    for (const char* unknown : {"Xyzzy", "M 999", "M 42 B", "NGC 0", "", "Betelgeusex"})
        EXPECT_FALSE(ResolveObjectName(s, unknown)) << unknown;
    // The information window's object is left as it was.
    EXPECT_EQ(s.CurrentObject.category, IcCategory);
    EXPECT_EQ(s.CurrentObject.numberOf(IcCategory), 434);

    // M 42 of date: the place precessed from J2000, and in the table's row.
    const auto m42 = ResolveObjectName(s, "M 42");
    // In 26 years precession adds about 77 seconds to M 42's J2000 right ascension of 5h 35m 17s,
    // hence the 36 minutes. The height at transit is about 90 - 49.25 - 5.4 = 35.35 degrees.
    const ChartRow row = ChartRowTexts(s, *m42);
    EXPECT_EQ(row.type, "Diffuse nebula");
    EXPECT_EQ(row.ra.substr(0, 7), "05h 36m");
    EXPECT_EQ(row.dec.substr(0, 5), "-05\u00b0");
    // Seen from Vancouver (49.25 N), Orion's sword stands 35 to 36 degrees high at transit.
    EXPECT_TRUE(row.highest == "35\u00b0" || row.highest == "36\u00b0") << row.highest;
    EXPECT_EQ(row.transit.size(), 8u);
    EXPECT_EQ(row.rise.size(), 8u);
}

TEST(StarMapTool, ListFileGivesTheTableAndOneChartPerObject)
{
    const std::string root = BuildDataRoot();
    if (!FileExists(StarCountPath(root)))
        GTEST_SKIP() << "no data folder";
    QTemporaryDir tmp;
    const QString list = tmp.path() + "/list.txt", pdf = tmp.path() + "/charts.pdf";
    ASSERT_TRUE(AtomicReplace(list.toStdString(), "M 42\n\nXyzzy\n# Winter\nBetelgeuse\r\nJupiter\n"));
    const ToolRun run = RunRender({"--list", list, "--out", pdf});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("Line 3 of list.txt: no object named \"Xyzzy\""), std::string::npos) << run.err;
    // The table and three charts.
    EXPECT_EQ(PdfPages(pdf), 4);
    const QString table = PdfTool("pdftotext", {"-f", "1", "-l", "1", pdf, "-"});
    for (const char* want : {"Observing list: 3 objects", "Transit", "Highest", "M 42, Great Nebula", "Betelgeuse", "Jupiter"})
        EXPECT_TRUE(table.contains(want)) << want;
    // The charts follow in the order of the list, so Jupiter has the last page.
    const QString last = PdfTool("pdftotext", {"-f", "4", "-l", "4", pdf, "-"});
    EXPECT_TRUE(last.startsWith("Jupiter")) << last.left(80).toStdString();
    // A list with nothing to chart, and one the tool cannot read, write nothing.
    ASSERT_TRUE(AtomicReplace(list.toStdString(), "Xyzzy\n"));
    // Exit code 1 is given for a list that yields no chart and for one that cannot be read; the
    // last call gets 2 because a list is asked for as a PNG.
    EXPECT_EQ(RunRender({"--list", list, "--out", tmp.path() + "/none.pdf"}).code, 1);
    EXPECT_FALSE(FileExists((tmp.path() + "/none.pdf").toStdString()));
    EXPECT_EQ(RunRender({"--list", tmp.path() + "/missing.txt", "--out", pdf}).code, 1);
    EXPECT_EQ(RunRender({"--list", list, "--out", tmp.path() + "/charts.png"}).code, 2);
}

// While the save dialog or the print preview is open, and after it, the map window shows its
// own map: the print rendering at 2000 x 2400 never reaches the screen.
TEST(StarMapForm, TheMapStaysOnScreenWhileThePageIsSavedOrPreviewed)
{
    MapSky sky;
    MessageRecorder messages;
    TMapF form(sky.s);
    form.FormActivate();
    // The window is really shown, since the test grabs its label and clicks on its menu bar. The
    // comparison below first makes sure that the label shows the map before a dialog opens.
    form.show();
    auto* image = form.findChild<QLabel*>("MapImage");
    // Grabs what the label displays at the time of the call, as RGB32 like map, so that the two
    // can be compared.
    auto shown = [&] { return image->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const QImage map = form.Map().image.image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown(), map);
    auto* bar = form.findChild<QMenuBar*>("MainMenu");
    // Clicks where the item stands on the menu bar, as a user would. The item must sit on the bar
    // itself, or actionGeometry has no place to give.
    auto clickItem = [&](const char* name) {
        QAction* item = form.findChild<QAction*>(name);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(item).center());
    };

    QTemporaryDir tmp;
    const QString pdf = tmp.path() + "/map.pdf";
    // Acts on the modal window once it is up: the timer looks every 20 ms, and after 30 s it
    // closes whatever is modal, so a slow machine cannot leave the test waiting in exec().
    auto whenModal = [&form](std::function<bool(QWidget*)> act) {
        // whenModal is called before the click that opens the dialog, because that click does not
        // return until the dialog closes. The timer goes on firing in the dialog's own event loop.
        auto* poll = new QTimer(&form);
        // Shared with the lambda, which still runs after whenModal has returned.
        auto tries = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, &form, [poll, tries, act] {
            QWidget* modal = QApplication::activeModalWidget();
            // act returns false if the window is not the one it waits for, and the timer then
            // looks again; true ends the wait. 1500 looks at 20 ms make the 30 seconds.
            if ((modal && act(modal)) || ++*tries > 1500) {
                if (modal && *tries > 1500)
                    modal->close();
                poll->stop();
                // deleteLater and not delete, since the timer is still emitting the signal that
                // runs this code.
                poll->deleteLater();
            }
        });
        poll->start(20);
    };
    bool sawDialog = false;
    QImage duringSave;
    whenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return false;
        sawDialog = true;
        // Taken while the dialog is open, before a name is typed.
        duringSave = shown();
        // This is the object name of the line edit in Qt's own file dialog.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        name->setFocus();
        // With the text selected, the typed path replaces what is there instead of being added to
        // it.
        name->selectAll();
        QTest::keyClicks(name, pdf);
        QTest::keyClick(name, Qt::Key_Return);
        return true;
    });
    clickItem("SaveAsPdf");
    // Stops here if no dialog came up, as duringSave would then still be a null image.
    ASSERT_TRUE(sawDialog);
    EXPECT_EQ(duringSave, map);
    EXPECT_TRUE(FileExists(pdf.toStdString()));
    EXPECT_EQ(shown(), map);

    QImage duringPreview;
    whenModal([&](QWidget* modal) {
        auto* preview = qobject_cast<QDialog*>(modal);
        if (!preview || preview->windowTitle() != "Print Preview")
            return false;
        duringPreview = shown();
        preview->reject();
        return true;
    });
    clickItem("PrintPreview");
    // If the preview did not come up, duringPreview is still a null image and this check fails.
    EXPECT_EQ(duringPreview, map);
    EXPECT_EQ(shown(), map);
    EXPECT_TRUE(messages.texts().empty());
}
