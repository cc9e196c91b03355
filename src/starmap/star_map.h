#pragma once
// The printable star map: a black-on-white chart of a field centred in the equatorial frame with
// north up, its grid and reference lines, star names, constellation figures and a magnitude
// legend. Everything here draws on platform::Canvas; the window (forms/map_form) and the render
// tool only fill the map's state and show or write its pictures.

#include <optional>
#include <string>
#include <vector>

#include "state/app_state.h"
#include "platform/canvas.h"
#include "starmap/label_space.h"
#include "starmap/map_surface.h"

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
    // The finder chart's layers and marks, taken from the map's settings at activation. A map
    // state of its own draws the plain star map: every named star labelled, nothing else.
    bool labelAllStars = true;
    float starLabelMag = 4.0f;
    bool showDeepSky = false, showDeepSkyLabels = false;
    bool showPlanets = false, showPlanetLabels = false;
    bool titleBlock = false, targetCross = false;
    bool telradRings = false, eyepieceRing = false;
    float eyepieceField = 1.0f;  // degrees across
    // What the map is centred on, for the title ("M 42, Orion Nebula"); empty: its centre.
    std::string target;
};

// The map's state with the switches of the map's settings, and those back.
void ApplyMapSettings(MapState& m, const MapSettings& settings);
void StoreMapSettings(MapSettings& settings, const MapState& m);

// The window of right ascension and declination the grid covers.
struct MapWindow {
    float minRA = 0.0f, maxRA = 0.0f;
    float minDec = 0.0f, maxDec = 0.0f;
};

// A text the map drew, where it drew it (its top-left corner) and what it was for.
struct MapText {
    enum Kind { StarName, GridLabel, Legend, ObjectName, BodyName, Title } kind = StarName;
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
    // The deep-sky objects and bodies of the last drawing: where, how large (pixels; for a
    // galaxy the semi-axes and the turn of its major axis from north to east) and the label.
    struct DrawnObject {
        int catalogue = 0;  // DeepSkyCatalogue, or -1 for a body
        int index = 0;      // in the catalogue's table, or the body index
        int type = 0;       // object type 0..21 (bodies: -1)
        int x = 0, y = 0;
        float a = 0.0f, b = 0.0f, angle = 0.0f;
        std::string label;
    };
    std::vector<DrawnObject> objects;
    // The sight rings of the last drawing, radii in pixels.
    std::vector<float> rings;
    MapLabelSpace space;  // the stars and texts of the drawing so far, for placing the next text

    // Where the layers draw: the map image and the legend through their canvases, unless a
    // drawing sets other surfaces (the PDF's painter).
    MapSurface* out = nullptr;
    MapSurface* legendOut = nullptr;
    MapSurface& Out();
    MapSurface& LegendOut();

private:
    std::optional<CanvasSurface> imageSurface_, legendSurface_;  // rebound at each call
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
    // Finder-chart controls.
    bool labelAllStars = false;
    float starLabelMag = 4.0f;
    float eyepieceField = 1.0f;
};

constexpr int kMapFieldMin = 1, kMapFieldMax = 180;

// ---- projection ----

// Sets the centre with its cosine and sine.
void SetMapCentre(MapState& m, float ra, float dec);
// Sets W, H and their halves.
void SetMapSize(MapState& m, int w, int h);
// Equatorial position of date to a pixel of the map; whether it is visible.
bool MapToPixel(const MapState& m, float ra, float dec, int& x, int& y);
// The same before truncation to a pixel; whether it lies on the map's side of the sky.
bool MapToPoint(const MapState& m, float ra, float dec, float& x, float& y);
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

// Draws the map and its legend into the map's pictures, or onto the map's surfaces when set.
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
// The deep-sky objects of the catalogues in use and the Sun, Moon and planets, at their places
// of date: ProjectMapObjects finds them (into StarMap::objects, their symbols' cores into the
// label space), DrawMapObjectLabels names them clear of the stars and the texts placed before,
// DrawMapObjects draws their symbols.
void ProjectMapObjects(AppState& s, StarMap& map);
void DrawMapObjectLabels(AppState& s, StarMap& map);
void DrawMapObjects(AppState& s, StarMap& map);
// The sight rings and the target cross round the centre.
void DrawMapSightMarks(AppState& s, StarMap& map);
// The title block of the page, w x h pixels at the map's scale (the map's own width): what the
// chart shows, when and where, its field and limits, the north and east marks, a scale bar and
// the sight rings. Its texts go to `texts`.
void DrawMapTitle(AppState& s, const MapState& m, MapSurface& c, int w, int h, std::vector<MapText>& texts);
// The moment shown and the observer's place, as the title and the list's table give them.
std::string MapWhenText(const AppState& s);
std::string MapPlaceText(const AppState& s);
// The text cut to a width, ending in "..." when it was cut.
std::string FittedText(MapSurface& c, std::string text, int width);
// The title block's height for a map of width w.
constexpr int MapTitleHeight(int w) { return w * 256 / 2000; }
// The radius in pixels of a circle of `degrees` across round the map's centre.
float MapRingRadius(const MapState& m, float degrees);
void DrawMapGrid(AppState& s, StarMap& map);
void DrawMapLegend(StarMap& map, float f);

// Draws points as one polyline, or, with split set or in Mercator, as runs cut at jumps.
void DrawMapPolyline(StarMap& map, const ScreenPoint* points, int count, bool split);
// A text kept inside the map with its top-left corner near (x, y).
void DrawMapLabel(StarMap& map, int x, int y, const std::string& text);

// The disc of magnitude class k (0..11) at (x, y): radii R f (white outline) and r f (black),
// and the white centre h f of the ringed classes. legendStyle leaves out the white outline.
void DrawMapDisc(MapSurface& c, int x, int y, int k, float f, bool legendStyle = false);
void DrawMapDisc(Canvas& c, int x, int y, int k, float f, bool legendStyle = false);

// The meridian and parallel label texts.
std::string MapHourLabel(float ra);
std::string MapDegreeLabel(float dec);

} // namespace kestrune
