/*
 * Draws a close-up of one solar system body into an image and names what lies under the cursor.
 * SetDefaults picks the body, its field and its satellites; Draw then computes the position and
 * paints disk, shading, rings, orbits, satellite dots and labels in that order, each over the one
 * before. Places are offsets from the centre in radians, west and north, which ToPixel turns into
 * pixels through Scale and the mirror flags. Readout reverses that mapping and relies on the marks
 * left by the latest Draw. Drawing moves bodies in the shared element tables, so the orbit and
 * Moon steps save and restore them.
 */
#include "objectinfo/planet_view.h"

#include <algorithm>
#include <cmath>

#include "state/app_state.h"
#include "state/sky_model.h"
#include "astro/positions.h"
#include "astro/riseset.h"
#include "astro/satellite_sight.h"
#include "astro/satellites.h"
#include "astro/sky_time.h"
#include "platform/convert.h"
#include "platform/messages.h"

namespace kestrune {

namespace {

constexpr double kRadToDeg = 57.29577951;
constexpr int kWhite = 0xFFFFFF;
constexpr int kBlack = 0x000000;
constexpr QRgb kOrbitGrey = 0xFF808080u;

// Guards the table lookups below, which do no range check of their own.
bool ValidIndex(int index) { return index >= 0 && index < kBodySlots; }

BodyState& State(AppState& s, int index) { return s.Elements.states[static_cast<std::size_t>(index)]; }
const ElementRecord& Record(const ElementTables& t, int index)
{
    return t.records[static_cast<std::size_t>(index)];
}

// The satellites' places are precessed to the moment shown, which need not be the program's.
PositionContext ContextAt(const AppState& s, double jd)
{
    PositionContext ctx = MakePositionContext(s);
    ctx.currentJD = jd;
    return ctx;
}

// Fills a quadrilateral of integer corners: every pixel whose centre row crosses it, from its
// leftmost to its rightmost edge point, edges included as the pen outline would cover them.
void FillQuad(QImage& image, const CanvasPoint (&c)[4], QRgb colour)
{
    // The row range is cut to the image first, so a corner far outside costs no extra rows.
    int top = c[0].y, bottom = c[0].y;
    for (const CanvasPoint& p : c) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, image.height() - 1);
    const int width = image.width();
    for (int y = top; y <= bottom; ++y) {
        // An inverted range marks a row that no edge has touched yet.
        double lo = 1e30, hi = -1e30;
        for (int e = 0; e < 4; ++e) {
            const CanvasPoint a = c[e], b = c[(e + 1) % 4];
            // Skips an edge lying wholly above or below this row; one that just touches it still
            // counts.
            if ((y < a.y && y < b.y) || (y > a.y && y > b.y))
                continue;
            // A level edge gives both its ends; the interpolation below would divide by zero. For
            // a sloping edge from (0, 0) to (10, 4), row 2 is crossed at x = 5.
            if (a.y == b.y) {
                lo = std::min({lo, double(a.x), double(b.x)});
                hi = std::max({hi, double(a.x), double(b.x)});
            } else {
                const double x = a.x + double(y - a.y) * (b.x - a.x) / double(b.y - a.y);
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
        if (lo > hi)
            continue;
        // The small margin keeps a crossing on a whole pixel from being lost to rounding:
        // 5.0000000001 still starts at 5.
        const int x0 = std::max(0, int(std::ceil(lo - 1e-9)));
        const int x1 = std::min(width - 1, int(std::floor(hi + 1e-9)));
        // The cast needs an image of 32 bits a pixel.
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = x0; x <= x1; ++x)
            row[x] = colour;
    }
}

// A texture pixel; positions outside the bitmap take the nearest edge pixel.
QRgb TexturePixel(const QImage& texture, int col, int row)
{
    // The texture must not be empty, or the clamp bounds would be reversed; the callers check
    // this.
    col = std::clamp(col, 0, texture.width() - 1);
    row = std::clamp(row, 0, texture.height() - 1);
    return reinterpret_cast<const QRgb*>(texture.constScanLine(row))[col] | 0xFF000000u;
}

// k must lie in 0 to 1, since a larger factor could push a channel past 255. Fractions are cut
// off: 255 at 0.5 becomes 127.
QRgb Scaled(QRgb c, double k)
{
    return qRgb(int(qRed(c) * k), int(qGreen(c) * k), int(qBlue(c) * k));
}

} // namespace

std::string PlanetTextureName(int body)
{
    static const char* const names[9] = {"sun_txt.bmp", "mer_txt.bmp", "ven_txt.bmp",
                                         "mars_txt.bmp", "jup_txt.bmp", "sat_txt.bmp",
                                         "ura_txt.bmp", "nep_txt.bmp", "plu_txt.bmp"};
    return body >= 0 && body <= 8 ? names[body] : std::string();
}

PlanetView::PlanetView(int width, int height)
    : cx_(width / 2), cy_(height / 2), image_(width, height)
{
    image_.canvas().SetBrushColour(kBlack);
    image_.canvas().FillRect(0, 0, width, height);
}

void PlanetView::SetDefaults(int b, const ElementTables& tables)
{
    struct Defaults {
        float fov;
        int first;
        int group;   // index into the group counts, -1 for none
    };
    // Indexed by body in the order of the texture names, with the field in degrees at zoom 1. The
    // satellite blocks do not follow that order: Saturn's begin at 202 and Jupiter's at 209.
    static const Defaults planets[9] = {{3.0f, 0, -1},   {0.015f, 0, -1}, {0.05f, 0, -1},
                                        {0.025f, 200, 2}, {0.2f, 209, 4},  {0.05f, 202, 3},
                                        {0.005f, 0, -1},  {0.005f, 0, -1}, {0.001f, 0, -1}};
    body = b;
    zoom = 1.0f;
    firstSatellite = 0;
    satelliteCount = 0;
    if (b >= 0 && b <= 8) {
        const Defaults& d = planets[b];
        baseFov = d.fov;
        firstSatellite = d.first;
        if (d.group >= 0)
            satelliteCount = std::clamp(tables.counts[static_cast<std::size_t>(d.group)], 0,
                                        kGroupSlots[static_cast<std::size_t>(d.group)]);
    } else if (b == Moon) {
        baseFov = 1.2f;
        // The count stays 0, so the satellite loops do nothing for the Moon.
        firstSatellite = Moon;
    } else {
        baseFov = 0.001f;
    }
}

// The limit is measured on a nominal field of 0.1 degrees, whatever the body. From zoom 1 the
// highest step is 64; 128 would give 0.00078 and is undone.
void PlanetView::ZoomIn()
{
    zoom *= 2.0f;
    if (0.1f / zoom < 0.001f)
        zoom /= 2.0f;
}

void PlanetView::ZoomOut()
{
    zoom /= 2.0f;
    if (0.1f / zoom > 100.0f)
        zoom *= 2.0f;
}

double PlanetView::Scale() const
{
    return double(zoom) * 2.0 * cx_ / (double(baseFov) * kPi / 180.0);
}

std::string PlanetView::FieldOfViewText() const
{
    const double fov = FieldOfView();
    // Narrower fields get more decimals, so that a small value does not round away to zero.
    const char* pattern = fov >= 10.0 ? "00.0" : fov >= 0.1 ? "0.00" : fov >= 0.01 ? "0.000" : "0.0000";
    return "Field of view: " + FormatFloat(pattern, fov) + "°";
}

void PlanetView::ToPixel(double west, double north, int& x, int& y) const
{
    // West runs to the right and north upwards unless mirrored; rows count downwards, hence the
    // minus for north. With the centre at 200 and 19099 pixels per radian, 0.001 west lands on x =
    // 219, or on 180 when mirrored.
    const double g = Scale();
    const double u = mirrorX ? -west : west;
    const double v = mirrorY ? -north : north;
    // Truncated toward zero; far points are held within int range, undefined ones put far off.
    if (!std::isfinite(u * g) || !std::isfinite(v * g)) {
        x = y = -1000000;
        return;
    }
    x = int(std::clamp(cx_ + u * g, -1e6, 1e6));
    y = int(std::clamp(cy_ - v * g, -1e6, 1e6));
}

bool PlanetView::LoadMoonPicture(const std::string& progPath)
{
    // The path is joined without a separator, so progPath must end with one.
    const std::string path = progPath + "Planets/Bitmaps/Moon.bmp";
    Bitmap picture;
    if (!picture.LoadFromFile(path)) {
        ShowMessage("Could not open file " + path);
        return false;
    }
    // Replaced just after a successful load, so a failure keeps the earlier picture. With none at
    // all, DrawMoon shades a plain white disk.
    moon_ = picture;
    return true;
}

// `jd` places the bodies; `timedJD` is just the date printed in the corner.
void PlanetView::Draw(AppState& s, double jd, double timedJD)
{
    Canvas& canvas = image_.canvas();
    canvas.SetPenStyle(PenStyle::Solid);
    canvas.SetBrushColour(kBlack);
    canvas.FillRect(0, 0, image_.Width(), image_.Height());
    // Cleared even if nothing can be placed, so that Readout does not name satellites of an
    // earlier picture.
    marks_.clear();

    // The index is tested first, because BodyPosition must not run on an invalid one.
    const bool placed = ValidIndex(body) && BodyPosition(s, body, jd);
    if (placed) {
        if (body == Moon) {
            DrawMoon(s, jd);
        } else if (body <= 8) {
            const std::string path = s.Settings.ProgPath + "Planets/Bitmaps/" + PlanetTextureName(body);
            Bitmap texture;
            if (!texture.LoadFromFile(path)) {
                ShowMessage("Could not open file " + path);
            } else {
                // Shading darkens the pixels already present, so it must follow the texture. The
                // rings come afterwards and keep their full colours.
                DrawPlanetDisk(s, texture, jd);
                if (body > 0)
                    ShadePlanetDisk(s);
                if (body == Saturn)
                    DrawSaturnRings(s, jd);
            }
        }
        // Orbits first, so that each satellite's dot stays whole on its own curve.
        const bool orbits = body > 8 || (body >= 0 && s.Settings.DrawPPath[static_cast<std::size_t>(body)]);
        if (orbits && body != Moon)
            DrawSatelliteOrbits(s, jd);
        DrawSatellites(s, jd);
    }

    // The last satellite dot may have left a white brush, so the colour is set again before the
    // text.
    canvas.SetBrushColour(kBlack);
    canvas.SetFontColour(kWhite);
    const int w = 2 * cx_, h = 2 * cy_;
    canvas.TextOut(cx_ - 5, 2, mirrorY ? "S" : "N");
    canvas.TextOut(cx_ - 5, h - 15, mirrorY ? "N" : "S");
    canvas.TextOut(2, cy_, mirrorX ? "W" : "E");
    canvas.TextOut(w - 12, cy_, mirrorX ? "E" : "W");
    canvas.TextOut(2, 2, FieldOfViewText());
    canvas.TextOut(2, h - 15, "JD: " + FormatFloat("#######.##", timedJD));
}

void PlanetView::DrawPlanetDisk(AppState& s, const Bitmap& texture, double jd)
{
    if (!ValidIndex(body) || texture.Empty())
        return;
    const BodyState& b = State(s, body);
    const ElementRecord& rec = Record(s.Elements, body);
    // Written as a negation so that an undefined distance is turned away too.
    if (!(b.distance > 0.0))
        return;
    // The grid gets finer as the disk grows: 10 degrees a step up to zoom 4, 5 up to zoom 8 and
    // 2.5 beyond, each divided by `resolution`.
    const double step = kPi / ((zoom <= 4.0f ? 18.0 : zoom <= 8.0f ? 36.0 : 72.0) * resolution);
    const double rho = std::atan(rec.radius / b.distance);
    DiskOrientation disk;
    SetupPlanetDisk(s.Elements, body, jd, disk);

    const QImage& tex = texture.image();
    QImage& target = image_.image();
    // The margin stops a quotient such as 35.999999999 from losing a whole strip.
    const int nLon = int(std::floor(2.0 * kPi / step + 1e-9));
    const int nLat = int(std::floor(kPi / step + 1e-9));

    // Every grid corner once; the corners of a quadrilateral are mostly its neighbours' first
    // corners.
    struct Node {
        int x = 0, y = 0;
        bool visible = false;
    };
    // The loops run to nLon and nLat inclusive and also read the next node, hence two more than
    // the step counts. A 10-degree step gives 38 by 20 nodes.
    const int cols = nLon + 2, rows = nLat + 2;
    std::vector<Node> grid(static_cast<std::size_t>(cols * rows));
    // Writes the pixel even for a point on the far side; the result tells whether it faces the
    // viewer.
    auto project = [&](double lambda, double beta, int& x, int& y) {
        double u, v;
        const bool visible = ProjectSurfacePoint(disk, lambda, beta, rho, u, v);
        ToPixel(u, v, x, y);
        return visible;
    };
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j) {
            Node& n = grid[static_cast<std::size_t>(i * rows + j)];
            n.visible = project(i * step, -kPi / 2 + j * step, n.x, n.y);
        }
    auto node = [&](int i, int j) -> const Node& { return grid[static_cast<std::size_t>(i * rows + j)]; };

