#pragma once
// The planet view of the object information window: the shown body as a telescope would see it
// at a moment, north up and east to the left. The Sun and the planets are texture-mapped disks
// with their phase shading (Saturn with its rings), the Moon is the rotated, phase-shaded
// photograph, satellites are dots with their orbits as dotted curves on request. Drawing only:
// the form that shows it lives in forms/.

#include <string>
#include <vector>

#include "platform/canvas.h"

namespace kestrune {

struct AppState;
struct ElementTables;

constexpr int kPlanetImageWidth = 268;   // PImage
constexpr int kPlanetImageHeight = 176;

// One satellite (or, for a body of index 101 and up, the body itself) as last drawn: its offset
// from the view centre in radians, west and north, and whether it showed.
struct PlanetViewMark {
    int index = 0;
    double west = 0.0, north = 0.0;
    bool shown = false;
    bool overDisk = false;   // drawn over the disk (in front of it)
};

// The three read-out texts under the picture.
struct PlanetViewReadoutText {
    std::string AngDist;
    std::string PosAngle;
    std::string SatName;
};

class PlanetView {
public:
    explicit PlanetView(int width = kPlanetImageWidth, int height = kPlanetImageHeight);

    // Window-wide view state, kept between openings of the window.
    float zoom = 1.0f;
    float baseFov = 3.0f;          // degrees
    int firstSatellite = 0;
    int satelliteCount = 0;
    bool mirrorX = false;
    bool mirrorY = false;
    int resolution = 4;            // 1..10
    int body = 0;

    // Zoom 1, the body's field of view and its satellites (from the group counts of the tables).
    void SetDefaults(int body, const ElementTables& tables);
    // Doubling or halving, undone when the field of view would leave 0.001 .. 100 times the base.
    void ZoomIn();
    void ZoomOut();
    void Zoom1() { zoom = 1.0f; }

    double FieldOfView() const { return baseFov / zoom; }  // degrees
    double Scale() const;                                   // pixels per radian
    std::string FieldOfViewText() const;

    // The picture the view is drawn on (black when nothing was drawn yet).
    Bitmap& Image() { return image_; }
    const Bitmap& Image() const { return image_; }
    // "Planets/Bitmaps/Moon.bmp" of the program folder; shows "Could not open file " + path and
    // returns false when it is missing.
    bool LoadMoonPicture(const std::string& progPath);
    void SetMoonPicture(const Bitmap& picture) { moon_ = picture; }
    const Bitmap& MoonPicture() const { return moon_; }

    // The whole picture of the shown body at Julian day jd; timedJD is the moment the window
    // shows in its JD text. Leaves the body table holding the positions of jd.
    void Draw(AppState& s, double jd, double timedJD);

    // The steps of Draw, for the tests. Each needs the body's place of jd in the tables.
    void DrawPlanetDisk(AppState& s, const Bitmap& texture, double jd);
    void ShadePlanetDisk(AppState& s);
    void DrawSaturnRings(AppState& s, double jd);
    void DrawMoon(AppState& s, double jd);
    void DrawSatellites(AppState& s, double jd);
    void DrawSatelliteOrbits(AppState& s, double jd);

    // Offset (west, north) in radians to the pixel of the view, with the mirrors.
    void ToPixel(double west, double north, int& x, int& y) const;

    // The texts for the cursor at pixel (x, y) of the picture, after a Draw.
    PlanetViewReadoutText Readout(int x, int y, const ElementTables& tables) const;

    const std::vector<PlanetViewMark>& Marks() const { return marks_; }
    // The Moon's motion angle of the last DrawMoon (radians, from east towards north).
    double MoonMotionAngle() const { return moonAngle_; }

private:
    int cx_, cy_;
    Bitmap image_;
    Bitmap moon_;
    std::vector<PlanetViewMark> marks_;
    double moonAngle_ = 0.0;
};

// The texture file of a body 0..8 ("sun_txt.bmp" ... "plu_txt.bmp"), empty for others.
std::string PlanetTextureName(int body);

} // namespace kestrune
