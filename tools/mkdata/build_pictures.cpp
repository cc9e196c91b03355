// Pictures: the star, planet, deep-sky and compass symbols drawn here; the planet textures and
// the Moon's face made from stellarium's maps; the map's blank sheet and the "no image" picture.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "builders.h"
#include "platform/png_reader.h"

namespace kestrune::mkdata {

namespace {

constexpr double kPi = 3.14159265358979323846;

void SaveBmp(const std::string& root, const std::string& name, const QImage& image)
{
    std::string bytes;
    if (!EncodeBmp(image.convertToFormat(QImage::Format_RGB888), bytes))
        throw SourceError("cannot encode " + name);
    WriteDataFile(root, name, bytes);
}

QImage Black(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    return img;
}

// Star colours by spectral class O B A F G K M, a little stronger than the eye sees them so the
// classes can be told apart on the sky.
const QColor kSpectral[7] = {{130, 160, 255}, {165, 190, 255}, {215, 225, 255}, {255, 255, 235},
                             {255, 238, 160}, {255, 190, 115}, {255, 130, 90}};

// A disc of diameter d: full colour inside, a soft rim, a whiter core for the larger sizes.
QImage StarDisc(int d, const QColor& colour)
{
    QImage img = Black(d, d);
    const double c = (d - 1) / 2.0, r = d / 2.0;
    for (int y = 0; y < d; ++y)
        for (int x = 0; x < d; ++x) {
            double dist = std::hypot(x - c, y - c);
            double cover = std::clamp(r + 0.5 - dist, 0.0, 1.0);
            if (d <= 2) cover = 1.0;
            double core = d >= 5 ? std::clamp(1.0 - dist / (r * 0.6), 0.0, 1.0) : 0.0;
            auto ch = [&](int v) { return int(std::lround(cover * (v + (255 - v) * core * 0.7))); };
            img.setPixel(x, y, qRgb(ch(colour.red()), ch(colour.green()), ch(colour.blue())));
        }
    return img;
}

void DrawStars(const std::string& root)
{
    for (int n = 0; n < 84; ++n) {
        int d = 12 - n / 7;
        SaveBmp(root, "Symbols/Stars/" + std::to_string(n) + ".bmp", StarDisc(d, kSpectral[n % 7]));
    }
}

struct Body { const char* glyph; QColor colour; };
// Symbol rows of the element file: 0 Mercury, 1 Venus, 2 Sun, 3 Mars, 4 Jupiter, 5 Saturn,
// 6 Uranus, 7 Neptune, 8 Pluto, 9 Moon.
const Body kBodies[10] = {
    {"\u263F", {190, 180, 170}}, {"\u2640", {255, 250, 215}}, {"\u2609", {255, 225, 60}},
    {"\u2642", {235, 95, 55}},   {"\u2643", {235, 205, 160}}, {"\u2644", {230, 210, 140}},
    {"\u2645", {160, 225, 235}}, {"\u2646", {100, 140, 255}}, {"\u2647", {200, 170, 150}},
    {"\u263E", {230, 230, 220}}};

void DrawPlanets(const std::string& root)
{
    constexpr int kRows = 14, kCols = 4;
    QImage sheet = Black(15 * kCols, 15 * kRows);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QFont glyphFont("DejaVu Sans");
    glyphFont.setPixelSize(14);
    for (int row = 0; row < 10; ++row) {
        const Body& b = kBodies[row];
        const double y = 15 * row + 7.5;
        // 0: a coloured disc; Saturn with its ring, the Moon as a disc too.
        p.setPen(Qt::NoPen);
        p.setBrush(b.colour);
        p.drawEllipse(QPointF(7.5, y), 5.0, 5.0);
        if (row == 5) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(b.colour, 1.2));
            p.drawEllipse(QPointF(7.5, y), 7.0, 2.6);
        }
        // 1: the astronomical symbol.
        p.setPen(b.colour);
        p.setFont(glyphFont);
        p.drawText(QRectF(15, 15 * row, 15, 15), Qt::AlignCenter, QString::fromUtf8(b.glyph));
        // 2: a small disc.
        p.setPen(Qt::NoPen);
        p.setBrush(b.colour);
        p.drawEllipse(QPointF(37.5, y), 2.5, 2.5);
        // 3: a ring (the Moon as a crescent).
        if (row == 9) {
            QPainterPath moon;
            moon.addEllipse(QPointF(52.5, y), 6.0, 6.0);
            QPainterPath bite;
            bite.addEllipse(QPointF(55.5, y - 1.0), 5.5, 5.5);
            p.drawPath(moon.subtracted(bite));
        } else {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(b.colour, 1.5));
            p.drawEllipse(QPointF(52.5, y), 5.5, 5.5);
            p.setPen(Qt::NoPen);
            p.setBrush(b.colour);
            p.drawEllipse(QPointF(52.5, y), 1.5, 1.5);
        }
    }
    p.end();
    SaveBmp(root, "Symbols/Planets.bmp", sheet);
}

