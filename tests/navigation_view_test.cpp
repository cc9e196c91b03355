#include "navigation_fixture.h"

#include <cmath>

#include "skyview/navigation.h"

using namespace kestrune;

using NavigationDrag = NavigationWindow;

TEST_F(NavigationDrag, DraggingTurnsByPiPerR0Pixels)
{
    s.View.Elevation = 0.2f;
    Press(400, 300);
    Move(430, 315);
    EXPECT_NEAR(s.View.Elevation, 0.2f + kPiF * 15.0f / 300.0f, 1e-5);
    EXPECT_NEAR(s.View.Azimuth, 1.0f - kPiF * 30.0f / 300.0f, 1e-5);
    EXPECT_NEAR(s.View.sinEl, std::sin(s.View.Elevation), 1e-6);
    EXPECT_NEAR(s.View.cosAz, std::cos(s.View.Azimuth), 1e-6);
    EXPECT_TRUE(s.DragMoved);
    EXPECT_EQ(s.QuickRedraws, 1);
    // Dragging right past azimuth 0 wraps into [0, 2pi).
    Move(400 + 300, 300);
    EXPECT_NEAR(s.View.Azimuth, 1.0f - kPiF + 2.0f * kPiF, 1e-5);
    EXPECT_EQ(s.FullRedraws, 0);
    Release(700, 300);
    EXPECT_EQ(s.FullRedraws, 1);
    EXPECT_FALSE(s.DragActive);
}

TEST_F(NavigationDrag, PastTheZenithReflectsAndRollsOnOverThePole)
{
    s.View.Elevation = 1.4f;
    UpdateViewTrig(s.View);
    Press(400, 300);
    Move(400, 320);  // 1.4 + pi*20/300 = 1.609: past the zenith
    EXPECT_NEAR(s.View.Elevation, kPiF - (1.4f + kPiF * 20.0f / 300.0f), 1e-5);
    EXPECT_EQ(s.DragSign, -1);
    EXPECT_EQ(s.DragAnchor.y, 320);
    EXPECT_NEAR(s.View.baseAzimuth, 1.0f + kPiF, 1e-5);
    EXPECT_NEAR(s.View.Azimuth, 1.0f + kPiF, 1e-5);
    EXPECT_NEAR(s.View.sinEl, std::sin(s.View.Elevation), 1e-6);
    const float reflected = s.View.Elevation;

    // Dragging on down the view goes on down the other side, without a jump.
    Move(400, 330);
    EXPECT_NEAR(s.View.Elevation, reflected - kPiF * 10.0f / 300.0f, 1e-5);
    EXPECT_NEAR(s.View.Azimuth, 1.0f + kPiF, 1e-5);
    // And back up again over the pole to where it began.
    Move(400, 300);
    EXPECT_NEAR(s.View.Elevation, kPiF - (reflected + kPiF * 20.0f / 300.0f), 1e-4);
    EXPECT_EQ(s.DragSign, 1);
    EXPECT_NEAR(s.View.Azimuth, 1.0f, 1e-4);
    Release(400, 300);

    // The next drag starts upright: dragging down raises the view again.
    s.View.Elevation = 0.0f;
    Press(400, 300);
    Move(400, 310);
    EXPECT_GT(s.View.Elevation, 0.0f);
    Release(400, 310);
}

TEST_F(NavigationDrag, BelowTheNadirReflectsToo)
{
    s.View.Elevation = -1.5f;
    Press(400, 300);
    Move(400, 290);  // -1.5 - pi*10/300 = -1.605
    EXPECT_NEAR(s.View.Elevation, -kPiF - (-1.5f - kPiF * 10.0f / 300.0f), 1e-5);
    EXPECT_EQ(s.DragSign, -1);
}

TEST_F(NavigationDrag, PressAndReleaseWithoutMovingDrawsNothingFull)
{
    Press(400, 300);
    Move(420, 300);
    Release(420, 300);
    ASSERT_EQ(s.FullRedraws, 1);
    // A click at the same spot right after a drag.
    Press(420, 300);
    Release(420, 300);
    EXPECT_EQ(s.FullRedraws, 1);
    EXPECT_NEAR(s.View.Azimuth, 1.0f - kPiF * 20.0f / 300.0f, 1e-5);
}