    for (int i = 0; i <= nLon; ++i) {
        const double lambda = i * step;
        // The texture is read at one column and one row per degree, rows counting down from the
        // north pole. Longitude 360 and beyond falls to TexturePixel's clamp.
        const int col = int(lambda * kRadToDeg);
        for (int j = 0; j <= nLat; ++j) {
            // A patch is drawn just when its first corner faces us. That guarantees the searches
            // below a visible point to fall back on.
            const Node& first = node(i, j);
            if (!first.visible)
                continue;
            const double beta = -kPi / 2 + j * step;
            const QRgb colour = TexturePixel(tex, col, int((kPi / 2 - beta) * kRadToDeg));
            CanvasPoint c[4];
            c[0] = {first.x, first.y};
            // Corner 2: eastward neighbour, pulled back towards the first corner until it faces us.
            {
                const Node& n = node(i + 1, j);
                c[1] = {n.x, n.y};
                // Tries 3/4, 1/2, 1/4 and finally 0 of the step; the last is the first corner
                // itself, so the search ends on a visible point.
                for (int m = 1; !n.visible && m <= 4; ++m)
                    if (project(lambda + step * (4 - m) / 4.0, beta, c[1].x, c[1].y))
                        break;
            }
            // Corner 3: the diagonal, first down in latitude, then back in longitude.
            {
                const Node& n = node(i + 1, j + 1);
                c[2] = {n.x, n.y};
                if (!n.visible) {
                    bool found = false;
                    // Three tries at 3/4, 1/2 and 1/4 of the latitude step, then five along the
                    // first corner's parallel from the full longitude step down to 0.
                    for (int m = 1; m < 4 && !found; ++m)
                        found = project(lambda + step, beta + step * (4 - m) / 4.0, c[2].x, c[2].y);
                    for (int m = 0; m <= 4 && !found; ++m)
                        found = project(lambda + step * (4 - m) / 4.0, beta, c[2].x, c[2].y);
                }
            }
            // Corner 4: northward neighbour, pulled back in latitude.
            {
                const Node& n = node(i, j + 1);
                c[3] = {n.x, n.y};
                // Tenths of a step here: at 10 degrees, the corner comes back one degree at a
                // time.
                for (int m = 1; !n.visible && m <= 10; ++m)
                    if (project(lambda, beta + step * (10 - m) / 10.0, c[3].x, c[3].y))
                        break;
            }
            FillQuad(target, c, colour);
        }
    }
}

