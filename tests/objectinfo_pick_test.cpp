// Picking on a small sky held in memory: a few stars in two zones, bodies and deep-sky tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "catalogues/star_file.h"
#include "state/sky_model.h"
#include "objectinfo/pick.h"
#include "platform/files.h"
#include "skyview/grid_layer.h"
#include "test_support.h"

using namespace kestrune;

namespace {

constexpr float kDeg = 3.14159265f / 180.0f;

class PickSky : public ::testing::Test {
protected:
    void SetUp() override
    {
        s = std::make_unique<AppState>();
        AppSettings& set = s->Settings;
        set.Projection = Stereographic;
        set.R0 = 600.0f;
        set.HorizonMask = false;
        set.MaxStarMag = 600;
        set.ShowStars = set.ShowPlanets = set.ShowDeepSky = true;
        set.UseCat.fill(true);
        set.ShowObjects.fill(true);
        s->Observer.latitude = 50.0f * kDeg;
        UpdateObserverTrig(s->Observer);
        s->View.W = 800;
        s->View.H = 600;
        s->View.cx = 400;
        s->View.cy = 300;
        s->View.Azimuth = 0.0f;       // south
        s->View.Elevation = 30.0f * kDeg;
        UpdateViewTrig(s->View);
        s->LocalSiderealTime = 90.0f * kDeg;   // 6h on the meridian
        // Stars held at their own equinox: no precession between the table and the picks.
        s->Frames.PrecessionTarget = 0.0;
        s->Elements.counts = {2, 1, 0, 0, 0};
        // Bodies far away unless a test moves them.
        for (int b : {0, 1, 100})
            PlaceBody(b, 0.0f, -80.0f * kDeg);
    }

    // Stars of one zone, in load order; zones must be added in ascending order.
    void AddStars(int zone, std::initializer_list<std::tuple<int, float, float>> stars)
    {
        StarRecord& st = s->Stars.Loaded;
        StarZoneTable& zt = s->Stars.Zones;
        const int m = StarLimitStep(s->Settings.MaxStarMag);
        for (auto [number, ra, dec] : stars) {
            st.ra.push_back(ra);
            st.dec.push_back(dec);
            st.number.push_back(number);
            st.code.push_back(0);
            ++st.count;
        }
        zt.count[m][zone] = int16_t(zt.count[m][zone] + int(stars.size()));
        for (int z = 0; z < kStarZones; ++z)
            zt.cum[m][z] = (z ? zt.cum[m][z - 1] : 0) + zt.count[m][z];
    }

    void ClearStars()
    {
        s->Stars.Loaded = StarRecord{};
        s->Stars.Zones = StarZoneTable{};
    }
    // Stars in any zones, put into zone order.
    void AddStarsAnywhere(std::vector<std::tuple<int, float, float>> stars)
    {
        std::stable_sort(stars.begin(), stars.end(), [](const auto& a, const auto& b) {
            return PickZone(std::get<1>(a), std::get<2>(a)) < PickZone(std::get<1>(b), std::get<2>(b));
        });
        for (const auto& star : stars)
            AddStars(PickZone(std::get<1>(star), std::get<2>(star)), {star});
    }

    void PlaceBody(int b, float ra, float dec)
    {
        s->Elements.states[std::size_t(b)].longitude = ra;
        s->Elements.states[std::size_t(b)].latitude = dec;
    }

    // A zone-ordered table with all its objects in one zone.
    void ZoneTable(int cat, int zone, std::vector<DeepSkyObject> objects)
    {
        DeepSkyTable& t = s->DeepSky.Cat[std::size_t(cat)];
        t.loaded = true;
        t.objects = std::move(objects);
        t.zoneStart.assign(kDeepSkyZones + 1, 0);
        for (int z = zone + 1; z <= kDeepSkyZones; ++z)
            t.zoneStart[std::size_t(z)] = int(t.objects.size());
    }
    void ListTable(int cat, std::vector<DeepSkyObject> objects)
    {
        DeepSkyTable& t = s->DeepSky.Cat[std::size_t(cat)];
        t.loaded = true;
        t.objects = std::move(objects);
        t.zoneStart.clear();
    }

    static DeepSkyObject Object(int number, float ra, float dec, int extension = 0)
    {
        DeepSkyObject o;
        o.number = number;
        o.ra = ra;
        o.dec = dec;
        o.extension = extension;
        return o;
    }

