// TMainF's handlers for turning and zooming the view, the status read-outs and the animation.
// The logic lives in skyview/; these handlers translate Qt events and manage focus and timers.

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include "app/main_window.h"
#include "state/sky_model.h"
#include "astro/sky_time.h"
#include "skyview/animation.h"
#include "skyview/render.h"

namespace kestrune {

namespace {

// Qt keys as the virtual key codes of the handlers; 0 for keys they ignore.
int VirtualKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_PageUp: return kVkPageUp;
    case Qt::Key_PageDown: return kVkPageDown;
    case Qt::Key_Left: return kVkLeft;
    case Qt::Key_Up: return kVkUp;
    case Qt::Key_Right: return kVkRight;
    case Qt::Key_Down: return kVkDown;
    case Qt::Key_Home: return kVkHome;
    case Qt::Key_Plus: return kVkAdd;
    case Qt::Key_Minus: return kVkSubtract;
    default: return 0;
    }
}

const char* const kIntervalNames[] = {"Interval100",    "Interval1000",   "Interval5000",
                                      "Interval15000",  "Interval30000",  "Interval60000",
                                      "Interval120000", "Interval300000", "Interval600000",
                                      "Interval0"};
const char* const kStepNames[] = {"Step1",    "Step60",    "Step900",     "Step1800",
                                  "Step3600", "Step86400", "Step2629800", "Step31557600"};

// Checks the item of a radio group, or none of them when item is null.
void CheckOnly(const QList<QAction*>& items, QAction* item)
{
    for (QAction* a : items) {
        QActionGroup* g = a->actionGroup();
        if (g && a != item && a->isChecked()) {
            // An exclusive group will not let its checked item go: lift the rule for a moment.
            const auto policy = g->exclusionPolicy();
            g->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
            a->setChecked(false);
            g->setExclusionPolicy(policy);
        }
    }
    if (item)
        item->setChecked(true);
}

} // namespace

StatusWriter TMainF::Panels()
{
    return [this](int panel, const std::string& text) {
        SetStatusText(panel, QString::fromStdString(text));
    };
}

void TMainF::ConnectNavigation()
{
    keyThread_ = std::make_unique<KeyThreadLauncher>(state_.KeyFlags,
                                                     [this] { GuardedRedrawSky(state_, false); });

    connect(findChild<QToolButton*>("ZoomIn"), &QToolButton::clicked, this, &TMainF::ZoomInClick);
    connect(findChild<QToolButton*>("ZoomOut"), &QToolButton::clicked, this, &TMainF::ZoomOutClick);
    connect(findChild<QToolButton*>("Zoom1"), &QToolButton::clicked, this, &TMainF::Zoom1Click);
    connect(findChild<QPushButton*>("Update"), &QPushButton::clicked, this, &TMainF::UpdateClick);
    connect(findChild<QComboBox*>("TimeSkip"), &QComboBox::activated, this, &TMainF::TimeSkipChange);
    // Each tick advances the sky by the real time elapsed: a coarse timer's 5 % slack would make
    // "a day a second" wander by an hour a tick.
    redrawTimer_->setTimerType(Qt::PreciseTimer);
    connect(redrawTimer_, &QTimer::timeout, this, &TMainF::RedrawTimerTimer);

    for (const char* name : kIntervalNames) {
        QAction* a = Action(name);
        connect(a, &QAction::triggered, this, [this, a] { UpdateIntervalClick(a->data().toInt()); });
    }
    for (const char* name : kStepNames) {
        QAction* a = Action(name);
        connect(a, &QAction::triggered, this,
                [this, a] { ClockStepClick(float(a->data().toDouble())); });
    }

    // The bars are reached by Tab; a click leaves the focus on the sky.
    hScroll_->setFocusPolicy(Qt::TabFocus);
    vScroll_->setFocusPolicy(Qt::TabFocus);
    connect(hScroll_, &QScrollBar::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderNoAction)
            HScrollBarScroll(ScrollCode::Scroll, hScroll_->sliderPosition());
    });
    connect(vScroll_, &QScrollBar::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderNoAction)
            VScrollBarScroll(ScrollCode::Scroll, vScroll_->sliderPosition());
    });
    hScroll_->installEventFilter(this);
    vScroll_->installEventFilter(this);
    image_->installEventFilter(this);
    // Key preview: the window sees every key typed on any of its controls first.
    qApp->installEventFilter(this);
}