// Multiplies what is in the image, so it must run once per picture, after DrawPlanetDisk; a second
// pass would darken the disk again.
void PlanetView::ShadePlanetDisk(AppState& s)
{
    if (!ValidIndex(body))
        return;
    const BodyState& b = State(s, body);
    const double radius = Record(s.Elements, body).radius;
    if (!(b.distance > 0.0) || !(radius > 0.0))
        return;
    const double g = Scale();
    const double rho = std::atan(radius / b.distance);
    // One percent and two pixels wider than the disk, to cover the uneven rim of the patches. A
    // radius of 100 pixels is shaded out to 103.
    const double w = 1.01 * rho + 2.0 / g;
    const SkyAxes axes = AxesAt(b.longitude, b.latitude);
    const SightVector B = PositionOf(b);
    const SightVector toSun = Unit(SunVector(State(s, Sun)) - B);
    // Illumination of the surface normal n = west·W + north·N + depth·(towards us), per unit
    // offset on the disk: linear in the offsets, so each row and column adds a constant.
    const double kw = -Dot(axes.east, toSun), kn = Dot(axes.north, toSun), kd = -Dot(axes.out, toSun);
    QImage& image = image_.image();
    const int lim = int(std::ceil(g * w));
    const int iFrom = int(-g * w);
    for (int j = iFrom; j < lim; ++j) {
        const double G = j / g;
        // j counts northwards and i westwards, so both mirror flags apply here as they do in
        // ToPixel.
        const int y = mirrorY ? cy_ + j : cy_ - j;
        if (y < 0 || y >= image.height())
            continue;
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int i = iFrom; i < lim; ++i) {
            const double F = i / g;
            const double r2 = (F * F + G * G) / (w * w);
            if (r2 > 1.0)
                continue;
            const int x = mirrorX ? cx_ - i : cx_ + i;
            if (x < 0 || x >= image.width())
                continue;
            // The missing third component of the unit normal: 1 at the centre, 0 at the rim.
            const double depth = std::sqrt(1.0 - r2);
            double k = (F / w) * kw + (G / w) * kn + depth * kd;
            // The square root lifts the dim regions: a cosine of 0.25 gives half brightness. A
            // surface turned from the Sun gives 0.
            k = k > 0.0 ? std::min(1.0, std::sqrt(k)) : 0.0;
            // The night side keeps a twentieth of its colour, so the whole disk stays visible: a
            // channel of 200 becomes 10.
            if (k == 0.0)
                k = 0.05;
            row[x] = Scaled(row[x], k);
        }
    }
}

