#pragma once

#include <functional>
// The object information window: modal when opened by picking or by "Find an object". Each page
// is its own widget class; the window holds them and the four buttons they share, selects the page
// of the current object and keeps its time-dependent fields up to date.

#include <QDialog>
#include <QPoint>

#include <functional>
#include <optional>

#include "skyview/readouts.h"

class QPushButton;
class QTabWidget;

namespace kestrune {

struct AppState;
struct TIME;
class TDeepSkyPage;
class TStarPage;
class TPlanetPage;
class TSelectionsPage;
class TFindPage;

class TObjectInfo : public QDialog {
public:
    explicit TObjectInfo(AppState& state, QWidget* parent = nullptr);

    AppState& State() { return state_; }
    QTabWidget* PageControl() const { return pageControl_; }
    TDeepSkyPage* DeepSky() const { return deepSky_; }
    TStarPage* StarPage() const { return starPage_; }
    TPlanetPage* PlanetPage() const { return planetPage_; }
    // Night vision came on or went off: the pictures of the pages shown anew.
    void NightVisionChanged();
    TSelectionsPage* Selections() const { return selections_; }
    TFindPage* FindPage() const { return findPage_; }
    QPushButton* AddToListBut() const { return addToListBut_; }
    QPushButton* HighlightBut() const { return highlightBut_; }
    QPushButton* CenterBut() const { return centerBut_; }
    QPushButton* OkBut() const { return okBut_; }
    QPushButton* SlewBut() const { return slewBut_; }
    QPushButton* SyncBut() const { return syncBut_; }

    // "Slew telescope" and "Sync" hand the current object to the telescope through these, which
    // the program sets; the buttons are enabled while a mount is connected.
    std::function<void()> OnSlew;
    std::function<void()> OnSync;
    void SetTelescopeReady(bool ready);

    // A button other than the left one went down on pixel (x, y) of the sky: the nearest object
    // becomes the current one and the window opens modally beside it; with nothing near, it
    // opens on the search page and says "No object here".
    void PickObject(int x, int y, std::optional<QPoint> anchor = std::nullopt);
    // Opens the window modally; with an anchor (global pixel) it stands beside that point.
    int OpenModal(std::optional<QPoint> anchor = std::nullopt);

    // The activation steps, run on every opening (and by "Make Current").
    void FormActivate();
    // Selects and fills the page of the current object.
    void RefreshObjectPage();
    // The time-dependent fields of the current page for t.
    void RefreshTimedFields(const TIME& t);
    // The clock moved: refreshes the timed fields with the current time while the window shows.
    void ClockTick();
    // "Center View On": the view turns onto the current object.
    void CenterViewOnObject();

    // The category buttons of the deep-sky page.
    void ShowAsRNGCClick();
    void ShowAsICClick();
    void ShowAsMesClick();
    void XCatBtnClick();

    // Window state shared with the pages.
    int OriginalCategory = -4;
    bool Highlighted = false;   // the current object's list entry is highlighted
    int ListPosition = 0;       // 1-based position in the selected-object list, 0 when not listed
    // Opens "Tonight" for the list in use (the application wires the planner's window in).
    std::function<void(QWidget* parent)> OnTonight;
    double TimedJD() const { return timedJD_; }
    // Where the read-outs of "Center View On" go: the main window's status bar.
    StatusWriter Status;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void ShowDeepSkyCategory(int category);
    void PlaceBeside(const QPoint& globalPoint);
    void FitAndPlace();

    AppState& state_;
    QTabWidget* pageControl_ = nullptr;
    TDeepSkyPage* deepSky_ = nullptr;
    TStarPage* starPage_ = nullptr;
    TPlanetPage* planetPage_ = nullptr;
    TSelectionsPage* selections_ = nullptr;
    TFindPage* findPage_ = nullptr;
    QPushButton* addToListBut_ = nullptr;
    QPushButton* highlightBut_ = nullptr;
    QPushButton* centerBut_ = nullptr;
    QPushButton* okBut_ = nullptr;
    QPushButton* slewBut_ = nullptr;
    QPushButton* syncBut_ = nullptr;
    double timedJD_ = 0.0;
    bool firstActivation_ = true;
    bool nothingPicked_ = false;   // the pick that opens the window found nothing near
    std::optional<QPoint> pendingAnchor_;
};

} // namespace kestrune
