#pragma once
// Colours are 32-bit integers with red in the low byte, green in the second and blue in the
// third byte. Only Canvas converts them to Qt's QRgb.

#include <QColor>
#include <QRgb>

namespace kestrune {

constexpr int kBlack = 0x000000;
constexpr int kWhite = 0xFFFFFF;
constexpr int kSilver = 12632256;
constexpr int kGrey = 0x808080;
// The framework's "no colour"; drawing with it uses its low 24 bits like any other colour.
constexpr int kColourNone = 0x1FFFFFFF;

constexpr int RGBColour(int red, int green, int blue)
{
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}
constexpr int RedOf(int colour) { return colour & 0xFF; }
constexpr int GreenOf(int colour) { return (colour >> 8) & 0xFF; }
constexpr int BlueOf(int colour) { return (colour >> 16) & 0xFF; }

constexpr QRgb ColourToQRgb(int colour)
{
    return 0xFF000000u | (static_cast<QRgb>(RedOf(colour)) << 16) | (static_cast<QRgb>(GreenOf(colour)) << 8)
        | static_cast<QRgb>(BlueOf(colour));
}
// Night vision: a colour as its brightness in red, so the eye keeps its dark adaptation and the
// sky keeps its contrasts. The brightness is the luma, raised to half the strongest component so
// that a saturated dim colour (a blue line) stays visible.
constexpr int NightBrightness(int red, int green, int blue)
{
    const int luma = (299 * red + 587 * green + 114 * blue + 500) / 1000;
    const int strongest = red > green ? (red > blue ? red : blue) : (green > blue ? green : blue);
    return luma > strongest / 2 ? luma : strongest / 2;
}
constexpr int NightColour(int colour)
{
    return NightBrightness(RedOf(colour), GreenOf(colour), BlueOf(colour));
}
constexpr QRgb NightRgb(QRgb rgb)
{
    return 0xFF000000u | (static_cast<QRgb>(NightBrightness(int(qRed(rgb)), int(qGreen(rgb)), int(qBlue(rgb)))) << 16);
}

constexpr int QRgbToColour(QRgb rgb) { return RGBColour(qRed(rgb), qGreen(rgb), qBlue(rgb)); }
inline QColor ColourToQColor(int colour) { return QColor::fromRgb(ColourToQRgb(colour)); }

} // namespace kestrune