TEST_F(NavigationDrag, OtherButtonsPickInsteadOfDragging)
{
    std::vector<std::pair<int, int>> picks;
    w->OnPick = [&](int x, int y) { picks.emplace_back(x, y); };
    // On the sky disc (radius 150 around the centre): the margin around it picks nothing.
    Press(423, 245, Qt::RightButton);
    Move(500, 300);
    Release(500, 300, Qt::RightButton);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0], std::make_pair(423, 245));
    EXPECT_FLOAT_EQ(s.View.Azimuth, 1.0f);
    EXPECT_EQ(s.QuickRedraws, 0);
    EXPECT_EQ(s.FullRedraws, 0);
}

// Latitude -> sense of dragging and scrolling (s) and of the scroll-bar keys (t).
struct HemisphereCase {
    float latitude;
    int dragSense;
    int keySense;
};

TEST_F(NavigationDrag, SouthernObserversDragAndScrollTheOtherWay)
{
    const HemisphereCase cases[] = {
        {0.87266f, 1, -1}, {0.0f, -1, -1}, {-0.6f, -1, -1}, {1.5707964f, 1, 1}, {-1.5707964f, -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.latitude);
        s.Observer.latitude = c.latitude;
        UpdateObserverTrig(s.Observer);
        EXPECT_EQ(HemisphereSign(s), c.dragSense);
        EXPECT_EQ(KeySign(s), c.keySense);

        s.View.Azimuth = 1.0f;
        s.View.Elevation = 0.2f;
        Press(400, 300);
        Move(410, 306);
        EXPECT_NEAR(s.View.Elevation, 0.2f + c.dragSense * kPiF * 6.0f / 300.0f, 1e-5);
        EXPECT_NEAR(s.View.Azimuth, 1.0f - c.dragSense * kPiF * 10.0f / 300.0f, 1e-5);
        Release(410, 306);

        // The horizontal bar one step right: k = 2 pi W / (R0 300).
        s.View.Azimuth = 1.0f;
        Bar("HScrollBar")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_NEAR(s.View.Azimuth, 1.0f - c.dragSense * 2.0f * kPiF * 800.0f / (300.0f * 300.0f), 1e-5);
        w->HScrollBarScroll(ScrollCode::EndScroll, 151);

        // Left on the focused horizontal bar: c = H pi / (R0 50), by -t.
        s.View.Azimuth = 1.0f;
        Tap(Bar("HScrollBar"), Qt::Key_Left);
        EXPECT_NEAR(s.View.Azimuth, 1.0f - c.keySense * 600.0f * kPiF / (300.0f * 50.0f), 1e-5);
        // Up on the vertical bar, by +t.
        s.View.Elevation = 0.2f;
        Tap(Bar("VScrollBar"), Qt::Key_Up);
        EXPECT_NEAR(s.View.Elevation, 0.2f + c.keySense * 600.0f * kPiF / (300.0f * 50.0f), 1e-5);
    }
}

using NavigationScroll = NavigationWindow;

TEST_F(NavigationScroll, ScrollGestureEndsWithOneFullRedrawAndTheBarBackInTheMiddle)
{
    QScrollBar* h = Bar("HScrollBar");
    h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_TRUE(s.DragActive);
    EXPECT_EQ(s.QuickRedraws, 2);
    // Measured from the azimuth at the gesture's start, not accumulated.
    const float k = 2.0f * kPiF * 800.0f / (300.0f * 300.0f);
    EXPECT_NEAR(s.View.Azimuth, 1.0f - 2.0f * k, 1e-5);
    EXPECT_EQ(s.FullRedraws, 0);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), h->mapToGlobal(QPointF(5, 5)),
                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(h, &up);
    EXPECT_EQ(s.FullRedraws, 1);
    EXPECT_FALSE(s.DragActive);
    EXPECT_EQ(h->value(), 150);
    EXPECT_EQ(s.LastHorzScroll, 150);
    // Both read-outs followed the scroll.
    EXPECT_NE(w->StatusText(1), "Cursor:");
    EXPECT_NE(w->StatusText(2), "Center:");
}

TEST_F(NavigationScroll, VerticalBarMirrorsAtThePole)
{
    s.View.Elevation = 1.5f;
    s.LastPointer = ScreenPoint{10, 77};
    const float k = kPiF * 800.0f / (300.0f * 300.0f);  // the width scales this bar too
    w->VScrollBarScroll(ScrollCode::Scroll, 105);
    EXPECT_NEAR(s.View.Elevation, kPiF - (1.5f + 5.0f * k), 1e-5);
    EXPECT_EQ(s.DragSign, -1);
    EXPECT_EQ(s.DragAnchor.y, 77);
    EXPECT_NEAR(s.View.sinEl, std::sin(s.View.Elevation), 1e-6);
    w->VScrollBarScroll(ScrollCode::EndScroll, 105);
    EXPECT_EQ(Bar("VScrollBar")->value(), 100);
    EXPECT_EQ(s.LastVertScroll, 100);
}