    // The pixel where the sky view draws (ra, dec).
    void PixelOf(float ra, float dec, int& x, int& y)
    {
        SkyToScreen(MakeSkyProjection(*s), dec, ra, s->Settings.R0, s->View.cx, s->View.cy, true, x, y);
    }
    PickOutcome PickAt(float ra, float dec)
    {
        int x = 0, y = 0;
        PixelOf(ra, dec, x, y);
        return SelectNearestObject(*s, x, y);
    }

    std::unique_ptr<AppState> s;
};

// Zone of a position: 18 * hour + band.
int Zone(float ra, float dec) { return PickZone(ra, dec); }

} // namespace

TEST_F(PickSky, NearestOfEachCategoryWinsAtItsPixel)
{
    const float ra = 80.0f * kDeg, dec = 15.0f * kDeg;   // zone 5h, band 7: 75..90, 10..20 deg
    const int zone = Zone(ra, dec);
    AddStars(zone, {{1001, ra, dec}, {1002, ra + 4 * kDeg, dec - 3 * kDeg}});
    PlaceBody(1, ra + 7 * kDeg, dec + 3 * kDeg);
    ZoneTable(RngcCat, zone, {Object(2022, ra - 3 * kDeg, dec + 4 * kDeg, 2)});
    ListTable(MessierCat, {Object(0, 0.0f, -60 * kDeg), Object(0, ra + 1 * kDeg, dec + 4.5f * kDeg)});

    struct Case {
        float dra, ddec;
        int category, number, extension;
    } cases[] = {
        {0, 0, StarCategory, 1001, 0},
        {4, -3, StarCategory, 1002, 0},
        {7, 3, PlanetCategory, 1, 0},
        {-3, 4, RngcCategory, 2022, 2},
        {1, 4.5f, MessierCategory, 2, 0},   // Messier numbers are index + 1; no suffix after RNGC
    };
    for (const Case& c : cases) {
        const PickOutcome out = PickAt(ra + c.dra * kDeg, dec + c.ddec * kDeg);
        EXPECT_EQ(out.category, c.category) << c.dra << " " << c.ddec << " zone " << out.zone;
        EXPECT_EQ(s->CurrentObject.category, c.category);
        EXPECT_EQ(s->CurrentObject.numberOf(c.category), c.number);
        EXPECT_EQ(s->CurrentObject.extension, c.extension);
    }
    // Every searched category's nearest within reach is recorded, not only the winner's; the
    // RNGC object 5 degrees (about 26 pixels) away is out of reach.
    s->CurrentObject = CurrentObjectRecord{};
    PlaceBody(1, ra + 1 * kDeg, dec);
    PickAt(ra, dec);
    EXPECT_EQ(s->CurrentObject.numberOf(PlanetCategory), 1);
    EXPECT_EQ(s->CurrentObject.numberOf(RngcCategory), 0);
}

TEST_F(PickSky, EqualDistancesGoToTheEarlierCategory)
{
    const float ra = 88.0f * kDeg, dec = 15.0f * kDeg;
    const int zone = Zone(ra, dec);
    AddStars(zone, {{1001, ra, dec}});
    PlaceBody(1, ra, dec);
    ZoneTable(RngcCat, zone, {Object(2022, ra, dec)});
    ListTable(MessierCat, {Object(0, ra, dec)});

    EXPECT_EQ(PickAt(ra, dec).category, StarCategory);
    s->Settings.ShowStars = false;
    EXPECT_EQ(PickAt(ra, dec).category, PlanetCategory);
    s->Settings.ShowPlanets = false;
    EXPECT_EQ(PickAt(ra, dec).category, RngcCategory);
    s->Settings.UseCat[RngcCat] = false;
    EXPECT_EQ(PickAt(ra, dec).category, MessierCategory);
}

