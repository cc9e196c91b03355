#pragma once
// The cursor and centre read-outs of the status bar, and the writer the handlers hand them to.

#include <functional>
#include <optional>
#include <string>

#include "state/app_state.h"

namespace kestrune {

// Status panels: 1 cursor, 2 centre, 3 location, 4 time and date.
using StatusWriter = std::function<void(int panel, const std::string& text)>;

struct Readouts {
    std::optional<std::string> cursor;  // panel 1, when asked for
    std::optional<std::string> centre;  // panel 2, when asked for
};

// The sky position under pixel (x, y) in the MouseCoordType frame; pixels outside the projected
// sky still give a position.
std::string CursorReadoutText(AppState& s, int x, int y);
// The view centre in the CenterCoordType frame, independent of any pixel.
std::string CentreReadoutText(AppState& s);

// The texts of panels 1 and 2 for point (x, y); only the panels asked for are filled.
Readouts ShowReadouts(AppState& s, int x, int y, bool cursor, bool centre);
// Same, written through to the panels.
void ShowReadouts(AppState& s, int x, int y, bool cursor, bool centre, const StatusWriter& out);

} // namespace kestrune