void PlanetView::DrawSaturnRings(AppState& s, double jd)
{
    static const struct {
        double upTo;
        int r, g, b;
    } bands[12] = {{0.0005106375, 144, 144, 112}, {0.0006162866, 160, 144, 112},
                   {0.0006710677, 255, 240, 192}, {0.0006876976, 128, 112, 64},
                   {0.0007043275, 208, 192, 144}, {0.0007581303, 192, 176, 128},
                   {0.0007825862, 240, 224, 160}, {0.0008021508, 240, 224, 192},
                   {0.0008275849, 0, 0, 0},       {0.0008980177, 208, 192, 128},
                   {0.0009077999, 128, 112, 64},  {0.0009293211, 240, 224, 160}};
    const BodyState& b = State(s, Saturn);
    if (!(b.distance > 0.0))
        return;
    DiskOrientation disk;
    SetupPlanetDisk(s.Elements, Saturn, jd, disk);
    const double rhoS = std::atan(Record(s.Elements, Saturn).radius / b.distance);
    Canvas& canvas = image_.canvas();
    canvas.SetPenStyle(PenStyle::Solid);
    canvas.SetPenWidth(zoom > 3.0f ? 2 : 1);
    // The number of circles grows with the zoom, 25 at zoom 1, to keep the rings filled. Below
    // zoom 0.04 it is 0 and no ring is drawn.
    const int n = int(zoom * 25.0f);
    std::vector<CanvasPoint> line;
    for (int m = 0; m < n; ++m) {
        // Runs from the inner edge to just short of the outer one, in the unit of the planet's
        // distance. With 25 circles, m = 12 gives about 0.0007116, which falls in the band ending
        // at 0.0007581303.
        const double r = m * 0.0004186836 / n + 0.0005106375;
        int band = 0;
        while (band < 11 && r > bands[band].upTo)
            ++band;
        // Canvas colours hold red in the lowest byte, unlike QRgb.
        canvas.SetPenColour(bands[band].r | bands[band].g << 8 | bands[band].b << 16);
        const double a = r / b.distance;
        line.clear();
        // The bound lies slightly above a full turn, so the point at 360 degrees is included and
        // the circle closes: 121 points.
        for (int k = 0; k * 3.0 / kRadToDeg <= 6.283285307179586; ++k) {
            double u, v;
            // A ring circle is treated as the equator of a larger sphere with the planet's
            // orientation.
            const bool front = ProjectSurfacePoint(disk, k * 3.0 / kRadToDeg, 0.0, a, u, v);
            // The near half is drawn whole; the far half is drawn just where it clears the
            // planet's disk.
            if (front || u * u + v * v > rhoS * rhoS) {
                CanvasPoint p;
                ToPixel(u, v, p.x, p.y);
                line.push_back(p);
            } else {
                // A hidden point ends the current piece, so no line is drawn straight across the
                // planet.
                canvas.Polyline(line);
                line.clear();
            }
        }
        canvas.Polyline(line);
    }
    canvas.SetPenWidth(1);
}