// One deep-sky symbol of type t in a 15 x 15 cell whose top-left corner is (x0, y0), scale s
// (1 full size, about 0.65 small).
void DeepSkySymbol(QPainter& p, int t, double x0, double y0, double s, const QColor& c)
{
    const QPointF m(x0 + 7.5, y0 + 7.5);
    const double R = 6.2 * s;
    QPen pen(c, 1.2);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    auto dot = [&](double dx, double dy, double r) {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(m + QPointF(dx, dy), r, r);
        p.restore();
    };
    auto dotted = [&](double r) {
        QPen d = pen;
        d.setStyle(Qt::DotLine);
        p.setPen(d);
        p.drawEllipse(m, r, r);
        p.setPen(pen);
    };
    switch (t) {
    case 1:   // open cluster: dotted circle
        dotted(R);
        break;
    case 2:   // globular cluster: circle with a cross
        p.drawEllipse(m, R, R);
        p.drawLine(m + QPointF(-R, 0), m + QPointF(R, 0));
        p.drawLine(m + QPointF(0, -R), m + QPointF(0, R));
        break;
    case 3:   // diffuse nebula: square
        p.drawRect(QRectF(m.x() - R, m.y() - R, 2 * R, 2 * R));
        break;
    case 4:   // planetary nebula: small circle with four spokes
        p.drawEllipse(m, R * 0.5, R * 0.5);
        p.drawLine(m + QPointF(R * 0.5, 0), m + QPointF(R, 0));
        p.drawLine(m + QPointF(-R * 0.5, 0), m + QPointF(-R, 0));
        p.drawLine(m + QPointF(0, R * 0.5), m + QPointF(0, R));
        p.drawLine(m + QPointF(0, -R * 0.5), m + QPointF(0, -R));
        break;
    case 5:   // galaxy: ellipse
        p.save();
        p.translate(m);
        p.rotate(-30);
        p.drawEllipse(QPointF(0, 0), R, R * 0.45);
        p.restore();
        break;
    case 6:   // cluster with nebula: dotted circle in a square
        p.drawRect(QRectF(m.x() - R, m.y() - R, 2 * R, 2 * R));
        dotted(R * 0.7);
        break;
    case 7:   // non-existent: a cross
    case 16:  // plate defect: a small cross
    {
        double r = t == 7 ? R * 0.8 : R * 0.5;
        p.drawLine(m + QPointF(-r, -r), m + QPointF(r, r));
        p.drawLine(m + QPointF(-r, r), m + QPointF(r, -r));
        break;
    }
    case 11:  // double star
        dot(-2.2 * s, 0, 1.8 * s);
        dot(2.6 * s, 0, 1.4 * s);
        break;
    case 12:  // uncertain
    case 0:   // unknown kind of object
    case 10:  // unknown
    {
        QFont f("DejaVu Sans");
        f.setPixelSize(int(std::lround(12 * s)));
        f.setBold(t != 12);
        p.setFont(f);
        p.drawText(QRectF(x0, y0, 15, 15), Qt::AlignCenter, t == 12 ? "?" : (t == 0 ? "o" : "*"));
        if (t == 0) p.drawEllipse(m, R, R);
        break;
    }
    case 13:  // single star
        dot(0, 0, 2.0 * s);
        break;
    case 14:  // triple star
        dot(-2.6 * s, 1.6 * s, 1.4 * s);
        dot(2.6 * s, 1.6 * s, 1.4 * s);
        dot(0, -2.6 * s, 1.4 * s);
        break;
    case 15:  // asterism: dotted triangle
    {
        QPen d = pen;
        d.setStyle(Qt::DotLine);
        p.setPen(d);
        QPolygonF tri;
        for (int k = 0; k < 3; ++k) {
            double a = -kPi / 2 + k * 2 * kPi / 3;
            tri << m + QPointF(R * std::cos(a), R * std::sin(a));
        }
        p.drawPolygon(tri);
        break;
    }
    case 17:  // supernova remnant: circle with rays
        p.drawEllipse(m, R * 0.55, R * 0.55);
        for (int k = 0; k < 8; ++k) {
            double a = k * kPi / 4;
            p.drawLine(m + QPointF(R * 0.7 * std::cos(a), R * 0.7 * std::sin(a)),
                       m + QPointF(R * std::cos(a), R * std::sin(a)));
        }
        break;
    case 18:  // dark nebula: dashed square
    {
        QPen d = pen;
        d.setStyle(Qt::DashLine);
        p.setPen(d);
        p.drawRect(QRectF(m.x() - R, m.y() - R, 2 * R, 2 * R));
        break;
    }
    case 19:  // quasar: diamond with a dot
    {
        QPolygonF dia;
        dia << m + QPointF(0, -R) << m + QPointF(R, 0) << m + QPointF(0, R) << m + QPointF(-R, 0);
        p.drawPolygon(dia);
        dot(0, 0, 1.2 * s);
        break;
    }
    case 20:  // galaxy cluster: three small ellipses
        for (auto [dx, dy] : {std::pair{-3.0, -2.5}, std::pair{3.0, -1.0}, std::pair{-0.5, 3.0}}) {
            p.save();
            p.translate(m + QPointF(dx * s, dy * s));
            p.rotate(-30);
            p.drawEllipse(QPointF(0, 0), 2.8 * s, 1.4 * s);
            p.restore();
        }
        break;
    case 21:  // pulsar: dot with two beams
        dot(0, 0, 1.8 * s);
        p.drawLine(m + QPointF(-R, -R * 0.4), m + QPointF(-R * 0.35, -R * 0.15));
        p.drawLine(m + QPointF(R, R * 0.4), m + QPointF(R * 0.35, R * 0.15));
        break;
    case 8:   // object in the Large Magellanic Cloud: dotted circle round a dot
    case 9:   // object in the Small Magellanic Cloud: dotted circle round a smaller dot
        dotted(R * (t == 8 ? 1.0 : 0.8));
        dot(0, 0, (t == 8 ? 1.6 : 1.2) * s);
        break;
    default:
        break;
    }
}