TEST_F(NavigationScroll, ScrollBarKeysMirrorWithoutReversingTheDrag)
{
    s.View.Elevation = 1.55f;
    Tap(Bar("VScrollBar"), Qt::Key_Down);  // t = -1 here: Down raises the view
    const float c = 600.0f * kPiF / (300.0f * 50.0f);
    EXPECT_NEAR(s.View.Elevation, kPiF - (1.55f + c), 1e-5);
    EXPECT_EQ(s.DragSign, 1);
    // Other keys on the bars do nothing to the view, and the bars themselves never move.
    const float az = s.View.Azimuth;
    Tap(Bar("HScrollBar"), Qt::Key_Up);
    Tap(Bar("HScrollBar"), Qt::Key_End);
    EXPECT_FLOAT_EQ(s.View.Azimuth, az);
    EXPECT_EQ(Bar("HScrollBar")->value(), 150);
    EXPECT_FALSE(s.DragActive);
}

using NavigationZoom = NavigationWindow;

TEST_F(NavigationZoom, PageKeysStayWithinCxAnd40W)
{
    for (int projection : {int(Stereographic), int(Mercator)}) {
        SCOPED_TRACE(projection);
        s.Settings.Projection = projection;
        s.Settings.R0 = 450.0f;
        Tap(Image(), Qt::Key_PageDown);
        EXPECT_FLOAT_EQ(s.Settings.R0, 400.0f);  // cx
        Tap(Image(), Qt::Key_PageDown);
        EXPECT_FLOAT_EQ(s.Settings.R0, 400.0f);
        s.Settings.R0 = 30000.0f;
        Tap(Image(), Qt::Key_PageUp);
        EXPECT_FLOAT_EQ(s.Settings.R0, 32000.0f);  // 40 W
        // Page Up has the lower limit too.
        s.Settings.R0 = 10.0f;
        Tap(Image(), Qt::Key_PageUp);
        EXPECT_FLOAT_EQ(s.Settings.R0, 400.0f);
    }
    // Typed on any control of the window, once per key.
    s.Settings.R0 = 1000.0f;
    Tap(w->findChild<QComboBox*>("TimeSkip"), Qt::Key_PageUp);
    EXPECT_FLOAT_EQ(s.Settings.R0, 1500.0f);
    Tap(Bar("VScrollBar"), Qt::Key_PageUp);
    EXPECT_FLOAT_EQ(s.Settings.R0, 2250.0f);
}

TEST_F(NavigationZoom, ButtonsZoomWithTheirOwnLimits)
{
    auto click = [&](const char* name) { w->findChild<QToolButton*>(name)->click(); };
    s.Settings.Projection = Mercator;
    s.Settings.R0 = 300.0f;
    click("ZoomOut");
    EXPECT_FLOAT_EQ(s.Settings.R0, 400.0f * 0.6366197723675814f);
    s.Settings.Projection = Lambert;
    s.Settings.R0 = 200.0f;
    click("ZoomOut");
    EXPECT_FLOAT_EQ(s.Settings.R0, 300.0f);  // "1:1": Lambert's disc as high as the image
    // ZoomIn has no lower limit, only the upper one.
    s.Settings.R0 = 10.0f;
    click("ZoomIn");
    EXPECT_FLOAT_EQ(s.Settings.R0, 15.0f);
    s.Settings.R0 = 31000.0f;
    click("ZoomIn");
    EXPECT_FLOAT_EQ(s.Settings.R0, 32000.0f);
    click("Zoom1");
    EXPECT_FLOAT_EQ(s.Settings.R0, 300.0f);
    EXPECT_EQ(s.QuickRedraws, 5);
    EXPECT_TRUE(s.KeyFlags.KeyThreadRunning);
    EXPECT_EQ(w->KeyThreads().Started(), 1);
}

// The bounding box of the sky shape in the background a redraw paints.
static CanvasRect SkyShapeBox(AppState& s)
{
    DrawSkyBackground(s);
    const QImage& img = s.SkyBitmap.image();
    const QRgb back = img.pixel(0, 0);
    CanvasRect box{img.width(), img.height(), -1, -1};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != back) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

