/*
 * Builds the main window in code (tool bar, sky image with its scroll bars, legend, status panels
 * and menus) and carries it from first show to close. The constructor makes and names the widgets,
 * and later code finds many of them again by those names. The first show event queues FormShow,
 * which runs the startup and sets started_; from then on a resize of the sky image sets the
 * picture size anew and redraws. The finished picture comes back through state_.PresentSky, while
 * mouse events go from SkyImage to the window's handlers. The AppState is held by reference, and
 * the destructor takes the window's hook out of it.
 */
#include "app/main_window.h"
#include "objectinfo/object_list_file.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "dialogs/location_dialog.h"
#include "platform/colour.h"
#include "skyview/legend.h"
#include "skyview/render.h"

namespace kestrune {

// Set by the constructor and cleared by the destructor, but only if it still points to the window
// being destroyed, so it is null before and after the window's life.
TMainF* MainF = nullptr;

namespace {

constexpr int kToolBarColour = 8462126;
constexpr int kButtonFontColour = 8405072;
constexpr int kListFontColour = 16762566;

// QColor::name() gives the "#rrggbb" form, which the style sheets in ApplyBarColours need;
// palettes there take the colour itself.
QString ColourName(int c)
{
    return QColor(ColourToQRgb(c)).name();
}

} // namespace

SkyImage::SkyImage(TMainF* owner, QWidget* parent) : QWidget(parent), owner_(owner)
{
    setObjectName("Image");
    setCursor(Qt::CrossCursor);
    // Without tracking, Qt sends move events only while a button is held, and the cursor read-out
    // would stand still between clicks.
    setMouseTracking(true);
    // Qt no longer clears the background before a paint, which avoids flicker but leaves
    // paintEvent to cover the area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(64, 64);
}

void SkyImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The bitmap belongs to the AppState; this widget only keeps a pointer to it. Until PresentSky
    // has handed over a bitmap with content, the area is painted black.
    if (bitmap_ && !bitmap_->Empty())
        p.drawImage(0, 0, bitmap_->image());
    else
        p.fillRect(rect(), Qt::black);
}

void SkyImage::mousePressEvent(QMouseEvent* e)
{
    // Qt gives fractional positions; the cast cuts them to whole pixels of the image, so x = 12.7
    // becomes 12. The move and release handlers do the same.
    owner_->ImageMouseDown(e->button(), int(e->position().x()), int(e->position().y()));
}

void SkyImage::mouseMoveEvent(QMouseEvent* e)
{
    owner_->ImageMouseMove(int(e->position().x()), int(e->position().y()));
}

void SkyImage::mouseReleaseEvent(QMouseEvent* e)
{
    owner_->ImageMouseUp(e->button(), int(e->position().x()), int(e->position().y()));
}

// Resizes that come before FormShow has finished the startup are dropped, since started_ is still
// false then and there is no sky to lay out.
void SkyImage::resizeEvent(QResizeEvent*)
{
    if (owner_->Started())
        owner_->LayoutSkyView();
}