TEST_F(PickSky, StarsOfNeighbouringZonesWithinReachCompete)
{
    // The cursor just inside band 7 (above +10 degrees): the star 0.4 degrees away across the
    // band's edge (2 pixels) wins over the one of the cursor's own zone 6 degrees away.
    const float ra = 80.0f * kDeg;
    const int below = Zone(ra, 9.9f * kDeg), own = Zone(ra, 10.3f * kDeg);
    ASSERT_EQ(own + 1, below);
    AddStars(own, {{1, ra, 16.0f * kDeg}});
    AddStars(below, {{2, ra, 9.9f * kDeg}});
    s->Settings.ShowPlanets = s->Settings.ShowDeepSky = false;
    const PickOutcome out = PickAt(ra, 10.3f * kDeg);
    EXPECT_EQ(out.zone, own);
    EXPECT_EQ(s->CurrentObject.numberOf(StarCategory), 2);
    // Near the own zone's star the neighbour is out of reach.
    PickAt(ra, 15.0f * kDeg);
    EXPECT_EQ(s->CurrentObject.numberOf(StarCategory), 1);
}

// Clicks a few pixels from a star, with a second star at the click's right ascension that is
// twice as far on the sky but nearer by right ascension and declination taken as they are. In
// every projection, with the star well off the view's centre.
TEST_F(PickSky, TheStarUnderTheCursorIsPickedAtEveryDeclination)
{
    s->Settings.ShowPlanets = s->Settings.ShowDeepSky = false;
    s->Settings.R0 = 2000.0f;
    const int offsets[][2] = {{3, 0}, {-3, 0}, {0, 3}, {0, -3}, {2, 2}, {-2, 2}, {2, -2}, {-2, -2}, {1, 1}};
    for (int projection : {Stereographic, Lambert, Plane, Mercator}) {
        s->Settings.Projection = projection;
        for (float decDeg : {0.0f, 60.0f, 85.0f, 89.5f}) {
            const float ra = 37.5f * kDeg, dec = decDeg * kDeg;
            // The view looks 6 degrees beside the star and 4 below it.
            float az = 0.0f, alt = 0.0f;
            EquatorialToHorizon(ra, dec, s->LocalSiderealTime, s->Observer, az, alt);
            s->View.Azimuth = az + 6.0f * kDeg / std::cos(alt);
            s->View.Elevation = alt - 4.0f * kDeg;
            UpdateViewTrig(s->View);
            int sx = 0, sy = 0;
            PixelOf(ra, dec, sx, sy);
            ASSERT_GT(std::hypot(sx - s->View.cx, sy - s->View.cy), 100.0) << projection << " " << decDeg;
            int fooled = 0;
            for (const auto& o : offsets) {
                SCOPED_TRACE(testing::Message() << "projection " << projection << " dec " << decDeg
                                                << " offset " << o[0] << "," << o[1]);
                const int x = sx + o[0], y = sy + o[1];
                float cdec = 0.0f, cra = 0.0f;
                ScreenToSky(MakeSkyProjection(*s), x, y, s->Settings.R0, s->View.cx, s->View.cy, cdec, cra);
                const float twice = 2.0f * float(AngularSeparation(cra, cdec, ra, dec));
                const float odec = cdec + twice < kHalfPiF ? cdec + twice : cdec - twice;
                auto flat = [&](float r, float d) { return (d - cdec) * (d - cdec) + (r - cra) * (r - cra); };
                fooled += flat(cra, odec) < flat(ra, dec);
                ClearStars();
                AddStarsAnywhere({{1, ra, dec}, {2, cra, odec}});
                SelectNearestObject(*s, x, y);
                EXPECT_EQ(s->CurrentObject.category, StarCategory);
                EXPECT_EQ(s->CurrentObject.numberOf(StarCategory), 1);
            }
            // Near the pole the table holds clicks that the flat measure gets wrong.
            if (decDeg >= 85.0f) {
                EXPECT_GT(fooled, 0) << projection << " " << decDeg;
            }
        }
    }
}

