// The title block above the printed map: the target or the centre, the moment and the place,
// the field and the limits, north and east, a scale bar in degrees and the sight rings.
#include <cmath>
#include <cstdio>

#include "astro/frames.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "settings/locations.h"
#include "starmap/star_map.h"

namespace kestrune {

namespace {

constexpr int kBlackColour = 0x000000;
constexpr int kWhiteColour = 0xFFFFFF;

// Pads to two digits for clock fields and minutes of arc, so 5 gives "05"; a longer number is kept
// whole.
std::string TwoDigits(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// Decimals shrink as the value grows, so short scale lengths stay distinct: 0.25 keeps both
// decimals, 2.5 keeps one, and from 10 up only whole degrees are shown.
std::string DegreesText(float degrees)
{
    return FormatFloat(degrees < 1.0f ? "0.0#" : degrees < 10.0f ? "0.#" : "0", degrees) + "\u00b0";
}

// Degrees and minutes with the hemisphere's letter.
std::string PlaceAngle(float radians, const char* positive, const char* negative)
{
    // The sign is dropped here and comes back only as the hemisphere's letter; zero counts as
    // positive.
    const float d = std::fabs(radians) * 180.0f / kPiF;
    int whole = int(d);
    // Rounding can reach 60, which must carry into the degrees: 51.995 degrees leaves 59.7
    // minutes, rounds to 60 and is written as 52° 00'.
    int minutes = int(std::lround((d - float(whole)) * 60.0f));
    if (minutes == 60) {
        ++whole;
        minutes = 0;
    }
    return std::to_string(whole) + "\u00b0 " + TwoDigits(minutes) + "' " + (radians >= 0.0f ? positive : negative);
}

// The scale bar's length: a round number of degrees near a fifth of the field.
float ScaleBarDegrees(float field)
{
    // The steps must stay in ascending order, because the loop keeps the last one that is no more
    // than a quarter of the field: a field of 10 degrees allows 2.5 and gives 2. A field too small
    // for any step keeps 0.05.
    const float steps[] = {0.05f, 0.1f, 0.2f, 0.25f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 20.0f, 30.0f, 45.0f};
    float best = steps[0];
    for (float d : steps)
        if (d <= field / 4.0f)
            best = d;
    return best;
}

} // namespace

// The text cut to a width, ending in "..." when it was cut.
std::string FittedText(MapSurface& c, std::string text, int width)
{
    // Widths are measured in the font now set on the surface, so callers set the font name, height
    // and weight first.
    if (c.TextWidth(text) <= width)
        return text;
    while (!text.empty() && c.TextWidth(text + "...") > width) {
        text.pop_back();
        // Never half a UTF-8 character.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.pop_back();
        // The lead byte of a multi-byte character goes with its continuation bytes: "°" is C2 B0,
        // so B0 is removed first and C2 here.
        if (!text.empty() && (static_cast<unsigned char>(text.back()) & 0x80))
            text.pop_back();
    }
    // When not even one character fits, the dots are returned alone, even if they are wider than
    // the width.
    return text + "...";
}

std::string MapWhenText(const AppState& s)
{
    const TIME& t = s.Settings.CurrentTime;
    return std::to_string(t.year) + "-" + TwoDigits(t.month) + "-" + TwoDigits(t.day) + "  " + TwoDigits(t.hour) +
           ":" + TwoDigits(t.minute) + " local time";
}

std::string MapPlaceText(const AppState& s)
{
    std::string place = MasterName(s, s.Settings.location);
    // Without the windows' location lists (the render tool), from the locations file itself.
    if (place.empty() && s.Locations.MasterNames.empty() && FileExists(LocationFilePath(s)))
        if (const auto file = ReadLocationFile(LocationFilePath(s));
            file && s.Settings.location >= 0 && s.Settings.location < int(file->records.size()))
            place = file->records[std::size_t(s.Settings.location)].name;
    // Longitudes above pi are brought to the negative side so that they read as west: 270 degrees
    // becomes -90 and prints as 90° 00' W. Without a place name the coordinates stand alone, with
    // no leading comma.
    return place + (place.empty() ? "" : ", ") + PlaceAngle(s.Observer.latitude, "N", "S") + "  " +
           PlaceAngle(s.Observer.longitude > kPiF ? s.Observer.longitude - kTwoPiF : s.Observer.longitude, "E", "W");
}

// The block has three zones: text lines on the left up to 62% of the width, the scale bar after
// them, and the north and east arrows at the right. Sizes are fractions of w and h, so the layout
// scales with the page.
void DrawMapTitle(AppState& s, const MapState& m, MapSurface& c, int w, int h, std::vector<MapText>& texts)
{
    c.SetPenStyle(PenStyle::Solid);
    c.SetPenColour(kBlackColour);
    c.SetPenWidth(std::max(1, w / 200));
    c.SetBrushColour(kWhiteColour);
    // The filled box covers the whole block, so it has to be drawn before anything else.
    c.Rectangle(0, 0, w, h);
    c.SetFontName("Arial");
    c.SetFontColour(kBlackColour);

    // Draws a text and records its box, measured in the same font, so the font must be set before
    // each call.
    auto text = [&](int x, int y, const std::string& t) {
        c.TextOut(x, y, t);
        texts.push_back({MapText::Title, t, x, y, c.TextWidth(t), c.TextHeight(t)});
    };
    const int margin = w / 40;
    const int textRight = w * 62 / 100;

    // What the chart shows, large.
    c.SetFontBold(true);
    c.SetFontHeight(h / 5);
    const std::string title = m.target.empty() ? "Star chart centred on " + MapRightAscensionText(m.ra) + "  " +
                                                     MapDeclinationText(m.dec)
                                               : m.target;
    int y = h / 14;
    text(margin, y, FittedText(c, title, textRight - margin));
    // The title's height has to be taken while its large bold font is still set.
    y += c.TextHeight(title) + h / 30;

    c.SetFontBold(false);
    c.SetFontHeight(h / 8);
    const int line = c.TextHeight("0") + h / 60;
    text(margin, y, FittedText(c, MapWhenText(s) + "    " + MapPlaceText(s), textRight - margin));
    y += line;
    // Inverts the scale formula of MapScaleForField, using the map's width and not the block's: W
    // 507 at scale 338 gives 182520 / 1014 = 180 degrees.
    const float field = float(m.W) * 360.0f / (m.scale * 3.0f);
    std::string limits = "Field " + DegreesText(field) + "    Stars to magnitude " +
                         FormatFloat("0.0", float(s.Settings.MaxStarMag) / 100.0f);
    if (m.showStarLabels)
        limits += m.labelAllStars ? ", all named" : ", named to " + FormatFloat("0.0", m.starLabelMag);
    text(margin, y, FittedText(c, limits, textRight - margin));
    y += line;
    std::string centre = "Centre " + MapRightAscensionText(m.ra) + "  " + MapDeclinationText(m.dec) + " (of date)";
    text(margin, y, FittedText(c, centre, textRight - margin));
    y += line;
    std::string rings;
    if (m.telradRings)
        rings = "Rings: Telrad 0.5\u00b0, 2\u00b0, 4\u00b0";
    if (m.eyepieceRing)
        rings += (rings.empty() ? "Rings: " : "; ") + std::string("eyepiece ") + DegreesText(m.eyepieceField) +
                 " (dashed)";
    if (!rings.empty())
        text(margin, y, FittedText(c, rings, textRight - margin));

    // The scale bar: a round number of degrees at the map's scale, ticked at its ends.
    const float degrees = ScaleBarDegrees(field);
    // MapRingRadius takes a circle's full width and returns its radius, so doubling the degrees
    // gives the pixel length of the bar itself.
    const float length = MapRingRadius(m, 2.0f * degrees);
    const int lw = std::max(1, w / 400);
    const int barLeft = textRight + w / 40;
    const int barY = h / 2;
    const int tick = h / 12;
    // The bar is left out when it is too short to read or would run into the arrows: at w = 2000
    // it starts at 1290 and must be shorter than 430 pixels.
    if (length >= 4.0f && float(barLeft) + length < float(w) * 0.86f) {
        c.SetPenWidth(lw);
        const int barRight = barLeft + int(length);
        c.Line(barLeft, barY, barRight, barY);
        c.Line(barLeft, barY - tick, barLeft, barY + tick);
        c.Line(barRight, barY - tick, barRight, barY + tick);
        c.Line((barLeft + barRight) / 2, barY - tick / 2, (barLeft + barRight) / 2, barY + tick / 2);
        const std::string label = DegreesText(degrees);
        text((barLeft + barRight - c.TextWidth(label)) / 2, barY + tick + h / 40, label);
    }

    // North up and east to the left, from one corner.
    const int arrow = h * 45 / 100;
    const int ox = w - margin - c.TextWidth("N"), oy = h * 3 / 4;
    c.SetPenWidth(lw);
    c.Line(ox, oy, ox, oy - arrow);
    c.Line(ox, oy, ox - arrow, oy);
    const int head = h / 14;
    // Each arrowhead is an open line of three points with the tip in the middle.
    const ScreenPoint up[3] = {{ox - head / 2, oy - arrow + head}, {ox, oy - arrow}, {ox + head / 2, oy - arrow + head}};
    const ScreenPoint leftHead[3] = {{ox - arrow + head, oy - head / 2}, {ox - arrow, oy}, {ox - arrow + head, oy + head / 2}};
    c.Polyline(up, 3);
    c.Polyline(leftHead, 3);
    c.SetFontBold(true);
    text(ox - c.TextWidth("N") / 2, oy - arrow - c.TextHeight("N") - h / 60, "N");
    text(ox - arrow - c.TextWidth("E") - h / 30, oy - c.TextHeight("E") / 2, "E");
    c.SetFontBold(false);
    // Pen width and bold are put back to plain values, but the font name and height, the colours
    // and the brush stay as set here for the next drawing on this surface.
    c.SetPenWidth(1);
}

} // namespace kestrune
