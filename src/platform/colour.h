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
constexpr int QRgbToColour(QRgb rgb) { return RGBColour(qRed(rgb), qGreen(rgb), qBlue(rgb)); }
inline QColor ColourToQColor(int colour) { return QColor::fromRgb(ColourToQRgb(colour)); }

} // namespace kestrune