// The order of the steps matters. ApplyBarColours walks the children of the tool bar and legend,
// so both are built first. ConnectNavigation looks up menu actions and uses the image, the scroll
// bars and redrawTimer_, so it follows them all. The telescope comes last because its callbacks
// write to panel 5 and enable menu items.
TMainF::TMainF(AppState& state, QWidget* parent) : QMainWindow(parent), state_(state)
{
    MainF = this;
    setObjectName("MainF");
    setWindowTitle("Kestrune");
    auto* central = new QWidget(this);
    central->setObjectName("Central");
    // Black behind the sky; menus and the status bar keep the system's colours.
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, Qt::black);
    central->setPalette(pal);
    central->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    BuildToolBar(central);
    column->addWidget(toolBar_);

    auto* skyArea = new QWidget(central);
    auto* grid = new QGridLayout(skyArea);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    image_ = new SkyImage(this, skyArea);
    vScroll_ = new QScrollBar(Qt::Vertical, skyArea);
    vScroll_->setObjectName("VScrollBar");
    // The bar starts in the middle of its range, 100 of 0 to 200, so it can be moved either way;
    // VScrollBarScroll puts it back to a middle value once a scroll is done.
    vScroll_->setRange(0, 200);
    vScroll_->setValue(100);
    // With a page step of zero, a click beside the slider does not move the value by a page.
    vScroll_->setPageStep(0);
    hScroll_ = new QScrollBar(Qt::Horizontal, skyArea);
    hScroll_->setObjectName("HScrollBar");
    hScroll_->setRange(0, 300);
    hScroll_->setValue(150);
    hScroll_->setPageStep(0);
    grid->addWidget(image_, 0, 0);
    grid->addWidget(vScroll_, 0, 1);
    grid->addWidget(hScroll_, 1, 0);
    // The stretch of 1 gives the sky all spare height, as the tool bar and the legend have fixed
    // heights.
    column->addWidget(skyArea, 1);

    legend_ = new QWidget(central);
    legend_->setObjectName("Legend");
    legend_->setFixedHeight(145);
    legend_->setAutoFillBackground(true);
    BuildLegend();
    // Day colours to begin with; the saved night setting is applied later, through
    // FollowNightVision in SetControlsFromSettings.
    ApplyBarColours(false);
    legend_->hide();
    column->addWidget(legend_);
    setCentralWidget(central);

    auto* status = new QStatusBar(this);
    status->setObjectName("StatusBar");
    status->setSizeGripEnabled(false);
    const char* designTexts[4] = {"Cursor:", "Center:", "Location:", "Time and Date:"};
    const int widths[4] = {150, 150, 200, 100};
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(designTexts[i], status);
        // Object names count from 1 like the panel numbers of SetStatusText, while the array
        // counts from 0: panels_[0] is StatusPanel1.
        panels_[i]->setObjectName(QString("StatusPanel%1").arg(i + 1));
        panels_[i]->setMinimumWidth(widths[i]);
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The last panel takes the rest of the bar, as the time text is longer than its width.
        status->addWidget(panels_[i], i == 3 ? 1 : 0);
    }
    panels_[4] = new QLabel("Telescope: not connected", status);
    panels_[4]->setObjectName("StatusPanel5");
    panels_[4]->setMinimumWidth(220);
    panels_[4]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A permanent widget stays at the right end and is not covered by the status bar's temporary
    // messages.
    status->addPermanentWidget(panels_[4]);
    setStatusBar(status);

    BuildMenus();
    ConnectCommands();

    redrawTimer_ = new QTimer(this);
    redrawTimer_->setObjectName("RedrawTimer");

    // The hook passes the address of state_.SkyBitmap, not a copy. repaint() paints at once where
    // update() would wait for the event loop, so each picture is on the screen before the drawing
    // code goes on.
    state_.PresentSky = [this] {
        image_->SetBitmap(&state_.SkyBitmap);
        image_->repaint();
    };
    ConnectNavigation();

    telescope_ = std::make_unique<TelescopeControl>(state_);
    telescope_->Status = [this](const std::string& text) { SetStatusText(5, text); };
    telescope_->Changed = [this] { FollowTelescope(); };
    // Sets the menu items for the starting state, without waiting for a first Changed call.
    FollowTelescope();
}

TMainF::~TMainF()
{
    // The mount's reports stop before the window they are shown in goes.
    telescope_.reset();
    // The hook captures this window, and the state is not owned by it. Left in place, a later
    // redraw would call into a destroyed object.
    state_.PresentSky = nullptr;
    if (MainF == this)
        MainF = nullptr;
}