TEST_F(PickSky, NothingBeyondTwentyPixelsIsPicked)
{
    const float ra = 88.0f * kDeg, dec = 15.0f * kDeg;
    int x = 0, y = 0;
    PixelOf(ra, dec, x, y);
    AddStarsAnywhere({{5, ra, dec}});
    PlaceBody(0, 200.0f * kDeg, -10.0f * kDeg);   // the Sun far away
    ListTable(MessierCat, {Object(0, ra + 20 * kDeg, dec)});
    struct Case {
        int dx, dy;
        bool picked;
    } cases[] = {{0, 0, true}, {20, 0, true}, {0, -20, true}, {14, 14, true}, {21, 0, false},
                 {0, 21, false}, {15, 15, false}, {60, 40, false}};
    for (const Case& c : cases) {
        s->CurrentObject.number.fill(-1);
        const PickOutcome out = SelectNearestObject(*s, x + c.dx, y + c.dy);
        EXPECT_EQ(out.category, c.picked ? StarCategory : FindRequest) << c.dx << "," << c.dy;
        EXPECT_EQ(s->CurrentObject.category, out.category);
        // Nor is anything out of reach recorded.
        EXPECT_EQ(s->CurrentObject.numberOf(PlanetCategory), -1);
        EXPECT_EQ(s->CurrentObject.numberOf(MessierCategory), -1);
    }
}

TEST_F(PickSky, DisplayFlagsAndObjectTypesLimitTheDeepSkyCandidates)
{
    const float ra = 88.0f * kDeg, dec = 15.0f * kDeg;
    const int zone = Zone(ra, dec);
    DeepSkyObject hidden = Object(10, ra, dec);
    hidden.draw = false;
    ZoneTable(RngcCat, zone, {hidden, Object(11, ra + 3 * kDeg, dec)});
    ZoneTable(LyndCat, zone, {Object(1600, ra + 1 * kDeg, dec)});
    ListTable(BarnardCat, {Object(33, ra + 2 * kDeg, dec, 1)});
    s->Settings.ShowStars = s->Settings.ShowPlanets = false;

    PickAt(ra, dec);
    EXPECT_EQ(s->CurrentObject.category, LyndCategory);
    EXPECT_EQ(s->CurrentObject.numberOf(RngcCategory), 11);
    s->Settings.ShowObjects[kDarkNebulaType] = false;   // dark nebulae hidden: Lynd and Barnard out
    EXPECT_EQ(PickAt(ra, dec).category, RngcCategory);
    s->Settings.ShowObjects[kDarkNebulaType] = true;
    s->Settings.UseCat[LyndCat] = false;
    PickAt(ra, dec);
    EXPECT_EQ(s->CurrentObject.category, BarnardCategory);
    EXPECT_EQ(s->CurrentObject.extension, 1);
}

TEST_F(PickSky, NoCandidateAtAllAsksForTheSearchPage)
{
    s->Settings.ShowStars = s->Settings.ShowPlanets = s->Settings.ShowDeepSky = false;
    s->CurrentObject.category = StarCategory;
    EXPECT_EQ(PickAt(88 * kDeg, 15 * kDeg).category, FindRequest);
    EXPECT_EQ(s->CurrentObject.category, FindRequest);
    // Stars shown but none in the zone, and no catalogue loaded: the same.
    s->Settings.ShowStars = s->Settings.ShowDeepSky = true;
    EXPECT_EQ(PickAt(88 * kDeg, 15 * kDeg).category, FindRequest);
}

TEST_F(PickSky, StarsHeldAtTheDateAreMeasuredAtTheDate)
{
    // A century from the catalogue's equinox the stars have moved about 1.4 degrees. Star 1 is
    // held at the cursor's place of date; star 2 where the cursor's catalogue place would be.
    const double date = kJ2000Epoch + 36525.0;
    s->Frames.PrecessionTarget = date;
    s->Frames.EpochOf(kStarSet) = kJ2000Epoch;
    s->Settings.ShowPlanets = s->Settings.ShowDeepSky = false;
    const float ra = 82.0f * kDeg, dec = 15.0f * kDeg;
    float ra0 = ra, dec0 = dec;
    PrecessPosition(ra0, dec0, kJ2000Epoch, date, s->Frames.precession);
    ASSERT_GT(std::abs(ra0 - ra), 1.0f * kDeg);
    AddStars(PickZone(ra0, dec0), {{2, ra0, dec0}, {1, ra, dec}});
    const PickOutcome out = PickAt(ra, dec);
    EXPECT_EQ(out.zone, PickZone(ra0, dec0));
    EXPECT_EQ(s->CurrentObject.numberOf(StarCategory), 1);
}

