#pragma once
// The main window: menus, tool bar, the sky image with its scroll bars, the legend panel and the
// four-panel status bar. Handlers are thin: they change AppState and ask for a guarded redraw.

#include <QMainWindow>
#include <QWidget>

#include "app/app_state.h"
#include "app/startup.h"

class QAction;
class QComboBox;
class QLabel;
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

class TMainF : public QMainWindow, public StartupWindow {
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
    QString StatusText(int panel) const;
    QAction* Action(const char* name) const;

    // StartupWindow
    void CreateSkyBitmap(AppState& s) override;
    void SetControlsFromSettings(AppState& s) override;
    void ShowTimeReadout(const std::string& text) override;
    void DrawLegend(AppState& s) override;
    void EnableRedrawTimer(AppState& s) override;
    void ResetCurrentObjectNumbers(AppState& s) override;

    QTimer* RedrawTimer() const { return redrawTimer_; }
    SkyImage* Image() const { return image_; }

protected:
    void showEvent(QShowEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void BuildMenus();
    void BuildToolBar(QWidget* central);
    QAction* AddAction(QMenu* menu, const char* name, const QString& text, bool checkable = false);

    AppState& state_;
    bool shown_ = false;
    bool started_ = false;
    QWidget* toolBar_ = nullptr;
    SkyImage* image_ = nullptr;
    QScrollBar* hScroll_ = nullptr;
    QScrollBar* vScroll_ = nullptr;
    QWidget* legend_ = nullptr;
    QLabel* panels_[4] = {nullptr, nullptr, nullptr, nullptr};
    QTimer* redrawTimer_ = nullptr;
};

extern TMainF* MainF;

} // namespace kestrune