void DrawNonStellar(const std::string& root)
{
    // Ten styles per type: five colours at full size, the same five smaller.
    const QColor colours[5] = {{255, 255, 255}, {255, 230, 90}, {110, 235, 120}, {100, 210, 255}, {255, 110, 110}};
    QImage sheet = Black(150, 330);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (int t = 0; t < 22; ++t)
        for (int col = 0; col < 10; ++col)
            DeepSkySymbol(p, t, 15.0 * col, 15.0 * t, col < 5 ? 1.0 : 0.65, colours[col % 5]);
    p.end();
    SaveBmp(root, "Symbols/NonStellar.bmp", sheet);
}

void DrawCompass(const std::string& root)
{
    // Azimuth is counted from the south point through west.
    const char* labels[8] = {"S", "SW", "W", "NW", "N", "NE", "E", "SE"};
    QImage sheet = Black(21 * 8, 17);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QFont f("DejaVu Sans");
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    for (int i = 0; i < 8; ++i) {
        p.setPen(QColor(255, 210, 120));
        p.drawText(QRectF(21 * i, 0, 21, 17), Qt::AlignCenter, labels[i]);
    }
    p.end();
    SaveBmp(root, "Symbols/Compas.bmp", sheet);
}

// A source map (east longitude growing to the right, longitude 0 in the middle, north up)
// resampled to 360 x 181: column = planetographic longitude in whole degrees, row = co-latitude
// in whole degrees. Planetographic longitudes count westward on bodies that turn prograde and
// eastward on those that turn retrograde (Venus, Uranus).
QImage Equirectangular(const QImage& src, bool westward)
{
    QImage out(360, 181, QImage::Format_RGB32);
    for (int row = 0; row <= 180; ++row)
        for (int col = 0; col < 360; ++col) {
            double east = westward ? -col : col;
            double f = std::fmod(east + 180.0 + 360.0, 360.0) / 360.0;
            int x = std::min(src.width() - 1, int(f * src.width()));
            int y = std::min(src.height() - 1, int(row * (src.height() - 1) / 180.0 + 0.5));
            out.setPixel(col, row, src.pixel(x, y) | 0xff000000u);
        }
    return out;
}