TEST(PickZone, EdgesOfTheSkyFallIntoTheTable)
{
    const float pi = 3.14159265f;
    EXPECT_EQ(PickZone(0.0f, pi / 2), 0);
    EXPECT_EQ(PickZone(0.0f, -pi / 2), 17);          // the south pole: the last band
    EXPECT_EQ(PickZone(2 * pi - 1e-6f, -pi / 2), 431);
    EXPECT_EQ(PickZone(2 * pi, 0.05f), 8);           // 2 pi is 0h again
    EXPECT_EQ(PickZone(15 * kDeg * 5.5f, 15 * kDeg), 5 * 18 + 7);
}

TEST(PickZone, TheReachTakesInTheZonesItTouches)
{
    auto zones = [](float raDeg, float decDeg, float radiusDeg) {
        return StarZonesWithin(raDeg * kDeg, decDeg * kDeg, radiusDeg * kDeg);
    };
    // Inside a zone: that zone alone.
    EXPECT_EQ(zones(82.5f, 15.0f, 1.0f), std::vector<int>{5 * 18 + 7});
    // Across 0h: the own zone first, then the last hour's.
    EXPECT_EQ(zones(0.2f, 15.0f, 0.5f), (std::vector<int>{7, 23 * 18 + 7}));
    // Across a band's edge, and a corner of four zones.
    EXPECT_EQ(zones(82.5f, 10.2f, 0.5f), (std::vector<int>{5 * 18 + 7, 5 * 18 + 8}));
    EXPECT_EQ(zones(90.1f, -19.9f, 0.5f), (std::vector<int>{6 * 18 + 10, 5 * 18 + 10, 5 * 18 + 11, 6 * 18 + 11}));
    // Round the poles every hour of the last band.
    for (float dec : {89.9f, -89.9f}) {
        const std::vector<int> z = zones(37.5f, dec, 0.2f);
        EXPECT_EQ(z.size(), 24u) << dec;
        EXPECT_EQ(z.front(), PickZone(37.5f * kDeg, dec * kDeg));
    }
    // A degree from the pole a circle of 0.9 degrees reaches 64 degrees either way in right
    // ascension: hours 22 to 6.
    EXPECT_EQ(zones(37.5f, 89.0f, 0.9f), (std::vector<int>{2 * 18, 0, 18, 3 * 18, 4 * 18, 5 * 18, 6 * 18,
                                                           22 * 18, 23 * 18}));
}

TEST_F(PickSky, SatellitesCompeteOnlyWhereTheyStandApartFromTheirPlanet)
{
    s->Elements.counts = {5, 1, 0, 0, 1};   // Jupiter and one Galilean satellite
    s->Settings.ShowStars = s->Settings.ShowDeepSky = false;
    const float ra = 88.0f * kDeg, dec = 15.0f * kDeg;
    for (int b : {2, 3})
        PlaceBody(b, 0.0f, -80.0f * kDeg);
    PlaceBody(Jupiter, ra, dec);
    // 0.3 degrees away: 3 pixels at this scale, inside Jupiter's symbol.
    PlaceBody(JupiterSatellites, ra + 0.3f * kDeg, dec);
    PickAt(ra + 0.3f * kDeg, dec);
    EXPECT_EQ(s->CurrentObject.numberOf(PlanetCategory), Jupiter);
    // 3 degrees away it is a dot of its own.
    PlaceBody(JupiterSatellites, ra + 3.0f * kDeg, dec);
    PickAt(ra + 3.0f * kDeg, dec);
    EXPECT_EQ(s->CurrentObject.numberOf(PlanetCategory), int(JupiterSatellites));
}