// The object names given here are keys: ConnectNavigation and SetControlsFromSettings find these
// buttons and lists by them, so a renamed control has to be renamed there as well.
void TMainF::BuildToolBar(QWidget* central)
{
    toolBar_ = new QWidget(central);
    toolBar_->setObjectName("ToolBar");
    toolBar_->setFixedHeight(26);
    toolBar_->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(toolBar_);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(2);

    auto zoomButton = [&](const char* name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(toolBar_);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        b->setFixedSize(28, 24);
        // The zoom buttons never take the focus, so a click on one leaves the keyboard where it
        // was until ZoomInClick and its fellows give it to the sky.
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
        return b;
    };
    zoomButton("ZoomOut", QString::fromUtf8("\u2212"), "Zoom out");
    zoomButton("ZoomIn", "+", "Zoom in");
    zoomButton("Zoom1", "1:1", "Show the hemisphere");

    auto textButton = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, toolBar_);
        b->setObjectName(name);
        b->setFixedHeight(24);
        row->addWidget(b);
        return b;
    };
    textButton("Update", "Update Display");
    textButton("LegendBut", "Hide Legend");
    textButton("FindBut", "Find Object")->setToolTip("Find an object by catalogue (Ctrl+Shift+F)");
    BuildSearchBox(toolBar_);
    row->addWidget(searchBox_);

    auto list = [&](const char* name, int width) {
        auto* c = new QComboBox(toolBar_);
        c->setObjectName(name);
        c->setMaxVisibleItems(10);
        // The lists take the focus by a click but are skipped by Tab.
        c->setFocusPolicy(Qt::ClickFocus);
        c->setMinimumWidth(width);
        row->addWidget(c);
        return c;
    };
    list("LocationBox", 200);
    // Stays empty here; SetAnimationControlsFromSettings fills it.
    list("TimeSkip", 170);
    row->addStretch(1);
}

// The name becomes the object name by which Action() finds the item later. The menu owns the
// action.
QAction* TMainF::AddAction(QMenu* menu, const char* name, const QString& text, bool checkable)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    a->setCheckable(checkable);
    return a;
}

// Searches the window's children at every depth and returns the first match, or null if there is
// none. Names must therefore be unique among the actions. SetControlsFromSettings uses the result
// unchecked, so a name changed in BuildMenus must be changed there too.
QAction* TMainF::Action(const char* name) const
{
    return findChild<QAction*>(name);
}