// The Moon's near side as seen from the Earth: an orthographic view of the map around longitude
// 0 and latitude 0, north up, east to the left as in the sky.
QImage MoonFace(const QImage& map, int size)
{
    QImage out = Black(size, size);
    const double c = (size - 1) / 2.0, r = size / 2.0 - 1.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double u = (x - c) / r, v = (c - y) / r;
            double q = u * u + v * v;
            if (q > 1.0) continue;
            double lat = std::asin(v);
            double lon = std::atan2(u, std::sqrt(1.0 - q));   // east limb on the right of the map
            double mx = (lon / (2 * kPi) + 0.5) * map.width();
            double my = (0.5 - lat / kPi) * map.height();
            int ix = std::clamp(int(mx), 0, map.width() - 1), iy = std::clamp(int(my), 0, map.height() - 1);
            out.setPixel(x, y, map.pixel(ix, iy) | 0xff000000u);
        }
    return out;
}

void DrawTextures(const SourcePaths& src, const std::string& root, Report& report)
{
    struct Map { const char* in; const char* out; bool westward; };
    const Map maps[9] = {
        {"sun", "sun_txt.bmp", true},     {"mercury", "mer_txt.bmp", true}, {"venus", "ven_txt.bmp", false},
        {"mars", "mars_txt.bmp", true},   {"jupiter", "jup_txt.bmp", true}, {"saturn", "sat_txt.bmp", true},
        {"uranus", "ura_txt.bmp", false}, {"neptune", "nep_txt.bmp", true}, {"pluto", "plu_txt.bmp", true}};
    for (auto [in, out, westward] : maps) {
        std::string path = src.stellarium + "/textures/" + in + ".png";
        QImage img = ReadPngFile(path);
        if (img.isNull()) throw SourceError("cannot read " + path);
        SaveBmp(root, std::string("Planets/Bitmaps/") + out, Equirectangular(img, westward));
    }
    std::string moonPath = src.stellarium + "/textures/moon.png";
    QImage moon = ReadPngFile(moonPath);
    if (moon.isNull()) throw SourceError("cannot read " + moonPath);
    SaveBmp(root, "Planets/Bitmaps/Moon.bmp", MoonFace(moon, 256));
    report.add("Planets/Bitmaps: 9 textures of 360 x 181 and Moon.bmp (256 x 256) from stellarium's maps");
}

} // namespace

void BuildPictures(const SourcePaths& src, const std::string& root, Report& report)
{
    DrawStars(root);
    DrawPlanets(root);
    DrawNonStellar(root);
    DrawCompass(root);
    report.add("Symbols: 84 star symbols, Planets.bmp (4 styles x 14 rows), NonStellar.bmp (10 styles x 22 types), Compas.bmp");

    // The printable map starts from a white sheet the size of its image.
    QImage blank(507, 588, QImage::Format_RGB32);
    blank.fill(Qt::white);
    SaveBmp(root, "imblank.bmp", blank);

    QImage none = Black(320, 240);
    {
        QPainter p(&none);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setPen(QColor(200, 200, 200));
        QFont f("DejaVu Sans");
        f.setPixelSize(18);
        p.setFont(f);
        p.drawRect(QRect(8, 8, 303, 223));
        p.drawText(QRect(0, 0, 320, 240), Qt::AlignCenter, "No image available");
    }
    SaveBmp(root, "Images/NoImage.bmp", none);
    report.add("imblank.bmp (507 x 588, white), Images/NoImage.bmp (320 x 240)");

    DrawTextures(src, root, report);
}

} // namespace kestrune::mkdata