void PlanetView::DrawMoon(AppState& s, double jd)
{
    // Never wait for the sky view: when its redraw holds the guard, draw without taking it.
    const bool took = !s.RedrawGuard;
    if (took)
        s.RedrawGuard = true;

    BodyState& moon = State(s, Moon);
    const double radius = Record(s.Elements, Moon).radius;
    const double g = Scale();
    if (moon.distance > 0.0 && radius > 0.0) {
        const double rho = std::atan(radius / moon.distance);

        // Motion angle: the Moon's path over 0.1 day, from east towards north. The body table
        // is put back as it was.
        const double ra = moon.longitude, dec = moon.latitude;
        // A full copy, because the next call overwrites the Moon's entry, which `moon` also refers
        // to. The position was read out beforehand for the same reason.
        const auto kept = s.Elements.states;
        BodyPosition(s, Moon, jd + 0.1);
        double dra = State(s, Moon).longitude - ra;
        // Brings the difference into half a turn either way. From 6.27 to 0.01 it is -6.26, which
        // becomes about 0.023 eastwards.
        dra -= 2.0 * kPi * std::floor((dra + kPi) / (2.0 * kPi));
        const double east = dra * std::cos(dec), north = State(s, Moon).latitude - dec;
        s.Elements.states = kept;
        // The slope alone is used, so the angle stays within a quarter turn; with no eastward
        // motion it is 0.
        moonAngle_ = std::fabs(east) > 1e-15 ? std::atan(north / east) : 0.0;
        const double c = std::cos(moonAngle_), sn = std::sin(moonAngle_);

        const SkyAxes axes = AxesAt(moon.longitude, moon.latitude);
        const SightVector M = PositionOf(moon);
        // The Moon's distance is in Earth radii, so the Sun's vector is converted before the two
        // are subtracted.
        const SightVector toSun = Unit((1.0 / kEarthRadiusAU) * SunVector(State(s, Sun)) - M);
        const double kw = -Dot(axes.east, toSun), kn = Dot(axes.north, toSun), kd = -Dot(axes.out, toSun);

        const QImage& photo = moon_.image();
        const bool havePhoto = !photo.isNull();
        const double diskPx = g * rho;   // radius on the view in pixels
        QImage& image = image_.image();
        for (int y = 0; y < image.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            const int dy = mirrorY ? cy_ - y : y - cy_;      // screen offset, unmirrored, down
            for (int x = 0; x < image.width(); ++x) {
                const int dx = mirrorX ? cx_ - x : x - cx_;  // unmirrored, to the right (west)
                const double r2 = (double(dx) * dx + double(dy) * dy) / (diskPx * diskPx);
                if (r2 > 1.0)
                    continue;
                const double depth = std::sqrt(1.0 - r2);
                // dy counts downwards, towards the south, hence the minus for the north component.
                double k = dx / diskPx * kw - dy / diskPx * kn + depth * kd;
                k = k > 0.0 ? std::min(1.0, std::sqrt(k)) : 0.0;
                if (k == 0.0)
                    k = 0.15;
                // Just the red channel of the photograph is used and written to all three, so the
                // Moon comes out grey.
                int red = 255;
                if (havePhoto) {
                    // The photograph turned so that its east points along the Moon's motion.
                    const double px = c * dx + sn * dy, py = -sn * dx + c * dy;
                    // Maps the disk's width onto the picture's: with a radius of 100 pixels and a
                    // picture 400 wide, px = 0 reads column 200. The far rim gives 400, which
                    // TexturePixel clamps.
                    const int ix = int((px + diskPx) * photo.width() / (2.0 * diskPx));
                    const int iy = int((py + diskPx) * photo.height() / (2.0 * diskPx));
                    red = qRed(TexturePixel(photo, ix, iy));
                }
                const int grey = int(red * k);
                row[x] = qRgb(grey, grey, grey);
            }
        }
    }

    // The guard is released just if it was taken here; otherwise it still belongs to the redraw in
    // progress.
    if (took)
        s.RedrawGuard = false;
}

