#pragma once
// The four projections between sky directions and image pixels. No Qt here.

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

} // namespace kestrune
