#pragma once
// What the settings dialogs ask of the window that owns them. The main window implements it; a
// dialog finds it as its parent widget, and without one (a dialog on its own, in a test) it
// changes the state and redraws as usual and skips the window's share.

#include <string>

class QWidget;

namespace kestrune {

class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Status bar panel 1..4.
    virtual void SetStatusText(int panel, const std::string& text) = 0;
    // Panels 1 and 2 for the centre of the view.
    virtual void ShowCentreReadouts() = 0;
    // The sky left the moment the time-skip box names: the box shows no item until one is
    // chosen again.
    virtual void ClockRanAway() = 0;
    // Stops the redraw timer (so that a message box cannot let a tick redraw meanwhile) and
    // returns whether it ran; ResumeClock(true) starts it again.
    virtual bool PauseClock() = 0;
    virtual void ResumeClock(bool wasRunning) = 0;
};

// The host of a dialog: its parent widget when that is a host.
WindowHost* HostOf(QWidget* dialog);

} // namespace kestrune
