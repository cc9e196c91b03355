#pragma once
// Direction vectors, rotations, the four coordinate frames and precession. No Qt here.

namespace kestrune {

struct SkyVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

enum CoordFrame : int { Equatorial = 0, Horizon = 1, Galactic = 2, Ecliptic = 3 };

// The observer: latitude and longitude in radians with the latitude's cosine and sine.
struct ObserverSite {
    float longitude = 2.1479180f;   // positive east, [0, 2pi)
    float latitude = 0.8726600f;    // positive north
    float cosLat = 0.0f;
    float sinLat = 0.0f;
    float elevation = 0.0f;         // metres
};

} // namespace kestrune