void TMainF::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu");

    QMenu* file = bar->addMenu("&File");
    file->setObjectName("FileMenu");
    AddAction(file, "SaveDefault", "&Save settings as default");
    AddAction(file, "SaveAs", "Save settings as...");
    AddAction(file, "LoadSettings", "&Load Settings...");
    file->addSeparator();
    QAction* exit = AddAction(file, "Exit", "E&xit");
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Also from the windows beside it (the About box, the object information window).
    exit->setShortcutContext(Qt::ApplicationShortcut);
    // Exit takes the same way as the window's close button: close() raises closeEvent, and
    // FormClose saves the settings.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* settings = bar->addMenu("&Settings");
    settings->setObjectName("SettingsMenu");
    AddAction(settings, "StarsSet", "&Stars...");
    AddAction(settings, "DeepSkySet", "&Deep Sky Objects...");
    AddAction(settings, "PlanetPathsSet", "&Planet paths...");
    // R: "&Planet paths..." has the P.
    QMenu* proj = settings->addMenu("P&rojection");
    proj->setObjectName("ProjectionMenu");
    // An action group is exclusive by default, so checking one projection clears the other. That
    // is why SetControlsFromSettings only ever checks an item and never clears one in these
    // groups.
    auto* projGroup = new QActionGroup(this);
    // The order is that of the Projection setting, 0 for Stereographic up to 3 for Mercator.
    // SetControlsFromSettings repeats the list and must keep the same order.
    const char* projNames[4] = {"Stereographic", "Lambert", "Plane", "Mercator"};
    const char* projTexts[4] = {"&Stereographic", "&Lambert", "&Plane", "Mercator"};
    for (int i = 0; i < 4; ++i)
        projGroup->addAction(AddAction(proj, projNames[i], projTexts[i], true));
    const char* frameTexts[4] = {"Equatorial Coordinates", "Horizon Coordinates",
                                 "Galactic Coordinates", "Ecliptic Coordinates"};
    const char* frameKeys[4] = {"Equatorial", "Horizon", "Galactic", "Ecliptic"};
    QMenu* centre = settings->addMenu("&Center Coordinates");
    centre->setObjectName("CenterMenu");
    QMenu* cursor = settings->addMenu("C&ursor Coordinates");
    cursor->setObjectName("CursorMenu");
    auto* centreGroup = new QActionGroup(this);
    auto* cursorGroup = new QActionGroup(this);
    for (int i = 0; i < 4; ++i) {
        // Joins the menu's prefix and the frame's key: for i = 1 the names are CenterHorizon and
        // CursorHorizon. SetControlsFromSettings builds the same names from the settings.
        const QByteArray c = QByteArray("Center") + frameKeys[i];
        const QByteArray m = QByteArray("Cursor") + frameKeys[i];
        centreGroup->addAction(AddAction(centre, c.constData(), frameTexts[i], true));
        cursorGroup->addAction(AddAction(cursor, m.constData(), frameTexts[i], true));
    }
    settings->addSeparator();
    AddAction(settings, "LocationSet", "&Location...");
    AddAction(settings, "DateTimeSet", "Date and &Time...");
    AddAction(settings, "ColoursSet", "C&olours...");
    settings->addSeparator();
    AddAction(settings, "PrecisePositions", "Pr&ecise positions", true);

    QMenu* view = bar->addMenu("&View");
    view->setObjectName("ViewMenu");
    AddAction(view, "ViewStars", "&Stars", true);
    AddAction(view, "ViewDeepSky", "&Deep Sky Objects", true);
    AddAction(view, "ViewPlanets", "&Planets", true);
    // One letter per item: L is the labels', G the galactic plane's, D the deep sky's.
    AddAction(view, "ViewPlanetPaths", "Pl&anet paths", true);
    AddAction(view, "ViewGrid", "&Coordinate Grid", true);
    AddAction(view, "ViewHorizonMask", "Horizon &Mask", true);
    view->addSeparator();
    // The three plane items start checked here, because SetControlsFromSettings does not set them.
    AddAction(view, "ViewHorizonPlane", "&Horizon Plane", true)->setChecked(true);
    AddAction(view, "ViewEclipticPlane", "&Ecliptic Plane", true)->setChecked(true);
    AddAction(view, "ViewGalacticPlane", "&Galactic Plane", true)->setChecked(true);
    view->addSeparator();
    AddAction(view, "ViewConstBound", "Constellation &Boundaries", true);
    AddAction(view, "ViewConstFig", "Constellation &Figures", true);
    // Every kind of name on the sky in one place; the deep-sky types' own labels are in the
    // deep-sky dialog.
    QMenu* labels = view->addMenu("&Labels");
    labels->setObjectName("LabelsMenu");
    AddAction(labels, "ViewConstLab", "&Constellations", true);
    AddAction(labels, "ViewPlanetLabels", "Sun, Moon and &Planets", true);
    AddAction(labels, "ViewStarLabels", "Named &Stars", true);
    AddAction(labels, "ViewMessierLabels", "&Messier Objects", true);
    labels->addSeparator();
    AddAction(labels, "ViewDeepSkyLabels", "&Deep Sky Objects by Type...");
    view->addSeparator();
    AddAction(view, "ViewToolBar", "&Tool Bar", true);
    AddAction(view, "ViewLegend", "Lege&nd", true);
    view->addSeparator();
    // Red on black for the eyepiece: a key that works wherever the focus is, even in the dark.
    QAction* night = AddAction(view, "ViewNightVision", "Night &vision", true);
    night->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    night->setShortcutContext(Qt::ApplicationShortcut);

    QMenu* anim = bar->addMenu("&Animations");
    anim->setObjectName("AnimationsMenu");
    QMenu* interval = anim->addMenu("&Update interval");
    interval->setObjectName("IntervalMenu");
    auto* intervalGroup = new QActionGroup(this);
    // The milliseconds travel as the action's data, which ConnectNavigation reads back and passes
    // to UpdateIntervalClick: "15 seconds" delivers 15000. The names also stand in kIntervalNames,
    // so a new entry is needed in both lists. Zero means no timer at all.
    const struct { const char* name; const char* text; int ms; } intervals[] = {
        {"Interval100", "0.1 Second", 100},       {"Interval1000", "1 Second", 1000},
        {"Interval5000", "5 seconds", 5000},      {"Interval15000", "15 seconds", 15000},
        {"Interval30000", "30 seconds", 30000},   {"Interval60000", "1 minute", 60000},
        {"Interval120000", "2 minutes", 120000},  {"Interval300000", "5 minutes", 300000},
        {"Interval600000", "10 minutes", 600000}, {"Interval0", "On request only", 0},
    };
    for (const auto& it : intervals) {
        QAction* a = AddAction(interval, it.name, it.text, true);
        a->setData(it.ms);
        intervalGroup->addAction(a);
    }
    QMenu* step = anim->addMenu("&Clock step");
    step->setObjectName("ClockStepMenu");
    auto* stepGroup = new QActionGroup(this);
    // The rate is sky seconds per real second. A Julian year is 365.25 x 86400 = 31557600, and a
    // twelfth of it is 2629800. The handler turns the rate into a float; whole numbers above
    // 16777216 survive that only if even, as 31557600 is. The names are repeated in kStepNames.
    const struct { const char* name; const char* text; double rate; } steps[] = {
        {"Step1", "Real time", 1},          {"Step60", "1 Minute", 60},
        {"Step900", "15 Minutes", 900},     {"Step1800", "30 Minutes", 1800},
        {"Step3600", "1 Hour", 3600},       {"Step86400", "1 Day", 86400},
        {"Step2629800", "1/12 Julian Year", 2629800}, {"Step31557600", "1 Julian Year", 31557600},
    };
    for (const auto& it : steps) {
        QAction* a = AddAction(step, it.name, it.text, true);
        a->setData(it.rate);
        stepGroup->addAction(a);
    }

    QMenu* tools = bar->addMenu("&Tools");
    tools->setObjectName("ToolsMenu");
    AddAction(tools, "CreateMap", "Create &map");
    // QKeySequence::Find is the platform's own key for searching, so it is not spelled out as the
    // next item's is.
    AddAction(tools, "SearchFocus", "&Search by name")->setShortcut(QKeySequence::Find);
    AddAction(tools, "FindObject", "&Find an object")->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    AddAction(tools, "Tonight", "&Tonight (the list in use)");

    QMenu* scope = bar->addMenu("T&elescope");
    scope->setObjectName("TelescopeMenu");
    AddAction(scope, "TelescopeConnect", "&Connect...");
    AddAction(scope, "TelescopeDisconnect", "&Disconnect");
    scope->addSeparator();
    AddAction(scope, "TelescopeSlew", "&Slew to object");
    AddAction(scope, "TelescopeSync", "S&ync to object");
    // Stopping the mount works from every window of the program.
    QAction* abort = AddAction(scope, "TelescopeAbort", "&Abort");
    abort->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period));
    abort->setShortcutContext(Qt::ApplicationShortcut);
    scope->addSeparator();
    AddAction(scope, "TelescopePark", "&Park");
    AddAction(scope, "TelescopeUnpark", "&Unpark");

    QMenu* help = bar->addMenu("&Help");
    help->setObjectName("HelpMenu");
    AddAction(help, "About", "&About...")->setShortcut(QKeySequence(Qt::Key_F1));
}

