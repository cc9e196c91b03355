#pragma once
// The main window: menus, tool bar, the sky image with its scroll bars, the legend panel and the
// four-panel status bar. Handlers are thin: they change AppState and ask for a guarded redraw.

#include <QMainWindow>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "state/app_state.h"
#include "dialogs/window_host.h"
#include "objectinfo/search.h"
#include "session/startup.h"
#include "skyview/key_thread.h"
#include "skyview/navigation.h"
#include "skyview/readouts.h"
#include "telescope/telescope_control.h"

class QAction;
class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolButton;

namespace kestrune {

class TMainF;

// The picture control that shows SkyBitmap and passes mouse events to the main window.
class SkyImage : public QWidget {
    Q_OBJECT
public:
    SkyImage(TMainF* owner, QWidget* parent);
    void SetBitmap(const Bitmap* bmp) { bitmap_ = bmp; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    TMainF* owner_;
    const Bitmap* bitmap_ = nullptr;
};

class TMainF : public QMainWindow, public StartupWindow, public WindowHost {
    Q_OBJECT
public:
    explicit TMainF(AppState& state, QWidget* parent = nullptr);
    ~TMainF() override;

    AppState& State() { return state_; }

    // The start-up sequence; runs once, when the window is first shown.
    void FormShow();
    // Whether start-up ran to its end; until then the window stays empty.
    bool Started() const { return started_; }
    // The shut-down sequence; the settings file is written once per run.
    void FormClose();

    // Sizes the sky image from the client area, refreshes the read-outs and redraws.
    void LayoutSkyView(AppState& s) override;
    void LayoutSkyView() { LayoutSkyView(state_); }

    // Mouse on the sky image.
    virtual void ImageMouseDown(Qt::MouseButton button, int x, int y);
    virtual void ImageMouseMove(int x, int y);
    virtual void ImageMouseUp(Qt::MouseButton button, int x, int y);

    void SetStatusText(int panel, const QString& text);
    // WindowHost
    void SetStatusText(int panel, const std::string& text) override;
    void ShowCentreReadouts() override;
    bool PauseClock() override;
    void ResumeClock(bool wasRunning) override;
    QString StatusText(int panel) const;
    QAction* Action(const char* name) const;

    // StartupWindow
    void CreateSkyBitmap(AppState& s) override;
    void SetControlsFromSettings(AppState& s) override;
    void ShowTimeReadout(const std::string& text) override;
    void DrawLegend(AppState& s) override;
    void EnableRedrawTimer(AppState& s) override;
    void ResetCurrentObjectNumbers(AppState& s) override;

    std::optional<SkyImageSize> CurrentImageSize() override;

    // Menu and tool-bar commands (main_commands.cpp).
    void SaveDefaultClick();
    void SaveAsClick();
    void LoadSettingsClick();
    void ProjectionClick(int kind);
    void CenterCoordClick(int frame);
    void CursorCoordClick(int frame);
    void ViewStarsClick();
    // Settings > "Precise positions": the Sun, Moon and planets from the precise theories.
    void PrecisePositionsClick();
    void ViewDeepSkyClick();
    void ViewPlanetsClick();
    void ViewPlanetPathsClick();
    void ViewGridClick();
    void ViewHorizonMaskClick();
    void ViewHorizonPlaneClick();
    void ViewEclipticPlaneClick();
    void ViewGalacticPlaneClick();
    void ViewConstBoundClick();
    void ViewConstFigClick();
    void ViewConstLabClick();
    void ViewPlanetLabelsClick();
    void ViewStarLabelsClick();
    void ViewMessierLabelsClick();
    void ToolBarClick();
    void LegendClick();
    // View > "Night vision": the sky, the legend and every window red on black, or back.
    void ViewNightVisionClick();
    void FollowNightVision();
    void LegendButClick();
    // "&Find an object" and the tool bar's "Find": the object information window on its search page.
    void FindObjectClick();
    void TonightClick();
    // Ctrl+F: the tool bar's search box takes the keys (the search page when the bar is hidden).
    void FocusSearchClick();
    void LocationSetClick();
    void DeepSkySetClick();
    void StarsSetClick();
    void PlanetPathsSetClick();
    void DateTimeSetClick();
    void ColoursSetClick();
    // The sky left the moment the time-skip box names (a clock step, the date dialog): the box
    // shows no item until one is chosen again.
    void ClockRanAway() override;
    // After "Load Settings...": the window in line with the settings read, and one full redraw.
    void FollowLoadedSettings();
    // After the place changed: the time shown at the new place (its zone and daylight saving).
    void FollowNewPlace();
    void AboutClick();
    void CreateMapClick();
    void LocationBoxChange(int index);
    // The Telescope menu (main_telescope.cpp). Connect... opens the connect dialog and connects to
    // what it returns (kept in the settings); the others act on the connected mount.
    void TelescopeConnectClick();
    void TelescopeDisconnectClick();
    void TelescopeSlewClick();
    void TelescopeSyncClick();
    void TelescopeAbortClick();
    void TelescopeParkClick();
    void TelescopeUnparkClick();
    // The menu's items (and OnTelescopeReady) after the connection or the mount changed.
    void FollowTelescope();
    TelescopeControl& Telescope() { return *telescope_; }
    // Whether commands can go to a mount now; the object window's buttons follow it.
    std::function<void(bool ready)> OnTelescopeReady;
    // Replaces the save and open dialogs of the file commands (an empty path is a cancel).
    void SetFileChooser(std::function<QString(bool save)> chooser);

