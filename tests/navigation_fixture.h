/*
 * Gives window tests a fresh application state and main window each, plus helpers that send input
 * straight to widgets, run the event loop and turn coordinate texts back into numbers. The window
 * works on the fixture's state, so a test can change settings directly and read the effects of
 * input from the same object.
 */
#pragma once
// A hidden main window over an 800 x 600 sky, driven with real mouse and key events.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "astro/frames.h"
#include "astro/projection.h"
#include "platform/messages.h"
#include "skyview/render.h"

namespace kestrune {

class NavigationWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        s.View.Azimuth = 1.0f;
        s.View.Elevation = 0.3f;
        // The cached trigonometry has to be refreshed after the angles are set and before the
        // window is built on this state.
        UpdateViewTrig(s.View);
        UpdateObserverTrig(s.Observer);
        s.Settings.R0 = 300.0f;
        w = std::make_unique<TMainF>(s);
        SetSkyImageSize(s, 800, 600);
    }
    void TearDown() override { w.reset(); }

    QWidget* Image() { return w->findChild<QWidget*>("Image"); }
    QScrollBar* Bar(const char* name) { return w->findChild<QScrollBar*>(name); }

    // Positions are in the image widget's own pixels. sendEvent delivers at once, so the handlers
    // have finished when this returns. As in real Qt events, a move names no button but reports it
    // as held, which makes Move a left drag, and a release reports none held.
    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF p(x, y);
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, p, Image()->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
        QApplication::sendEvent(Image(), &e);
    }
    void Press(int x, int y, Qt::MouseButton b = Qt::LeftButton) { Mouse(QEvent::MouseButtonPress, x, y, b); }
    void Move(int x, int y) { Mouse(QEvent::MouseMove, x, y); }
    void Release(int x, int y, Qt::MouseButton b = Qt::LeftButton) { Mouse(QEvent::MouseButtonRelease, x, y, b); }

    void Key(QWidget* target, QEvent::Type type, int key)
    {
        QKeyEvent e(type, key, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
    void Tap(QWidget* target, int key)
    {
        Key(target, QEvent::KeyPress, key);
        Key(target, QEvent::KeyRelease, key);
    }

    // Runs the event loop for ms milliseconds (the key thread's redraw arrives through it).
    static void Pump(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // The short sleep gives other threads a chance to run and keeps the wait from using a
            // full core.
            QThread::msleep(1);
        }
    }

    // Members are destroyed in reverse order, so the window must stay last, after the state it
    // refers to.
    MessageRecorder recorder;
    AppState s;
    std::unique_ptr<TMainF> w;
};

// The numbers of a coordinate text ("5h 3' 07.2\"", "-0° 30' 00.0\"") as one value in hours or
// degrees, signed.
inline double TextValue(const std::string& text)
{
    // The sign is captured apart from the digits because "-0" as a number would lose it: -0° 30'
    // 00.0" must give -0.5. For 5h 3' 07.2" the sum is 5 + 0.05 + 0.002 = 5.052. Text that does
    // not match yields 1e9, far outside any real coordinate.
    static const std::regex number(R"((-?)(\d+)\D+(\d+)' (\d+\.\d+)\")");
    std::smatch m;
    if (!std::regex_search(text, m, number))
        return 1e9;
    const double v = std::stod(m[2]) + std::stod(m[3]) / 60.0 + std::stod(m[4]) / 3600.0;
    return m[1].length() ? -v : v;
}

// The two coordinates of a read-out "a, b".
inline std::vector<double> ReadoutValues(const std::string& text)
{
    const auto cut = text.find(", ");
    if (cut == std::string::npos)
        return {};
    return {TextValue(text.substr(0, cut)), TextValue(text.substr(cut + 2))};
}

constexpr double kDeg = 3.14159265358979323846 / 180.0;

} // namespace kestrune
