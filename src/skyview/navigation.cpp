#include "skyview/navigation.h"

#include <algorithm>
#include <cmath>

#include "astro/frames.h"
#include "astro/projection.h"
#include "skyview/render.h"

namespace kestrune {

namespace {

void BothReadouts(AppState& s, const StatusWriter& out)
{
    ShowReadouts(s, s.LastPointer.x, s.LastPointer.y, true, true, out);
}

void SetAzimuth(ViewState& v, float az)
{
    v.Azimuth = NormalizeAngle(az);
    UpdateViewTrig(v);
}

// Reflection by a mouse drag or the vertical bar: the vertical sense reverses and the drag
// continues from the reflected view at the given row, so the view rolls on over the pole instead
// of jumping back to where the drag began.
void ReflectDrag(AppState& s, int row)
{
    ViewState& v = s.View;
    if (!ReflectOverPole(v))
        return;
    s.DragSign = -s.DragSign;
    s.DragAnchor.y = row;
    v.baseElevation = v.Elevation;
}

void EndScroll(AppState& s)
{
    GuardedRedrawSky(s, false);
    s.DragActive = false;
}

} // namespace

int HemisphereSign(const AppState& s)
{
    return s.Observer.latitude > 0.0f ? 1 : -1;
}

int KeySign(const AppState& s)
{
    return s.Observer.latitude >= kHalfPiF ? 1 : -1;
}

bool ReflectOverPole(ViewState& v)
{
    if (v.Elevation > kHalfPiF)
        v.Elevation = kPiF - v.Elevation;
    else if (v.Elevation < -kHalfPiF)
        v.Elevation = -kPiF - v.Elevation;
    else
        return false;
    v.baseAzimuth += kPiF;
    return true;
}

void SkyMouseDown(AppState& s, bool leftButton, int x, int y)
{
    s.DragAnchor = ScreenPoint{x, y};
    if (leftButton) {
        s.DragActive = true;
        // Every drag starts upright and unmoved, whatever the last one did.
        s.DragMoved = false;
        s.DragSign = 1;
    }
    s.View.baseElevation = s.View.Elevation;
    s.View.baseAzimuth = s.View.Azimuth;
}

void SkyMouseMove(AppState& s, int x, int y, const StatusWriter& out)
{
    ShowReadouts(s, x, y, true, false, out);
    if (s.DragActive) {
        ViewState& v = s.View;
        const float sign = float(HemisphereSign(s));
        const float r0 = s.Settings.R0;
        const float dy = float((y - s.DragAnchor.y) * s.DragSign);
        v.Elevation = v.baseElevation + sign * kPiF * dy / r0;
        ReflectDrag(s, y);
        const float dx = float(x - s.DragAnchor.x);
        SetAzimuth(v, v.baseAzimuth - sign * kPiF * dx / r0);
        ShowReadouts(s, x, y, false, true, out);
        GuardedRedrawSky(s, true);
        s.DragMoved = true;
    } else {
        s.DragMoved = false;
    }
    s.LastPointer = ScreenPoint{x, y};
}

void SkyMouseUp(AppState& s)
{
    if (s.DragMoved)
        GuardedRedrawSky(s, false);
    s.DragActive = false;
}

bool HorizontalScroll(AppState& s, ScrollCode code, int position, const StatusWriter& out)
{
    if (code == ScrollCode::EndScroll) {
        EndScroll(s);
        s.LastHorzScroll = kHScrollMiddle;
        return true;
    }
    ViewState& v = s.View;
    if (!s.DragActive) {
        s.DragActive = true;
        v.baseAzimuth = v.Azimuth;
    }
    const float k = 2.0f * kPiF * float(v.W) / (s.Settings.R0 * 300.0f);
    SetAzimuth(v, v.baseAzimuth - float(HemisphereSign(s)) * float(position - kHScrollMiddle) * k);
    BothReadouts(s, out);
    GuardedRedrawSky(s, true);
    return false;
}

bool VerticalScroll(AppState& s, ScrollCode code, int position, const StatusWriter& out)
{
    if (code == ScrollCode::EndScroll) {
        EndScroll(s);
        s.LastVertScroll = kVScrollMiddle;
        return true;
    }
    ViewState& v = s.View;
    if (!s.DragActive) {
        s.DragActive = true;
        v.baseElevation = v.Elevation;
    }
    // The image width scales this bar too, so both bars turn the view alike.
    const float k = kPiF * float(v.W) / (s.Settings.R0 * 300.0f);
    v.Elevation = v.baseElevation + float(HemisphereSign(s)) * float(position - kVScrollMiddle) * k;
    // The bar's position keeps measuring from its own base, so only the pole is mirrored here.
    if (ReflectOverPole(v)) {
        s.DragSign = -s.DragSign;
        s.DragAnchor.y = s.LastPointer.y;
    }
    UpdateViewTrig(v);
    BothReadouts(s, out);
    GuardedRedrawSky(s, true);
    return false;
}

bool HorizontalScrollKey(AppState& s, int key, const StatusWriter& out)
{
    if (key != kVkLeft && key != kVkRight)
        return false;
    ViewState& v = s.View;
    const float c = float(v.H) * kPiF / (s.Settings.R0 * 50.0f);
    const float t = float(KeySign(s));
    SetAzimuth(v, v.Azimuth + (key == kVkLeft ? -t * c : t * c));
    BothReadouts(s, out);
    GuardedRedrawSky(s, true);
    return true;
}

bool VerticalScrollKey(AppState& s, int key, const StatusWriter& out)
{
    if (key != kVkUp && key != kVkDown)
        return false;
    ViewState& v = s.View;
    const float c = float(v.H) * kPiF / (s.Settings.R0 * 50.0f);
    const float t = float(KeySign(s));
    v.Elevation += key == kVkUp ? t * c : -t * c;
    ReflectOverPole(v);
    UpdateViewTrig(v);
    BothReadouts(s, out);
    GuardedRedrawSky(s, true);
    return true;
}

float HemisphereScale(const AppState& s)
{
    const float cx = float(s.View.cx), cy = float(s.View.cy);
    float r0 = cx;
    if (s.Settings.Projection == Stereographic)
        r0 = std::min(cx, 2.0f * cy);
    else if (s.Settings.Projection == Lambert)
        r0 = std::min(cx, cy);
    return std::max(r0, 1.0f);
}

bool ZoomKey(AppState& s, int key)
{
    if (key != kVkPageUp && key != kVkPageDown)
        return false;
    float& r0 = s.Settings.R0;
    r0 = key == kVkPageUp ? r0 * 1.5f : r0 * 2.0f / 3.0f;
    r0 = std::min(r0, 40.0f * float(s.View.W));
    r0 = std::max(r0, HemisphereScale(s));
    GuardedRedrawSky(s, true);
    return true;
}

bool SkyKey(AppState& s, int key, const StatusWriter& out)
{
    ViewState& v = s.View;
    // The bars' key step, in the sense the arrow points on the picture, in either hemisphere:
    // Left looks left (east of south), Up looks higher. The bars' own keys move with their
    // thumb instead.
    const float c = float(v.H) * kPiF / (s.Settings.R0 * 50.0f);
    switch (key) {
    case kVkLeft:
    case kVkRight:
        SetAzimuth(v, v.Azimuth + (key == kVkLeft ? -c : c));
        BothReadouts(s, out);
        GuardedRedrawSky(s, true);
        return true;
    case kVkUp:
    case kVkDown:
        v.Elevation += key == kVkUp ? c : -c;
        ReflectOverPole(v);
        UpdateViewTrig(v);
        BothReadouts(s, out);
        GuardedRedrawSky(s, true);
        return true;
    case kVkAdd:
        return ZoomKey(s, kVkPageUp);
    case kVkSubtract:
        return ZoomKey(s, kVkPageDown);
    case kVkHome:
        ZoomReset(s);
        return true;
    default:
        return false;
    }
}

void ZoomInStep(AppState& s)
{
    float& r0 = s.Settings.R0;
    r0 = std::min(r0 * 1.5f, 40.0f * float(s.View.W));
    GuardedRedrawSky(s, true);
}

void ZoomOutStep(AppState& s)
{
    float& r0 = s.Settings.R0;
    r0 = r0 * 2.0f / 3.0f;
    // Out at least as far as "1:1"; Mercator's full circle of azimuth fits the width.
    const float floor = s.Settings.Projection == Mercator ? float(s.View.cx) * 0.6366197723675814f
                                                          : HemisphereScale(s);
    r0 = std::max(r0, floor);
    GuardedRedrawSky(s, true);
}

void ZoomReset(AppState& s)
{
    s.Settings.R0 = HemisphereScale(s);
    GuardedRedrawSky(s, true);
}

} // namespace kestrune