    QTimer* RedrawTimer() const { return redrawTimer_; }
    SkyImage* Image() const { return image_; }

    // ---- Navigation, read-outs and animation (main_navigation.cpp) ----
    // Scroll bars, keys (virtual key codes of skyview/navigation.h) and the zoom buttons.
    void HScrollBarScroll(ScrollCode code, int position);
    void VScrollBarScroll(ScrollCode code, int position);
    void HScrollBarKeyPress(int key);
    void VScrollBarKeyDown(int key);
    void FormKeyDown(int key);
    void SkyKeyDown(int key);
    void FormKeyUp(int key);
    void ZoomInClick();
    void ZoomOutClick();
    void Zoom1Click();
    // Time: the timer tick, "Update Display", the time-skip list and the Animations menu.
    void RedrawTimerTimer();
    void UpdateClick();
    void TimeSkipChange(int index);
    void UpdateIntervalClick(int ms);
    void ClockStepClick(float rate);
    void UpdateTimeDisplay();
    // Panels 1 and 2 for a pixel of the sky image.
    void ShowReadouts(int x, int y, bool cursor, bool centre);
    // Start-up step 9 for the time controls: the time-skip list, the focus, the timer interval
    // and the check marks of the Animations menu.
    void SetAnimationControlsFromSettings(AppState& s);
    KeyThreadLauncher& KeyThreads() { return *keyThread_; }
    // A button other than the left one went down on the sky: pick the object there.
    std::function<void(int x, int y)> OnPick;
    // Opens the object information window on its search page; set where the windows are made.
    std::function<void()> OnFindObject;
    std::function<void()> OnTonight;
    // The timer moved the clock: the object information window refreshes if it is visible.
    std::function<void()> OnClockTick;
    // Night vision came on or went off: the other windows show their pictures anew.
    std::function<void()> OnNightVision;

    // ---- The tool bar's search box (main_search.cpp) ----
    QLineEdit* SearchBox() const { return searchBox_; }
    QCompleter* SearchList() const { return searchList_; }
    // The list under the box follows each key: the best matches of the text, as rows.
    void SearchBoxEdited(const QString& text);
    // Enter with no row chosen: the best match.
    void SearchBoxReturn();
    // Row `row` of the list was chosen.
    void SearchRowChosen(int row);
    // Escape: the text, the list and the mark go.
    void SearchBoxClear();
    const std::vector<SearchMatch>& SearchMatches() const { return searchMatches_; }
    // A match was chosen: turn the view onto it and open its page; set where the windows are made.
    std::function<void(const SearchMatch&)> OnSearchChoice;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectNavigation();
    StatusWriter Panels();
    void ApplyRedrawInterval();
    std::unique_ptr<KeyThreadLauncher> keyThread_;
    bool redrawTimerEnabled_ = false;
    bool keyDispatching_ = false;
    int wheelDelta_ = 0;

public:
    // ---- end of navigation block ----

protected:
    void showEvent(QShowEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void BuildMenus();
    void BuildToolBar(QWidget* central);
    void BuildLegend();
    // The tool bar's and the legend's own colours, or their night-vision red.
    void ApplyBarColours(bool night);
    QAction* AddAction(QMenu* menu, const char* name, const QString& text, bool checkable = false);
    void ConnectCommands();
    QString ChooseSettingsFile(bool save);
    void ToggleSetting(bool& setting);
    void RelayoutAfterPanelChange();
    std::function<QString(bool save)> fileChooser_;

    AppState& state_;
    bool shown_ = false;
    bool started_ = false;
    QWidget* toolBar_ = nullptr;
    void BuildSearchBox(QWidget* bar);
    QLineEdit* searchBox_ = nullptr;
    QCompleter* searchList_ = nullptr;
    QStandardItemModel* searchRows_ = nullptr;
    std::vector<SearchMatch> searchMatches_;
    bool searchChoicePending_ = false;
    SkyImage* image_ = nullptr;
    QScrollBar* hScroll_ = nullptr;
    QScrollBar* vScroll_ = nullptr;
    QWidget* legend_ = nullptr;
    QLabel* legendPictures_[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    // The four panels of the sky, then the telescope's.
    QLabel* panels_[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<TelescopeControl> telescope_;
    QTimer* redrawTimer_ = nullptr;
};

extern TMainF* MainF;

} // namespace kestrune
