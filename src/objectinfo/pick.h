#pragma once
// Picking: the object nearest to a pixel of the sky view among everything the view shows.

#include <array>

#include "state/app_state.h"

namespace kestrune {

// A pick takes only what is drawn within this many pixels of the cursor.
constexpr int kPickRadius = 20;

// The best candidate of one category, by NumberSlot.
struct PickCandidate {
    bool found = false;
    double distance = 0.0;   // angle on the sky from the cursor, radians
    int number = 0;
    int extension = 0;
};

struct PickOutcome {
    int category = FindRequest;   // the winner; FindRequest when nothing is within reach
    std::array<PickCandidate, 9> best{};
    int zone = 0;                 // the star zone searched
};

// The star zone of a position held at the star catalogue's equinox; a declination of -90 degrees
// (or beyond) belongs to the last band, a right ascension of 2 pi to the last hour.
int PickZone(float ra, float dec);

// Finds the nearest candidate on the sky of every enabled category to pixel (x, y), among those
// drawn within kPickRadius pixels of it, and makes the winner the current object: its category,
// its number and extension code, and the numbers of the other categories' best candidates. With
// no candidate at all the category becomes FindRequest, so the window opens on its search page.
PickOutcome SelectNearestObject(AppState& s, int x, int y);

} // namespace kestrune
