#pragma once
// Night vision for the windows Qt draws: a red-on-black palette and style sheet for the whole
// application, and the user's own palette back when it is switched off.

namespace kestrune {

void ApplyNightPalette(bool on);

} // namespace kestrune