// Home shows the whole hemisphere, wide or tall, and "-" and the ZoomOut button go out at
// least that far: the disc is round in the picture, not cut at the image's edges.
TEST_F(NavigationZoom, HomeFitsTheWholeHemisphereAndZoomingOutReachesIt)
{
    struct Case {
        int projection, width, height;
        float home;
    };
    const Case cases[] = {
        {Lambert, 800, 600, 300.0f},     {Lambert, 600, 800, 300.0f},
        {Lambert, 1904, 850, 425.0f},    {Stereographic, 1904, 850, 850.0f},
        {Stereographic, 800, 600, 400.0f}, {Stereographic, 1900, 400, 400.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.projection << " " << c.width << "x" << c.height);
        SetSkyImageSize(s, c.width, c.height);
        s.Settings.Projection = c.projection;
        s.Settings.R0 = 5000.0f;
        Tap(Image(), Qt::Key_Home);
        EXPECT_FLOAT_EQ(s.Settings.R0, c.home);
        const CanvasRect box = SkyShapeBox(s);
        EXPECT_GE(box.left, 0);
        EXPECT_GE(box.top, 0);
        EXPECT_NEAR(box.right - box.left, box.bottom - box.top, 2) << "the disc is cut";
        const float across = c.projection == Lambert ? 2.0f * c.home : c.home;
        EXPECT_NEAR(box.bottom - box.top, across, 2);

        for (int i = 0; i < 12; ++i)
            Tap(Image(), Qt::Key_Minus);
        EXPECT_FLOAT_EQ(s.Settings.R0, c.home);
        s.Settings.R0 = c.home * 1.2f;
        w->findChild<QToolButton*>("ZoomOut")->click();
        EXPECT_FLOAT_EQ(s.Settings.R0, c.home);
    }
}

TEST_F(NavigationZoom, BurstOfPageUpGivesOneFullRedrawHalfASecondAfterTheLastKey)
{
    s.Settings.R0 = 400.0f;
    QElapsedTimer clock;
    clock.start();
    qint64 lastRelease = 0;
    for (int i = 0; i < 5; ++i) {
        Key(Image(), QEvent::KeyPress, Qt::Key_PageUp);
        Pump(40);
        Key(Image(), QEvent::KeyRelease, Qt::Key_PageUp);
        lastRelease = clock.elapsed();
        Pump(80);
    }
    EXPECT_FLOAT_EQ(s.Settings.R0, 400.0f * 1.5f * 1.5f * 1.5f * 1.5f * 1.5f);
    EXPECT_EQ(s.QuickRedraws, 5);
    EXPECT_EQ(s.FullRedraws, 0);
    qint64 fullAt = -1;
    while (clock.elapsed() < lastRelease + 3000 && fullAt < 0) {
        Pump(5);
        if (s.FullRedraws > 0)
            fullAt = clock.elapsed();
    }
    ASSERT_GE(fullAt, 0) << "no full redraw";
    EXPECT_GE(fullAt - lastRelease, 490);
    Pump(700);
    EXPECT_EQ(s.FullRedraws, 1);
    EXPECT_EQ(w->KeyThreads().Started(), 1);
    EXPECT_FALSE(s.KeyFlags.KeyThreadRunning);

    // A later key starts a new thread for its own redraw.
    Tap(Image(), Qt::Key_PageDown);
    Pump(50);
    EXPECT_TRUE(s.KeyFlags.KeyThreadRunning);
    clock.restart();
    while (s.FullRedraws < 2 && clock.elapsed() < 3000)
        Pump(5);
    EXPECT_EQ(s.FullRedraws, 2);
    EXPECT_EQ(w->KeyThreads().Started(), 2);
}

TEST_F(NavigationZoom, ClosingTheWindowWhileTheKeyThreadWaitsDrawsNothing)
{
    Tap(Image(), Qt::Key_PageUp);
    ASSERT_TRUE(s.KeyFlags.KeyThreadRunning);
    QElapsedTimer t;
    t.start();
    w.reset();
    EXPECT_LT(t.elapsed(), 400);
    EXPECT_FALSE(s.KeyFlags.KeyThreadRunning);
    Pump(600);
    EXPECT_EQ(s.FullRedraws, 0);
}

TEST_F(NavigationZoom, WheelZoomsOneStepPerNotch)
{
    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(400, 300), Image()->mapToGlobal(QPointF(400, 300)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Image(), &e);
    };
    s.Settings.R0 = 1000.0f;
    wheel(120);
    EXPECT_FLOAT_EQ(s.Settings.R0, 1500.0f);
    wheel(40);
    wheel(40);
    EXPECT_FLOAT_EQ(s.Settings.R0, 1500.0f);
    wheel(40);
    EXPECT_FLOAT_EQ(s.Settings.R0, 2250.0f);
    wheel(-240);
    EXPECT_FLOAT_EQ(s.Settings.R0, 1000.0f);
    wheel(-120);  // never below cx, as Page Down
    EXPECT_FLOAT_EQ(s.Settings.R0, 666.6667f);
    wheel(-120);
    EXPECT_FLOAT_EQ(s.Settings.R0, 444.44446f);
    wheel(-120);
    EXPECT_FLOAT_EQ(s.Settings.R0, 400.0f);
    EXPECT_TRUE(s.KeyFlags.KeyThreadRunning);
}