bool TMainF::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == searchBox_ && searchBox_ && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        // Keys typed into the search box are text: "+" and Page Up do not zoom the sky.
        if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            SearchBoxClear();
            return true;
        }
        return false;
    }
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && !keyDispatching_ &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
        // Handle the key once, then deliver it to its control as usual. Without this the
        // filter would see it again at every parent it propagates to.
        auto* key = static_cast<QKeyEvent*>(event);
        const int vk = VirtualKey(key->key());
        if (type == QEvent::KeyPress)
            FormKeyDown(vk);
        // Keys on the sky (or on the window, when nothing has the focus) turn and zoom it; on
        // the bars and the lists the arrows stay theirs.
        if (type == QEvent::KeyPress && (watched == image_ || watched == this))
            SkyKeyDown(vk);
        keyDispatching_ = true;
        QApplication::sendEvent(watched, event);
        keyDispatching_ = false;
        if (type == QEvent::KeyRelease)
            FormKeyUp(vk);
        event->accept();
        return true;
    }

    auto* bar = qobject_cast<QScrollBar*>(watched);
    if (bar && (bar == hScroll_ || bar == vScroll_)) {
        switch (type) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                return false;
            const int vk = VirtualKey(key->key());
            if (bar == hScroll_)
                HScrollBarKeyPress(vk);
            else
                VScrollBarKeyDown(vk);
            // The bar itself never moves by keys: it would start a scroll with no end.
            return true;
        }
        case QEvent::KeyRelease:
        case QEvent::Wheel:
            return true;
        case QEvent::MouseButtonRelease: {
            // Let the bar finish its own gesture first, then end the scroll.
            static_cast<QObject*>(bar)->event(event);
            if (bar == hScroll_)
                HScrollBarScroll(ScrollCode::EndScroll, bar->value());
            else
                VScrollBarScroll(ScrollCode::EndScroll, bar->value());
            return true;
        }
        default:
            return false;
        }
    }

    if (watched == image_ && type == QEvent::Wheel) {
        // The wheel zooms like Page Up and Page Down, one step per notch; the small deltas of
        // a touch pad add up to notches.
        wheelDelta_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
        while (wheelDelta_ >= 120 || wheelDelta_ <= -120) {
            FormKeyDown(wheelDelta_ > 0 ? kVkPageUp : kVkPageDown);
            wheelDelta_ -= wheelDelta_ > 0 ? 120 : -120;
            keyThread_->KeyOrZoomEvent();
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainF::ShowReadouts(int x, int y, bool cursor, bool centre)
{
    kestrune::ShowReadouts(state_, x, y, cursor, centre, Panels());
}

void TMainF::ImageMouseDown(Qt::MouseButton button, int x, int y)
{
    const bool left = button == Qt::LeftButton;
    // The margin around the sky shape holds no sky: a click there picks nothing.
    if (!left && OnPick && PixelInSkyShape(state_, x, y))
        OnPick(x, y);
    SkyMouseDown(state_, left, x, y);
}

void TMainF::ImageMouseMove(int x, int y)
{
    SkyMouseMove(state_, x, y, Panels());
}

void TMainF::ImageMouseUp(Qt::MouseButton, int, int)
{
    SkyMouseUp(state_);
}

void TMainF::HScrollBarScroll(ScrollCode code, int position)
{
    if (HorizontalScroll(state_, code, position, Panels())) {
        const QSignalBlocker block(hScroll_);
        hScroll_->setValue(kHScrollMiddle);
        image_->setFocus();
    }
}

void TMainF::VScrollBarScroll(ScrollCode code, int position)
{
    if (VerticalScroll(state_, code, position, Panels())) {
        const QSignalBlocker block(vScroll_);
        vScroll_->setValue(kVScrollMiddle);
        image_->setFocus();
    }
}

void TMainF::HScrollBarKeyPress(int key)
{
    HorizontalScrollKey(state_, key, Panels());
}

void TMainF::VScrollBarKeyDown(int key)
{
    VerticalScrollKey(state_, key, Panels());
}

void TMainF::FormKeyDown(int key)
{
    ZoomKey(state_, key);
}

void TMainF::SkyKeyDown(int key)
{
    SkyKey(state_, key, Panels());
}

void TMainF::FormKeyUp(int)
{
    keyThread_->KeyOrZoomEvent();
}

void TMainF::ZoomInClick()
{
    ZoomInStep(state_);
    keyThread_->KeyOrZoomEvent();
    image_->setFocus();
}

void TMainF::ZoomOutClick()
{
    ZoomOutStep(state_);
    keyThread_->KeyOrZoomEvent();
    image_->setFocus();
}

void TMainF::Zoom1Click()
{
    ZoomReset(state_);
    keyThread_->KeyOrZoomEvent();
    image_->setFocus();
}

void TMainF::UpdateTimeDisplay()
{
    kestrune::UpdateTimeDisplay(state_, Panels());
}

void TMainF::RedrawTimerTimer()
{
    if (state_.Settings.RedrawInterval == 0) {
        // Started from elsewhere with no interval: it would only spin.
        redrawTimer_->stop();
        return;
    }
    const bool stepped = RedrawTimerTick(state_, ReadUniversalClock(), Panels());
    // Faster than real time the sky leaves the moment the time-skip box names.
    if (stepped && state_.Settings.ClockRate != 1.0f)
        ClockRanAway();
    if (stepped && OnClockTick)
        OnClockTick();
}

void TMainF::UpdateClick()
{
    StepClock(state_, ReadUniversalClock(), Panels());
    if (state_.Settings.ClockRate != 1.0f)
        ClockRanAway();
    image_->setFocus();
}

void TMainF::TimeSkipChange(int index)
{
    // A new moment: the place's zone decides daylight saving again, for "now" too.
    TimeSkipToUniversal(state_, index, ReadUniversalClock(), Panels());
    image_->setFocus();
}

void TMainF::ApplyRedrawInterval()
{
    const int ms = state_.Settings.RedrawInterval;
    // A zero interval means "on request only": a running zero-interval timer would spin.
    if (redrawTimerEnabled_ && ms > 0)
        redrawTimer_->start(ms);
    else
        redrawTimer_->stop();
}

void TMainF::UpdateIntervalClick(int ms)
{
    state_.Settings.RedrawInterval = ms;
    const int i = UpdateIntervalIndex(ms);
    CheckOnly(Action(kIntervalNames[0])->actionGroup()->actions(),
              i >= 0 ? Action(kIntervalNames[i]) : nullptr);
    if (ms > 0)
        redrawTimer_->setInterval(ms);
    ApplyRedrawInterval();
}

void TMainF::ClockStepClick(float rate)
{
    state_.Settings.ClockRate = rate;
    const int i = ClockStepIndex(rate);
    CheckOnly(Action(kStepNames[0])->actionGroup()->actions(),
              i >= 0 ? Action(kStepNames[i]) : nullptr);
}

void TMainF::SetAnimationControlsFromSettings(AppState& s)
{
    auto* skip = findChild<QComboBox*>("TimeSkip");
    {
        const QSignalBlocker block(skip);
        skip->clear();
        for (auto it = kTimeSkipItems.rbegin(); it != kTimeSkipItems.rend(); ++it)
            skip->insertItem(0, QString::fromUtf8(it->text));
        skip->setCurrentIndex(0);
    }
    for (const char* name : {"LocationBox", "TimeSkip"})
        findChild<QWidget*>(name)->clearFocus();
    for (const char* name : {"ZoomOut", "ZoomIn", "Zoom1"})
        findChild<QWidget*>(name)->clearFocus();
    image_->setFocus();

    const int ms = s.Settings.RedrawInterval;
    if (ms > 0)
        redrawTimer_->setInterval(ms);
    const int i = UpdateIntervalIndex(ms);
    CheckOnly(Action(kIntervalNames[0])->actionGroup()->actions(),
              i >= 0 ? Action(kIntervalNames[i]) : nullptr);
    const int k = ClockStepIndex(s.Settings.ClockRate);
    CheckOnly(Action(kStepNames[0])->actionGroup()->actions(),
              k >= 0 ? Action(kStepNames[k]) : nullptr);
    ApplyRedrawInterval();
}

} // namespace kestrune
