#pragma once
// Turning and zooming the sky view: the logic behind the mouse, scroll-bar, key and zoom-button
// handlers of the main window. Each function changes the view, refreshes the read-outs it owns
// and asks for the guarded redraw of its gesture; focus and key-thread starts stay with the window.

#include "state/app_state.h"
#include "skyview/readouts.h"

namespace kestrune {

// Virtual key codes the handlers understand.
constexpr int kVkPageUp = 0x21;
constexpr int kVkPageDown = 0x22;
constexpr int kVkLeft = 0x25;
constexpr int kVkUp = 0x26;
constexpr int kVkRight = 0x27;
constexpr int kVkDown = 0x28;
constexpr int kVkHome = 0x24;
constexpr int kVkAdd = 0x6B;
constexpr int kVkSubtract = 0x6D;

// A scroll-bar event: the thumb or an arrow moved the bar, or the gesture ended.
enum class ScrollCode { Scroll, EndScroll };

// Middle positions the scroll bars return to at every end-of-scroll.
constexpr int kHScrollMiddle = 150;
constexpr int kVScrollMiddle = 100;

// Sense of dragging and scrolling: +1 north of the equator, -1 on it and south of it.
int HemisphereSign(const AppState& s);
// Sense of the scroll-bar keys: +1 only at latitude >= 90 degrees, otherwise -1.
int KeySign(const AppState& s);

// Mirrors Elevation back into [-pi/2, pi/2] over the pole it passed and turns the drag base
// azimuth by pi. Returns whether it reflected. The cosines and sines are left to the caller.
bool ReflectOverPole(ViewState& v);

// Mouse button down on the sky image (picking is the window's): anchors a drag.
void SkyMouseDown(AppState& s, bool leftButton, int x, int y);
// Pointer move: cursor read-out; while dragging, turns the view, centre read-out, quick redraw.
void SkyMouseMove(AppState& s, int x, int y, const StatusWriter& out);
// Button up: a drag that moved ends in a full redraw.
void SkyMouseUp(AppState& s);

// The scroll bars. At EndScroll both return true: the window puts the bar back to its middle
// and takes the focus off it.
bool HorizontalScroll(AppState& s, ScrollCode code, int position, const StatusWriter& out);
bool VerticalScroll(AppState& s, ScrollCode code, int position, const StatusWriter& out);
// Keys on the focused bars: Left and Right on the horizontal, Up and Down on the vertical one.
// Return whether the key was theirs.
bool HorizontalScrollKey(AppState& s, int key, const StatusWriter& out);
bool VerticalScrollKey(AppState& s, int key, const StatusWriter& out);

// The scale of "1:1": the hemisphere in view as large as the image holds it whole (the
// stereographic disc is R0 across, Lambert's R0 in radius), never larger than cx, at which
// Lambert's hemisphere spans the width. Plane and Mercator have no bounded hemisphere: cx.
float HemisphereScale(const AppState& s);

// Page Up and Page Down anywhere in the window: zoom within [HemisphereScale, 40 W], quick redraw.
// Returns whether the key was a zoom key.
bool ZoomKey(AppState& s, int key);
// Keys typed on the sky itself: the arrows turn the view by the scroll bars' key step the way
// they point (Left looks left, Up looks higher), "+" and "-" zoom as Page Up and Page Down, Home
// is the "1:1" button. Returns whether the key was one.
bool SkyKey(AppState& s, int key, const StatusWriter& out);
// The three zoom buttons, up to their quick redraw; the window then starts the key thread.
void ZoomInStep(AppState& s);
void ZoomOutStep(AppState& s);
void ZoomReset(AppState& s);

} // namespace kestrune