TEST(PickOnRealData, TheStarUnderTheCursorIsPicked)
{
    if (!FileExists(BuildDataRoot() + "Catalogs/SAO/SAO_SORTED.DAT"))
        GTEST_SKIP() << "no data folder";
    auto s = std::make_unique<AppState>();
    ASSERT_TRUE(StartUpOnRealData(*s, 1280, 800, MakeTime(2026, 1, 15, 21, 0)));
    s->Settings.ShowPlanets = s->Settings.ShowDeepSky = false;
    s->Settings.HorizonMask = false;
    s->Settings.R0 = 4000.0f;
    // Every star of the zone that Betelgeuse (SAO 113271) is drawn in, at the pixel it is drawn at.
    const StarRecord& st = s->Stars.Loaded;
    const auto it = std::find(st.number.begin(), st.number.end(), 113271);
    ASSERT_NE(it, st.number.end());
    const std::size_t b = std::size_t(it - st.number.begin());
    float az = 0.0f, alt = 0.0f;
    EquatorialToHorizon(st.ra[b], st.dec[b], s->LocalSiderealTime, s->Observer, az, alt);
    s->View.Azimuth = az;
    s->View.Elevation = alt;
    UpdateViewTrig(s->View);
    const int m = StarLimitStep(s->Settings.MaxStarMag);
    const int zone = PickZone(float(88.79 * kPi / 180), float(7.41 * kPi / 180));
    const SkyProjector project(*s);
    int tried = 0;
    for (int i = s->Stars.Zones.ZoneBegin(m, zone); i < s->Stars.Zones.ZoneEnd(m, zone); ++i) {
        int x = 0, y = 0;
        if (!project(st.dec[std::size_t(i)], st.ra[std::size_t(i)], x, y) || x < 0 || y < 0 ||
            x >= s->View.W || y >= s->View.H)
            continue;
        SelectNearestObject(*s, x, y);
        EXPECT_EQ(s->CurrentObject.numberOf(StarCategory), st.number[std::size_t(i)]) << i;
        ++tried;
    }
    EXPECT_GT(tried, 5);
}

TEST(PickOnRealData, DeepSkyObjectsAreHeldAndPickedAtTheirPlaceOfDate)
{
    if (!FileExists(BuildDataRoot() + "Catalogs/Messier/Messier.DAT"))
        GTEST_SKIP() << "no data folder";
    auto s = std::make_unique<AppState>();
    ASSERT_TRUE(StartUpOnRealData(*s, 1280, 800, MakeTime(2026, 1, 15, 21, 0)));   // Vancouver: 05:00 UT
    ASSERT_TRUE(s->Settings.UseCat[MessierCat]);
    const DeepSkyTable& m = s->DeepSky.Cat[MessierCat];
    const auto it = std::find_if(m.objects.begin(), m.objects.end(), [](const DeepSkyObject& o) { return o.number == 42; });
    ASSERT_NE(it, m.objects.end());
    auto apart = [](double ra1, double dec1, double ra2, double dec2) {
        return std::acos(std::min(1.0, std::sin(dec1) * std::sin(dec2) + std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2)));
    };
    const double arcmin = kPi / 180 / 60;
    // M42 at 05h35m17.3s -05 23' 28" (J2000); at the date (astronomy-engine's equator of date)
    // 5.609583h -5.373575 deg, 19' away.
    EXPECT_LT(apart(it->ra2000, it->dec2000, (5 + 35 / 60.0 + 17.3 / 3600) * kPi / 12, -(5 + 23 / 60.0 + 28 / 3600.0) * kPi / 180), 1.0 * arcmin);
    EXPECT_LT(apart(it->ra, it->dec, 5.609583 * kPi / 12, -5.373575 * kPi / 180), 1.0 * arcmin);
    EXPECT_GT(apart(it->ra, it->dec, it->ra2000, it->dec2000), 15.0 * arcmin);

    // Picked at the pixel it is drawn at, close up.
    s->Settings.ShowStars = s->Settings.ShowPlanets = false;
    s->Settings.ShowDeepSky = true;
    s->Settings.HorizonMask = false;
    s->Settings.R0 = 40000.0f;
    float az = 0.0f, alt = 0.0f;
    EquatorialToHorizon(it->ra, it->dec, s->LocalSiderealTime, s->Observer, az, alt);
    s->View.Azimuth = az;
    s->View.Elevation = alt;
    UpdateViewTrig(s->View);
    int x = 0, y = 0;
    ASSERT_TRUE(SkyProjector(*s)(it->dec, it->ra, x, y));
    const PickOutcome out = SelectNearestObject(*s, x, y);
    EXPECT_EQ(out.category, MessierCategory);
    EXPECT_EQ(s->CurrentObject.numberOf(MessierCategory), 42);
    EXPECT_LT(out.best[NumberSlot(MessierCategory)].distance, 0.2 * arcmin);

    // A date moved by more than 100 days carries them on.
    const double since2000 = it->ra - it->ra2000;
    SetShownTime(*s, MakeTime(2076, 1, 15, 21, 0), s->Settings.TimeZone, false);
    EXPECT_NEAR(it->ra - it->ra2000, since2000 * 76.04 / 26.04, 0.5 * arcmin);
}