// Qt sends a show event each time the window is shown again after being hidden; shown_ lets the
// startup run only for the first.
void TMainF::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!shown_) {
        shown_ = true;
        // After the first layout pass, so the sky image has its real size.
        QTimer::singleShot(0, this, [this] { FormShow(); });
    }
}

// started_ stays false while RunStartup is at work, so resizes in that time cause no layout of
// their own. If the startup fails, neither the object lists nor the location dialog are loaded,
// and later resizes are still ignored.
void TMainF::FormShow()
{
    started_ = RunStartup(state_, QCoreApplication::applicationFilePath().toStdString(), *this);
    if (started_)
        LoadObjectLists(state_);
    // The location lists, the tool bar's location box and its panel, once the settings are read.
    if (started_) {
        // The dialog is looked up by name among the window's children, and the step is left out
        // when there is none.
        if (auto* location = findChild<TLocation*>("Location"))
            location->FormCreate();
    }
}

void TMainF::closeEvent(QCloseEvent* e)
{
    FormClose();
    QMainWindow::closeEvent(e);
}

// The clock stops first, so no tick can change the state while it is being saved. Disabling the
// window then keeps the user's input out until the settings are written.
void TMainF::FormClose()
{
    redrawTimer_->stop();                                                   // 1
    setEnabled(false);                                                      // 2
    SaveSettingsOnClose(state_);                                            // 3
}

