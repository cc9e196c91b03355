/*
 * Runs the object information dialog, which presents state_.CurrentObject on the page for its
 * kind. Opening it modally leads through showEvent to FormActivate, which prepares the pages and
 * calls RefreshObjectPage to choose and fill one; sizing and placement follow in FitAndPlace.
 * Fields that depend on time pass through RefreshTimedFields, called for a new deep-sky record and
 * on clock ticks. The catalogue switches change the current category but leave OriginalCategory
 * alone, so that XCatBtn can lead back.
 */
#include "objectinfo/forms/object_info_form.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "state/app_state.h"
#include "objectinfo/forms/deepsky_page.h"
#include "objectinfo/forms/find_page.h"
#include "objectinfo/forms/image_panel.h"
#include "objectinfo/forms/planet_page.h"
#include "objectinfo/forms/planet_view_panel.h"
#include "objectinfo/forms/selections_page.h"
#include "objectinfo/forms/star_page.h"
#include "objectinfo/object_info.h"
#include "objectinfo/pick.h"
#include "platform/files.h"
#include "platform/forms/enter_in_edits.h"
#include "platform/messages.h"

namespace kestrune {

namespace {

// Space between the window and the screen's edge or the picked point.
constexpr int kMargin = 24;

} // namespace

TObjectInfo::TObjectInfo(AppState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setObjectName("ObjectInfo");
    setWindowTitle("Object Information");

    pageControl_ = new QTabWidget(this);
    pageControl_->setObjectName("PageControl");
    // Every tab readable at once: no scroll arrows, no shortened captions.
    pageControl_->tabBar()->setUsesScrollButtons(false);
    pageControl_->tabBar()->setElideMode(Qt::ElideNone);
    // The pages receive this window while it is still being built. The shared buttons below do not
    // exist yet, so a page must not ask for them in its constructor.
    deepSky_ = new TDeepSkyPage(state, *this, pageControl_);
    starPage_ = new TStarPage(state, *this, pageControl_);
    planetPage_ = new TPlanetPage(state, *this, pageControl_);
    selections_ = new TSelectionsPage(state, *this, pageControl_);
    findPage_ = new TFindPage(state, *this, pageControl_);
    pageControl_->addTab(deepSky_, "Deep Sky Objects");
    pageControl_->addTab(starPage_, "Stars");
    pageControl_->addTab(planetPage_, "Planets");
    pageControl_->addTab(selections_, "Selected Object List");
    pageControl_->addTab(findPage_, "Find an Object");

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // In a dialog, push buttons are auto-default unless told otherwise and would take Enter
        // when focused; here OK is the default.
        b->setAutoDefault(false);
        return b;
    };
    addToListBut_ = button("AddToListBut", "Add to Object List");
    highlightBut_ = button("HighlightBut", "Highlight");
    centerBut_ = button("CenterBut", "Center View On");
    okBut_ = button("OkBut", "OK");
    okBut_->setDefault(true);
    // Enter in the resolution box or a find field is that field's, not OK's.
    KeepEnterInEdits(this);
    slewBut_ = button("SlewBut", "Slew telescope");
    syncBut_ = button("SyncBut", "Sync");
    slewBut_->setToolTip("Slew the connected telescope to this object");
    syncBut_->setToolTip("Tell the connected telescope that it points at this object");
    // Both telescope buttons stay off until SetTelescopeReady(true) is called.
    SetTelescopeReady(false);
    // The callback is tested at the time of the click, so it may be set after construction or left
    // empty.
    connect(slewBut_, &QPushButton::clicked, this, [this] {
        if (OnSlew)
            GuardedHandler([this] { OnSlew(); });
    });
    connect(syncBut_, &QPushButton::clicked, this, [this] {
        if (OnSync)
            GuardedHandler([this] { OnSync(); });
    });
    connect(okBut_, &QPushButton::clicked, this, &QDialog::accept);
    connect(centerBut_, &QPushButton::clicked, this, [this] { CenterViewOnObject(); });
    connect(deepSky_->ShowAsRNGC, &QPushButton::clicked, this, [this] { ShowAsRNGCClick(); });
    connect(deepSky_->ShowAsIC, &QPushButton::clicked, this, [this] { ShowAsICClick(); });
    connect(deepSky_->ShowAsMes, &QPushButton::clicked, this, [this] { ShowAsMesClick(); });
    connect(deepSky_->XCatBtn, &QPushButton::clicked, this, [this] { XCatBtnClick(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addToListBut_);
    buttons->addWidget(highlightBut_);
    buttons->addWidget(centerBut_);
    buttons->addSpacing(12);
    buttons->addWidget(slewBut_);
    buttons->addWidget(syncBut_);
    buttons->addStretch(1);
    buttons->addWidget(okBut_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pageControl_, 1);
    layout->addLayout(buttons);
}

void TObjectInfo::SetTelescopeReady(bool ready)
{
    slewBut_->setEnabled(ready);
    syncBut_->setEnabled(ready);
}

void TObjectInfo::PickObject(int x, int y, std::optional<QPoint> anchor)
{
    // The flag must be set before the window opens, because FormActivate reads it while the window
    // is being shown.
    nothingPicked_ = SelectNearestObject(state_, x, y).category == FindRequest;
    OpenModal(anchor);
    // FormActivate clears the flag too, but not when it returns early; clearing it here keeps the
    // notice out of a later opening.
    nothingPicked_ = false;
    // Releasing the button after the window closed must not turn the view.
    state_.DragActive = false;
}

int TObjectInfo::OpenModal(std::optional<QPoint> anchor)
{
    // The position cannot be applied yet, since the final size is known only after the pages are
    // filled. FitAndPlace uses the stored point.
    pendingAnchor_ = anchor;
    return exec();
}

void TObjectInfo::PlaceBeside(const QPoint& p)
{
    // The frame geometry may not include the borders yet, so the larger of the two sizes is used.
    const QSize size = frameGeometry().size().expandedTo(this->size());
    QScreen* screen = QGuiApplication::screenAt(p);
    // A point outside every screen falls back to the parent's screen, or to the primary one when
    // there is no parent.
    if (!screen)
        screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Beside the picked point, on the side of the screen with more room.
    const QRect area = screen->availableGeometry();
    // The window goes to the far edge of the roomier side. On an area 1920 wide starting at 0,
    // with a window 800 wide, a point at x = 400 gives max(424, 1095) = 1095, and a point at x =
    // 1500 gives min(676, 24) = 24. When the room is too small, the margin from the point wins at
    // first and the next step pulls the window back onto the screen.
    int left = p.x() < area.center().x() ? std::max(p.x() + kMargin, area.right() - size.width() - kMargin)
                                         : std::min(p.x() - kMargin - size.width(), area.left() + kMargin);
    // The inner max keeps the upper bound from falling below the lower one when the window is
    // wider than the screen; std::clamp is undefined for such bounds. The window then starts at
    // the left edge.
    left = std::clamp(left, area.left(), std::max(area.left(), area.right() - size.width()));
    // Vertically the window is centred on the point and then kept on the screen, with the same
    // guard for a window taller than it.
    int top = std::clamp(p.y() - size.height() / 2, area.top(),
                         std::max(area.top(), area.bottom() - size.height()));
    // Too wide to stand beside it: above or below instead.
    if (QRect(QPoint(left, top), size).adjusted(-kMargin, -kMargin, kMargin, kMargin).contains(p))
        top = p.y() < area.center().y() ? std::min(p.y() + kMargin, area.bottom() - size.height())
                                        : std::max(p.y() - kMargin - size.height(), area.top());
    move(left, top);
}

void TObjectInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. They must not reset the pages or move the window.
    if (event->spontaneous())
        return;
    FormActivate();
    // The filled pages and the tab bar (which lays itself out when it is shown, after this)
    // decide the size, so that no text is cut: size and place the window once they have.
    QTimer::singleShot(0, this, [this] { FitAndPlace(); });
}

void TObjectInfo::done(int result)
{
    // However the window closes, the planet view's resolution is kept.
    state_.Settings.PlanetResolution = static_cast<float>(planetPage_->ViewPanel()->Resolution());
    QDialog::done(result);
}

void TObjectInfo::FitAndPlace()
{
    // The page control's hint knows the whole tab bar and the filled pages; the window's own
    // layout may still hold the hint from before they were filled.
    pageControl_->setMinimumSize(pageControl_->sizeHint());
    layout()->activate();
    // The window only grows here; a size the user has enlarged is kept.
    resize(size().expandedTo(minimumSizeHint()));
    // Placing comes after the resize, because PlaceBeside works from the current size.
    if (pendingAnchor_)
        PlaceBeside(*pendingAnchor_);
    // The point serves for one opening only, so a later show without a point leaves the window
    // where it is.
    pendingAnchor_.reset();
}

void TObjectInfo::FormActivate()
{
    // A fresh planet picture, the resolution setting and the Moon's photograph; without the
    // photograph the pages stay as they were.
    if (!planetPage_->ViewPanel()->Activate())
        return;
    // firstActivation_ is cleared only after this call. If an activation was cut short above, the
    // next one still counts as the first and presets the find page.
    findPage_->Activate(firstActivation_);
    firstActivation_ = false;
    // This has to follow the find page's Activate, which clears the same label.
    if (nothingPicked_)
        findPage_->SearchIndicator->setText("No object here");
    nothingPicked_ = false;
    deepSky_->ImagePanel()->ClearImageShown();
    // The starting catalogue is remembered before the user can switch to another one; XCatBtnClick
    // returns to it.
    OriginalCategory = state_.CurrentObject.category;
    // With no current object, the find page is the place to start. RefreshObjectPage selects no
    // other page for FindRequest, so this choice stands.
    if (OriginalCategory == FindRequest)
        pageControl_->setCurrentWidget(findPage_);
    RefreshObjectPage();
}

// Fills the page for the current object from scratch. It is used when the window opens and after a
// find, whereas the catalogue switches go through ShowDeepSkyCategory and keep the switches
// already enabled.
void TObjectInfo::RefreshObjectPage()
{
    deepSky_->ImagePanel()->ClearImageShown();
    const int category = state_.CurrentObject.category;
    if (IsDeepSkyCategory(category)) {
        pageControl_->setCurrentWidget(deepSky_);
        // All four switches are turned off first because ShowRecord can only turn them on;
        // otherwise those of the previous object would stay enabled.
        deepSky_->XCatBtn->setEnabled(false);
        deepSky_->XCatBtn->setText(QString());
        deepSky_->ShowAsIC->setEnabled(false);
        deepSky_->ShowAsMes->setEnabled(false);
        deepSky_->ShowAsRNGC->setEnabled(false);
        deepSky_->Desc->clear();
        // The object's own catalogue gets its switch here, so the user can come back to it after
        // following another one.
        if (category == RngcCategory)
            deepSky_->ShowAsRNGC->setEnabled(true);
        else if (category == IcCategory)
            deepSky_->ShowAsIC->setEnabled(true);
        else if (category == MessierCategory)
            deepSky_->ShowAsMes->setEnabled(true);
        deepSky_->ShowRecord(category);
        static const char* const kOther[] = {"Lynd Info", "Barnard Info", "Arp Info", "RC3 Info"};
        // The captions are in category order starting at Lynd, so the difference is the index:
        // Lynd reads entry 0 and the category after it entry 1, "Barnard Info".
        if (category >= LyndCategory) {
            deepSky_->XCatBtn->setEnabled(true);
            deepSky_->XCatBtn->setText(kOther[category - LyndCategory]);
        }
        // The way back exists only from the other catalogues; elsewhere the button would be an
        // empty box.
        deepSky_->XCatBtn->setVisible(category >= LyndCategory);
        // When the picture list is missing, the steps below are skipped too, including the
        // synchronising of the selection list.
        if (!deepSky_->ImagePanel()->ShowObjectImages())
            return;
    }
    if (category == StarCategory) {
        pageControl_->setCurrentWidget(starPage_);
        starPage_->ShowStarRecord(state_.CurrentObject.numberOf(StarCategory));
    }
    const int body = state_.CurrentObject.numberOf(PlanetCategory);
    // The planet view gets its defaults for every kind of object that reaches this line, not just
    // for planets, so the view is prepared even while another page is in front.
    planetPage_->ViewPanel()->SetDefaults(body);
    if (category == PlanetCategory) {
        pageControl_->setCurrentWidget(planetPage_);
        // The box is looked up by its object name, so renaming it would silently skip this step.
        if (auto* satPath = planetPage_->findChild<QAbstractButton*>("ShowSatPath")) {
            // Only Sun..Pluto have a DrawPPath entry.
            const auto& paths = state_.Settings.DrawPPath;
            satPath->setChecked(body >= 0 && body < int(paths.size()) && !paths[std::size_t(body)]);
        }
        planetPage_->ShowPlanetPage();
    }
    // A find request names no object, so there is nothing for the selection list to follow.
    if (category != FindRequest)
        selections_->SyncWithCurrentObject();
}

// The texts are computed once for the time given and handed to the page of the current category.
// Deep-sky labels are set here directly, while stars and planets have their own setters. For any
// other category no field changes.
void TObjectInfo::RefreshTimedFields(const TIME& t)
{
    const TimedFieldTexts f = ComputeTimedFields(state_, t);
    timedJD_ = f.jd;
    const int category = state_.CurrentObject.category;
    if (IsDeepSkyCategory(category)) {
        auto set = [](QLabel* l, const std::string& text) { l->setText(QString::fromStdString(text)); };
        set(deepSky_->dsRA, f.RA);
        set(deepSky_->dsDec, f.Dec);
        set(deepSky_->dsRA2000, f.RA2000);
        set(deepSky_->dsDec2000, f.Dec2000);
        set(deepSky_->dsGalRA, f.GalRA);
        set(deepSky_->dsGalDec, f.GalDec);
        set(deepSky_->dsVMag, f.VMag);
        set(deepSky_->dsElevation, f.Elevation);
        set(deepSky_->dsAzimuth, f.Azimuth);
        set(deepSky_->dsRiseTime, f.RiseTime);
        set(deepSky_->dsSetTime, f.SetTime);
    } else if (category == StarCategory) {
        starPage_->SetTimedFields(f);
    } else if (category == PlanetCategory) {
        planetPage_->SetTimedFields(f);
        // The planet picture is redrawn for the same Julian date as the texts, so both show the
        // same moment.
        planetPage_->ViewPanel()->Redraw(f.jd);
    }
    update();
}

void TObjectInfo::ClockTick()
{
    // A hidden window skips the computation; opening it fills the fields anew.
    if (isVisible())
        RefreshTimedFields(state_.Settings.CurrentTime);
}

void TObjectInfo::CenterViewOnObject()
{
    // The qualified name is needed because this method hides the free function of the same name.
    // When no status writer is set, one that does nothing is passed, so the function has something
    // it can call.
    kestrune::CenterViewOnObject(state_, Status ? Status : StatusWriter([](int, const std::string&) {}));
}

void TObjectInfo::ShowDeepSkyCategory(int category)
{
    // The category must change before the record is shown, because the timed refresh started from
    // there reads it. OriginalCategory stays as it is: going from a Barnard object to its RNGC
    // entry still lets XCatBtn return to Barnard.
    state_.CurrentObject.category = category;
    deepSky_->ShowRecord(category);
}

void TObjectInfo::ShowAsRNGCClick() { ShowDeepSkyCategory(RngcCategory); }
void TObjectInfo::ShowAsICClick() { ShowDeepSkyCategory(IcCategory); }
void TObjectInfo::ShowAsMesClick() { ShowDeepSkyCategory(MessierCategory); }
void TObjectInfo::XCatBtnClick()
{
    // The window may have been opened for a star, a planet or a find request; such a category has
    // no record on this page and is ignored.
    if (IsDeepSkyCategory(OriginalCategory))
        ShowDeepSkyCategory(OriginalCategory);
}

// Both views are told whatever page is in front, so neither shows the old colours when its tab is
// chosen next.
void TObjectInfo::NightVisionChanged()
{
    if (deepSky_ && deepSky_->ImagePanel())
        deepSky_->ImagePanel()->NightVisionChanged();
    if (planetPage_ && planetPage_->ViewPanel())
        planetPage_->ViewPanel()->Show();
}

} // namespace kestrune