void PlanetView::DrawSatellites(AppState& s, double jd)
{
    marks_.clear();
    const double g = Scale();
    Canvas& canvas = image_.canvas();
    canvas.SetPenStyle(PenStyle::Solid);
    canvas.SetPenWidth(1);
    const ElementTables& tables = s.Elements;
    const PositionContext ctx = ContextAt(s, jd);

    if (body > 8 && body != Moon) {
        // A body of the Moon group beyond the Moon, or a satellite: its own dot at the centre.
        if (!ValidIndex(body) || !tables.HasBody(body))
            return;
        PlanetViewMark mark;
        mark.index = body;
        mark.shown = true;
        marks_.push_back(mark);
        const double dist = State(s, body).distance;
        const double au = body < 200 ? kEarthRadiusAU : 1.0;   // the Moon group counts in Earth radii
        int q = dist > 0.0 ? int(g * Record(tables, body).radius * 0.000042635 / (dist * au)) : 1;
        // A dot keeps a radius of at least one pixel, so small bodies stay visible, and the upper
        // bound limits the ellipse at extreme zoom.
        q = std::clamp(q, 1, 4 * cx_);
        canvas.SetPenColour(kWhite);
        canvas.SetBrushColour(kWhite);
        canvas.Ellipse(cx_ - q, cy_ - q, cx_ + q, cy_ + q);
        return;
    }

    const double dist = State(s, body).distance;
    for (int k = firstSatellite; k < firstSatellite + satelliteCount; ++k) {
        if (!ValidIndex(k) || !tables.HasBody(k) || k < 200 || PlanetOf(k) != body)
            continue;
        // Must come before SightOf, which is given no date and works from the places in the
        // tables.
        SatelliteSeenAt(s.Elements, s.Frames, ctx, body, k, jd);
        const SatelliteSight sight = SightOf(s.Elements, body, k);
        PlanetViewMark mark;
        mark.index = k;
        mark.west = sight.west;
        mark.north = sight.north;
        // A satellite behind the disk is not drawn, but its mark is still recorded with `shown`
        // false.
        mark.shown = sight.inFront || sight.besideDisk;
        mark.overDisk = mark.shown && !sight.besideDisk;
        marks_.push_back(mark);
        if (!mark.shown)
            continue;
        int x, y;
        ToPixel(sight.west, sight.north, x, y);
        int q = dist > 0.0 ? int(g * Record(tables, k).radius * 0.000042635 / dist) : 1;
        q = std::clamp(q, 1, 4 * cx_);
        // In front of the disk the dot is black, to stand out against the lit surface; beside it,
        // white against the sky.
        const int colour = sight.besideDisk ? kWhite : kBlack;
        canvas.SetPenColour(colour);
        canvas.SetBrushColour(colour);
        canvas.Ellipse(x - q, y - q, x + q, y + q);
    }
}