// Nothing is laid out here: the sky follows the size of the image widget, whose own resizeEvent
// calls LayoutSkyView.
void TMainF::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
}

void TMainF::LayoutSkyView(AppState& s)
{
    // The sky image fills what the tool bar, the scroll bars, the legend and the status bar leave.
    SetSkyImageSize(s, image_->width(), image_->height());
    // The new size is set before this, and the redraw comes after. The view's centre stands in for
    // the mouse position, so the cursor and centre panels both start from the same point.
    ShowReadouts(s.View.cx, s.View.cy, true, true);
    GuardedRedrawSky(s, false);
}

// Panels are numbered 1 to 5, and the index is one less. Any other number, such as 0 or 6, is
// ignored.
void TMainF::SetStatusText(int panel, const QString& text)
{
    if (panel >= 1 && panel <= 5)
        panels_[panel - 1]->setText(text);
}

// Reads the bytes as UTF-8 and passes the text on to the QString form, which checks the panel
// number.
void TMainF::SetStatusText(int panel, const std::string& text)
{
    SetStatusText(panel, QString::fromStdString(text));
}

// The false flag leaves the cursor read-out out of this update; only the centre's is asked for.
void TMainF::ShowCentreReadouts()
{
    ShowReadouts(state_.View.cx, state_.View.cy, false, true);
}

// Stops the timer and reports whether it was running; the caller hands that value to ResumeClock.
// Pairs can be nested: an inner pause finds the timer stopped and returns false, so only the outer
// resume starts it again.
bool TMainF::PauseClock()
{
    const bool running = redrawTimer_ && redrawTimer_->isActive();
    if (redrawTimer_)
        redrawTimer_->stop();
    return running;
}

void TMainF::ResumeClock(bool wasRunning)
{
    // start() without an argument uses the interval the timer last had. If the setting was changed
    // to zero in the meantime, RedrawTimerTimer stops the timer at its first tick.
    if (wasRunning && redrawTimer_)
        redrawTimer_->start();
}

// An unknown panel number gives an empty text, the counterpart of SetStatusText ignoring it.
QString TMainF::StatusText(int panel) const
{
    return panel >= 1 && panel <= 5 ? panels_[panel - 1]->text() : QString();
}

std::optional<SkyImageSize> TMainF::CurrentImageSize()
{
    return SkyImageSize{image_->width(), image_->height()};
}

// Sets the size from the image widget as LayoutSkyView does, but without read-outs or a redraw.
void TMainF::CreateSkyBitmap(AppState& s)
{
    SetSkyImageSize(s, image_->width(), image_->height());
}

