#pragma once
// What a finder chart is centred on: an object of any catalogue, found by its identity (the
// selected-object list, the information window's object) or by a text the search understands
// ("M 42", "NGC 2024", "Betelgeuse", "Jupiter", "Orion Nebula"), with the facts the chart's
// title and the list's table show.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "state/app_state.h"

namespace kestrune {

struct ChartTarget {
    int category = StarCategory;  // ObjectCategory
    int number = 0;
    int extension = 0;
    std::string label;            // "M 42, Great Orion Nebula", "SAO 113271, 58 Orionis, Betelgeuse"
    std::string type;             // "Diffuse nebula", "Star", "Planet"
    float magnitude = -100.0f;    // -100: not known
    float ra = 0.0f, dec = 0.0f;  // place of date at the time shown, radians
};

// The object of a category, number and extension code at the time shown: false when its
// catalogue holds no such object (a missing file shows its message). The information window's
// current object is left as it was.
bool DescribeObject(AppState& s, int category, int number, int extension, ChartTarget& out);

// The object a text names: the best match of the search box's index (SkySearchIndex), by a
// catalogue designation in any spelling ("M 42", "ngc2024", "Barnard 33", "SAO 113271"), a Bayer
// or Flamsteed designation, or a name whole, by its beginning or by a word. Nothing when the
// text names no object.
std::optional<ChartTarget> ResolveObjectName(AppState& s, const std::string& text);

// The objects of the selected-object list, in its order (entries whose object cannot be read
// are left out).
std::vector<ChartTarget> SelectionTargets(AppState& s);

// A list file: one object per line as ResolveObjectName reads it; blank lines and lines
// starting with "#" are skipped. Each line that names no object is shown as a message naming
// the file and the line ("Line 3 of list.txt: no object named \"Xyzzy\""); the others are kept.
// A file that cannot be read gives "Could not open file " + path.
std::vector<ChartTarget> ReadChartList(AppState& s, const std::string& path);

// One row of the list's table, the texts at the time shown and the observer's place.
struct ChartRow {
    std::string name, type, magnitude, ra, dec, rise, transit, set, highest;
};
ChartRow ChartRowTexts(AppState& s, const ChartTarget& t);

} // namespace kestrune