void PlanetView::DrawSatelliteOrbits(AppState& s, double jd)
{
    const ElementTables& tables = s.Elements;
    const PositionContext ctx = ContextAt(s, jd);
    QImage& image = image_.image();
    auto plot = [&](double west, double north) {
        int x, y;
        ToPixel(west, north, x, y);
        // Covers the far-off values ToPixel returns as well as ordinary points beyond the edge.
        if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = kOrbitGrey;
    };
    // Each orbit point overwrites entries in the body table, so the places at jd are copied first
    // and put back afterwards.
    const auto kept = s.Elements.states;

    if (body > 8) {
        // The body's own path over one period, against its place at jd.
        if (!ValidIndex(body) || !tables.HasBody(body))
            return;
        // The sign gives just the direction of motion, so it is dropped. A rate of 0.5 radians a
        // day means a period of about 12.57 days, plotted every 0.031 days.
        const double rate = std::fabs(double(Record(tables, body).rate(5)));
        if (!(rate > 0.0) || !std::isfinite(rate))
            return;
        // Taken from the copy, since the live entry moves during the loop while the axes must stay
        // fixed at jd.
        const BodyState& now = kept[static_cast<std::size_t>(body)];
        const SkyAxes axes = AxesAt(now.longitude, now.latitude);
        const double period = 2.0 * kPi / rate;
        for (int i = 0; i < 400; ++i) {
            BodyPosition(s, body, jd + i * period / 400.0);
            double west, north;
            OffsetOf(axes, PositionOf(State(s, body)), west, north);
            plot(west, north);
        }
        s.Elements.states = kept;
        return;
    }

    for (int k = firstSatellite; k < firstSatellite + satelliteCount; ++k) {
        if (!ValidIndex(k) || !tables.HasBody(k) || k < 200 || PlanetOf(k) != body)
            continue;
        const double rate = std::fabs(double(Record(tables, k).rate(5)));
        if (!(rate > 0.0) || !std::isfinite(rate))
            continue;
        const double period = 2.0 * kPi / rate;
        for (int i = 0; i < 400; ++i) {
            PlaceSatelliteAt(s.Elements, s.Frames, ctx, body, k, jd + i * period / 400.0);
            const SatelliteSight sight = SightOf(s.Elements, body, k);
            // The part of the orbit behind the planet is left out, as its satellite would be.
            if (sight.inFront || sight.besideDisk)
                plot(sight.west, sight.north);
        }
    }
    s.Elements.states = kept;
}