// Brings menus, bars and captions in line with the settings. setChecked() emits toggled but not
// triggered, so handlers bound to triggered, like those for interval and clock step, do not run
// and cannot write the settings back.
void TMainF::SetControlsFromSettings(AppState& s)
{
    const AppSettings& set = s.Settings;
    const char* projNames[4] = {"Stereographic", "Lambert", "Plane", "Mercator"};
    // A value outside 0 to 3 checks nothing and leaves the group as it was; the two coordinate
    // groups below are guarded in the same way.
    if (set.Projection >= 0 && set.Projection < 4)
        Action(projNames[set.Projection])->setChecked(true);
    const char* frameKeys[4] = {"Equatorial", "Horizon", "Galactic", "Ecliptic"};
    // The joined name is a temporary that lives until the end of the statement, long enough for
    // constData(). A value of 2 checks CenterGalactic.
    if (set.CenterCoordType >= 0 && set.CenterCoordType < 4)
        Action((QByteArray("Center") + frameKeys[set.CenterCoordType]).constData())->setChecked(true);
    if (set.MouseCoordType >= 0 && set.MouseCoordType < 4)
        Action((QByteArray("Cursor") + frameKeys[set.MouseCoordType]).constData())->setChecked(true);
    Action("ViewStars")->setChecked(set.ShowStars);
    Action("ViewDeepSky")->setChecked(set.ShowDeepSky);
    Action("ViewPlanets")->setChecked(set.ShowPlanets);
    Action("ViewPlanetPaths")->setChecked(set.ShowPlanetPaths);
    Action("ViewGrid")->setChecked(set.ShowGrid);
    Action("ViewHorizonMask")->setChecked(set.HorizonMask);
    Action("ViewConstBound")->setChecked(set.DrawConstBound);
    Action("ViewConstFig")->setChecked(set.DrawConstFig);
    Action("ViewConstLab")->setChecked(set.DrawConstLab);
    Action("ViewPlanetLabels")->setChecked(set.LabelPlanets);
    Action("ViewStarLabels")->setChecked(set.LabelStars);
    Action("ViewMessierLabels")->setChecked(set.LabelMessier);
    // Hiding or showing a bar changes the room left for the sky; once started_ is set, the image's
    // resizeEvent then lays the view out again.
    toolBar_->setVisible(set.ShowTools);
    Action("ViewToolBar")->setChecked(set.ShowTools);
    legend_->setVisible(set.ShowLegend);
    Action("ViewLegend")->setChecked(set.ShowLegend);
    Action("PrecisePositions")->setChecked(set.PrecisePositions);
    Action("ViewNightVision")->setChecked(set.NightVision);
    FollowNightVision();
    // The caption names what a click will do, not the present state: a visible legend reads "Hide
    // Legend".
    findChild<QPushButton*>("LegendBut")->setText(set.ShowLegend ? "Hide Legend" : "Show Legend");
    // Besides checking its menu items, this fills the time-skip list, gives the focus to the sky
    // and starts or stops the redraw timer.
    SetAnimationControlsFromSettings(s);
}

// An empty text keeps the time already shown in panel 4 instead of blanking it.
void TMainF::ShowTimeReadout(const std::string& text)
{
    if (!text.empty())
        SetStatusText(4, QString::fromStdString(text));
}

void TMainF::ApplyBarColours(bool night)
{
    // At night the result of NightColour becomes the red part, with green and blue at zero, so
    // whatever goes through this lambda turns a shade of red. By day the colour passes unchanged.
    auto colour = [night](int c) { return night ? RGBColour(NightColour(c), 0, 0) : c; };
    // At night the buttons' captions take the palette's text red: their own colour is too dim.
    const int bar = colour(kToolBarColour), listFont = colour(kListFontColour);
    const int buttonFont = night ? RGBColour(200, 0, 0) : kButtonFontColour;
    for (QWidget* w : {toolBar_, legend_}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, ColourToQColor(bar));
        w->setPalette(p);
    }
    const QString buttonStyle = QString("font-weight: bold; color: %1;").arg(ColourName(buttonFont));
    for (QAbstractButton* b : toolBar_->findChildren<QAbstractButton*>())
        b->setStyleSheet(buttonStyle);
    // The open list keeps the bar's colours, so its rows stay readable.
    const QString listStyle =
        QString("QComboBox { background: %1; color: %2; font-weight: bold; }"
                "QComboBox QAbstractItemView { background: %1; color: %2; font-weight: bold;"
                " selection-background-color: %2; selection-color: %1; }")
            .arg(ColourName(bar), ColourName(listFont));
    for (QComboBox* c : toolBar_->findChildren<QComboBox*>())
        c->setStyleSheet(listStyle);
    // The legend's panels all share this one object name, so a single search finds them together.
    // Their ground is black by day and by night; only the text colour changes.
    for (QWidget* panel : legend_->findChildren<QWidget*>("LegendPanel")) {
        QPalette pp = panel->palette();
        pp.setColor(QPalette::Window, Qt::black);
        pp.setColor(QPalette::WindowText, ColourToQColor(colour(kSilver)));
        panel->setPalette(pp);
    }
}