using NavigationSkyKeys = NavigationWindow;

// Keys typed on the sky: the arrows by the bars' key steps, "+" and "-" as Page Up and Page Down,
// Home as "1:1"; each a quick redraw, and the burst ends in one full redraw.
TEST_F(NavigationSkyKeys, ArrowsPlusMinusAndHomeOnTheSky)
{
    // The bars' key step; Left looks left (the azimuth, from the south through the west, falls)
    // and Up looks higher, north and south of the equator alike.
    const float c = 600.0f * kPiF / (300.0f * 50.0f);
    for (float latitude : {0.8f, -0.6f}) {
        SCOPED_TRACE(latitude);
        s.Observer.latitude = latitude;
        UpdateObserverTrig(s.Observer);
        s.View.Azimuth = 1.0f;
        s.View.Elevation = 0.3f;
        Tap(Image(), Qt::Key_Left);
        EXPECT_NEAR(s.View.Azimuth, 1.0f - c, 1e-5);
        Tap(Image(), Qt::Key_Right);
        Tap(Image(), Qt::Key_Right);
        EXPECT_NEAR(s.View.Azimuth, 1.0f + c, 1e-5);
        Tap(Image(), Qt::Key_Up);
        EXPECT_NEAR(s.View.Elevation, 0.3f + c, 1e-5);
        EXPECT_NEAR(s.View.sinEl, std::sin(s.View.Elevation), 1e-6);
        Tap(Image(), Qt::Key_Down);
        Tap(Image(), Qt::Key_Down);
        EXPECT_NEAR(s.View.Elevation, 0.3f - c, 1e-5);
    }
    EXPECT_NE(w->StatusText(2), "Center:");
    // Past the zenith the view mirrors back, as with the bar's keys.
    s.View.Elevation = 1.55f;
    Tap(Image(), Qt::Key_Up);
    EXPECT_NEAR(s.View.Elevation, kPiF - (1.55f + c), 1e-5);
    EXPECT_EQ(s.DragSign, 1);

    s.Settings.Projection = Mercator;
    Tap(Image(), Qt::Key_Plus);
    EXPECT_FLOAT_EQ(s.Settings.R0, 450.0f);
    Tap(Image(), Qt::Key_Minus);
    EXPECT_FLOAT_EQ(s.Settings.R0, 400.0f);  // 300, raised to cx as Page Down does
    s.Settings.R0 = 30000.0f;
    Tap(Image(), Qt::Key_Plus);
    EXPECT_FLOAT_EQ(s.Settings.R0, 32000.0f);
    Tap(Image(), Qt::Key_Home);
    EXPECT_FLOAT_EQ(s.Settings.R0, 400.0f);

    EXPECT_EQ(s.QuickRedraws, 17);
    EXPECT_EQ(s.FullRedraws, 0);
    QElapsedTimer t;
    t.start();
    while (s.FullRedraws == 0 && t.elapsed() < 3000)
        Pump(5);
    Pump(100);
    EXPECT_EQ(s.FullRedraws, 1);
    EXPECT_EQ(w->KeyThreads().Started(), 1);
}

TEST_F(NavigationSkyKeys, ArrowsElsewhereStayWithTheirControl)
{
    const float az = s.View.Azimuth;
    const float el = s.View.Elevation;
    const float r0 = s.Settings.R0;
    for (const char* name : {"LocationBox", "TimeSkip"}) {
        for (int key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Plus, Qt::Key_Home})
            Tap(w->findChild<QComboBox*>(name), key);
    }
    EXPECT_FLOAT_EQ(s.View.Azimuth, az);
    EXPECT_FLOAT_EQ(s.View.Elevation, el);
    EXPECT_FLOAT_EQ(s.Settings.R0, r0);
    // On the focused bar an arrow turns the view once, not once more for the sky.
    Tap(Bar("HScrollBar"), Qt::Key_Left);
    EXPECT_NEAR(s.View.Azimuth, az + 600.0f * kPiF / (300.0f * 50.0f), 1e-5);
    EXPECT_EQ(s.QuickRedraws, 1);
}
