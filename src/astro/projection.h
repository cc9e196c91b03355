#pragma once
// The four projections between sky directions and image pixels. No Qt here.

#include "astro/frames.h"

namespace kestrune {

enum ProjectionKind : int { Stereographic = 0, Lambert = 1, Plane = 2, Mercator = 3 };

// View geometry: the view centre in the horizon frame, the scale and the image size.
struct ViewState {
    float Azimuth = 3.14f;
    float Elevation = -0.7785398f;
    float cosAz = 0.0f, sinAz = 0.0f;
    float cosEl = 0.0f, sinEl = 0.0f;
    float baseAzimuth = 1e-6f;     // angles at the start of a drag or scroll
    float baseElevation = 1e-6f;
    int W = 0, cx = 0, H = 0, cy = 0;
};

// Refreshes the stored cosines and sines after Azimuth or Elevation changed.
void UpdateViewTrig(ViewState& view);

// Everything SkyToScreen and ScreenToSky read besides their arguments. Built once per redraw
// (or per mouse event) from the view, the observer, the settings and the sidereal time.
struct ProjectionContext {
    int kind = Stereographic;
    float cosAz = 1.0f, sinAz = 0.0f;
    float cosEl = 1.0f, sinEl = 0.0f;
    float cosLat = 1.0f, sinLat = 0.0f;
    float lst = 0.0f;
    bool horizonMask = false;
};

ProjectionContext MakeProjectionContext(const ViewState& view, const ObserverSite& site,
                                        int projection, float lst, bool horizonMask);

// Truncation toward zero of a pixel coordinate; far outside the image (or not a number, near
// the antipode of the view centre) it is held at a large value that still converts to int.
inline int ToPixel(float f)
{
    if (!(f > -1.0e9f))
        return -1000000000;
    if (f > 1.0e9f)
        return 1000000000;
    return static_cast<int>(f);
}

// The projection step of a kind: a direction already turned so the view centre is (0, 0, 1)
// (Mercator: (0, 1, 0)) to image-plane coordinates, pixels being (cx + X scale, cy - Y scale).
void ProjectToImagePlane(int kind, SkyVector v, float& X, float& Y);
// Its undo: image-plane coordinates (a, b) back to the turned direction. Outside the projected
// disc the azimuthal kinds give a point of its rim.
SkyVector ImagePlaneToVector(int kind, float a, float b);

// Equatorial position of date to a pixel. Returns whether it is visible; below the horizon
// with the mask on and force false it returns false at once and leaves px, py unwritten.
bool SkyToScreen(const ProjectionContext& ctx, float dec, float ra, float scale, int cx, int cy,
                 bool force, int& px, int& py);

// A pixel back to the equatorial position of date under it; ra in [0, 2pi).
void ScreenToSky(const ProjectionContext& ctx, int px, int py, float scale, int cx, int cy,
                 float& dec, float& ra);

} // namespace kestrune