// Distances are worked out from the cursor and the recorded marks alone, so the result is right
// just while zoom, mirroring and body are those of the latest Draw.
PlanetViewReadoutText PlanetView::Readout(int x, int y, const ElementTables& tables) const
{
    const double g = Scale();
    // Undoes the mirroring: with the centre at 200, a mirrored x of 180 counts as 220, 20 pixels
    // west.
    const double X = mirrorX ? 2 * cx_ - x : x;
    const double Y = mirrorY ? 2 * cy_ - y : y;
    const double d = (X - cx_) / g;   // west
    const double e = (cy_ - Y) / g;   // north
    const double R = std::sqrt(d * d + e * e);
    PlanetViewReadoutText out;
    out.AngDist = "R: " + DeclinationText(float(R), true);
    out.PosAngle = "W: " + DeclinationText(float(d), true) + "    N: " + DeclinationText(float(e), true);
    // Larger than any squared offset in view, so without marks the centre body is the sole
    // candidate.
    double best = 1e21;
    int nearest = -1;
    for (const PlanetViewMark& m : marks_) {
        const double q = (m.west - d) * (m.west - d) + (m.north - e) * (m.north - e);
        if (q < best) {
            best = q;
            nearest = m.index;
        }
    }
    // Ten pixels, as an angle. A cursor 4 pixels from a mark and 7 from the centre gets the
    // satellite's name; a mark farther off than the centre loses to the body itself.
    const double reach = 10.0 / g;
    if (!(best <= reach * reach) && !(R <= reach))
        out.SatName = "Object name: ?";
    else if (nearest >= 0 && best <= R * R)
        out.SatName = "Object name: " + Record(tables, nearest).name;
    else
        out.SatName = "Object name: " + (ValidIndex(body) ? Record(tables, body).name : std::string());
    return out;
}

} // namespace kestrune
