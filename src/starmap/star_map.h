#pragma once
// The printable star map: a black-on-white chart of a field centred in the equatorial frame with
// north up, its grid and reference lines, star names, constellation figures and a magnitude
// legend. Everything here draws on platform::Canvas; the window (forms/map_form) and the render
// tool only fill the map's state and show or write its pictures.

#include <string>
#include <vector>

#include "state/app_state.h"
#include "platform/canvas.h"
#include "starmap/label_space.h"

namespace kestrune {

// The map's geometry, centre and switches, rebuilt by every activation.
struct MapState {
    int W = 507, H = 588;       // the map image: the window's control, or 2000 x 2400 printing
    int cx = 253, cy = 294;
    float ra = 0.0f, dec = 0.0f; // the centre, radians
    float cosDec = 1.0f, sinDec = 0.0f;
    float scale = 338.0f;        // pixels per unit of projected coordinate
    float f = 0.6f;              // star symbol factor
    int projection = Stereographic;  // the sky view's, taken at each drawing
    bool showStarLabels = true;
    // Beyond the map's own record: the two grid increments, "Draw the grid" and the "Stars"
    // item of the window's Show menu.
    int raIncrement = 60;        // minutes of time
    int decIncrement = 10;       // degrees
    bool drawGrid = true;
    bool showStars = true;
};

// The window of right ascension and declination the grid covers.
struct MapWindow {
    float minRA = 0.0f, maxRA = 0.0f;
    float minDec = 0.0f, maxDec = 0.0f;
};

// A text the map drew, where it drew it (its top-left corner) and what it was for.
struct MapText {
    enum Kind { StarName, GridLabel, Legend } kind = StarName;
    std::string text;
    int x = 0, y = 0, width = 0, height = 0;
};

// The map with its two pictures and what the last drawing put on them.
struct StarMap {
    MapState state;
    Bitmap image;    // W x H
    Bitmap legend;   // W x W div 7
    MapWindow window;
    std::vector<ScreenPoint> points;  // one traced line; grows to hold every point of it
    std::vector<MapText> texts;       // the texts of the last drawing, in order, legend last
    // The stars of the last drawing with their magnitude classes, for the names, the highlight
    // marks and the tests.
    struct DrawnStar { int x, y, k; };
    std::vector<DrawnStar> stars;
    LabelSpace space;  // the stars and texts of the drawing so far, for placing the next text
};

// The values the window's controls show and the drawing reads.
struct MapControls {
    std::string raText;      // "05h 35m 17.3s"
    std::string decText;     // "-05° 23m  0.0s"
    int symbolSize = 1;      // 1..20
    int decIncrement = 10;   // 1..20 degrees
    int raIncrement = 60;    // 4..60 minutes, step 4
    int fieldOfView = 180;   // 1..180 degrees
    bool showStarLabels = true;
    bool drawGrid = true;
};

constexpr int kMapFieldMin = 1, kMapFieldMax = 180;

// ---- projection ----

// Sets the centre with its cosine and sine.
void SetMapCentre(MapState& m, float ra, float dec);
// Sets W, H and their halves.
void SetMapSize(MapState& m, int w, int h);
// Equatorial position of date to a pixel of the map; whether it is visible.
bool MapToPixel(const MapState& m, float ra, float dec, int& x, int& y);
// A pixel of the map back to the equatorial position; ra in [0, 2pi).
void PixelToMap(const MapState& m, int x, int y, float& ra, float& dec);
// The field of view the map's scale stands for, whole degrees (not clamped to the control).
int MapFieldOfView(const MapState& m);
// The grid increments activation chooses for a field of view: minutes of time and degrees.
void MapGridIncrementsForField(int fieldOfView, int& raMinutes, int& decDegrees);
// The scale for a field of view: (W 360) div (field 3).
float MapScaleForField(int w, int fieldOfView);

// ---- the centre texts of the window ----

std::string MapRightAscensionText(float ra);
std::string MapDeclinationText(float dec);
// The texts back to radians. A field that is not a number throws ConversionError; a value out of
// range (hours past 23, minutes or seconds past 59, more than 90 degrees) throws it too, with a
// text that says what is wrong.
float ParseMapRightAscension(const std::string& text);
float ParseMapDeclination(const std::string& text);

// ---- the window's steps ----

// Activation: the map image from "imblank.bmp" (false, after its message, when it is missing),
// the scale and grid increments from the sky view's zoom, the centre from the sky view's centre,
// one drawing; returns what the controls then show.
bool ActivateMap(AppState& s, StarMap& map, MapControls& controls);
// "Redraw": reads the controls into the map's state (throws ConversionError for a centre text
// that does not convert, leaving the state as it was), then draws.
void RedrawMap(AppState& s, StarMap& map, const MapControls& controls);
void ReadMapControls(MapState& m, const MapControls& controls);

// Draws the map and its legend into the map's pictures.
void RenderMap(AppState& s, StarMap& map);
// The layers, in the order RenderMap draws them.
void MapWindowRange(AppState& s, StarMap& map);
void DrawMapStarLabels(AppState& s, StarMap& map);
void DrawMapFigures(AppState& s, StarMap& map);
void DrawMapReferenceLine(AppState& s, StarMap& map, int which);  // 0 horizon, 1 ecliptic, 2 galactic
// The loaded stars within the map's limit that are visible, into StarMap::stars; DrawMapStars
// draws them.
void ProjectMapStars(AppState& s, StarMap& map);
void DrawMapStars(AppState& s, StarMap& map);
// Marks of the selected objects on the map; empty until the selection lists draw here.
void DrawMapHighlights(AppState& s, StarMap& map);
void DrawMapGrid(AppState& s, StarMap& map);
void DrawMapLegend(StarMap& map, float f);

// Draws points as one polyline, or, with split set or in Mercator, as runs cut at jumps.
void DrawMapPolyline(StarMap& map, const ScreenPoint* points, int count, bool split);
// A text kept inside the map with its top-left corner near (x, y).
void DrawMapLabel(StarMap& map, int x, int y, const std::string& text);

// The disc of magnitude class k (0..11) at (x, y): radii R f (white outline) and r f (black),
// and the white centre h f of the ringed classes. legendStyle leaves out the white outline.
void DrawMapDisc(Canvas& c, int x, int y, int k, float f, bool legendStyle = false);

// The meridian and parallel label texts.
std::string MapHourLabel(float ra);
std::string MapDegreeLabel(float dec);

} // namespace kestrune