void TMainF::BuildLegend()
{
    // Panels are placed by hand as x, y, width, height inside the legend. DeepSkyLegend begins at
    // 257 and is 325 wide, so it ends at 582, just before PlanetLegend at 585. The lowest edge is
    // 4 + 137 = 141, within the fixed height of 145.
    const struct {
        const char* name;
        QRect panel;
        QPoint picture;
        const char* heading;
        QPoint headingAt;
    } parts[5] = {
        {"StarLegend", {3, 4, 251, 90}, {8, 19}, "Stellar Magnitudes:", {5, 3}},
        {"SpectLegend", {4, 97, 250, 44}, {5, 20}, "Spectral types:", {6, 5}},
        {"DeepSkyLegend", {257, 4, 325, 137}, {5, 2}, nullptr, {}},
        {"PlanetLegend", {585, 4, 209, 86}, {5, 2}, nullptr, {}},
        {"LineLegend", {584, 93, 210, 48}, {5, 1}, nullptr, {}},
    };
    for (int i = 0; i < 5; ++i) {
        auto* panel = new QWidget(legend_);
        panel->setGeometry(parts[i].panel);
        panel->setAutoFillBackground(true);
        panel->setObjectName("LegendPanel");
        // Panels whose heading is null get only the picture label.
        if (parts[i].heading) {
            auto* heading = new QLabel(parts[i].heading, panel);
            QFont f = heading->font();
            f.setBold(true);
            heading->setFont(f);
            heading->move(parts[i].headingAt);
            heading->adjustSize();
        }
        // The index ties each label to its bitmap: DrawLegend lists the pictures in the same order
        // as parts, so the two must be changed together.
        legendPictures_[i] = new QLabel(panel);
        legendPictures_[i]->setObjectName(parts[i].name);
        legendPictures_[i]->move(parts[i].picture);
    }
}

// Draws the legend bitmaps in the state first, then copies each into its label. The pixmaps are
// copies, so a later change to the bitmaps shows only after another call.
void TMainF::DrawLegend(AppState& s)
{
    kestrune::DrawLegend(s, true, true, true, true);
    const Bitmap* pictures[5] = {&s.Legend.Star, &s.Legend.Spect, &s.Legend.DeepSky, &s.Legend.Planet,
                                 &s.Legend.Line};
    for (int i = 0; i < 5; ++i) {
        legendPictures_[i]->setPixmap(QPixmap::fromImage(pictures[i]->image()));
        // The labels are in no layout, so they must be resized by hand or a larger picture would
        // be cut off.
        legendPictures_[i]->adjustSize();
    }
}

// Until this has been called, ApplyRedrawInterval stops the timer whatever the interval, so
// setting the controls from the settings does not yet start the clock.
void TMainF::EnableRedrawTimer(AppState&)
{
    redrawTimerEnabled_ = true;
    ApplyRedrawInterval();
}

// Every entry goes back to 1, not 0, so no catalogue number from an earlier choice is left behind.
void TMainF::ResetCurrentObjectNumbers(AppState& s)
{
    s.CurrentObject.number.fill(1);
}

} // namespace kestrune
