#pragma once
// The object information window: modal when opened by picking or by "Find an object". Each page
// is its own widget class; the window holds them and the four buttons they share.

#include <QDialog>

class QPushButton;
class QTabWidget;

namespace kestrune {

struct AppState;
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
    TSelectionsPage* Selections() const { return selections_; }
    TFindPage* FindPage() const { return findPage_; }
    QPushButton* AddToListBut() const { return addToListBut_; }
    QPushButton* HighlightBut() const { return highlightBut_; }
    QPushButton* CenterBut() const { return centerBut_; }
    QPushButton* OkBut() const { return okBut_; }

private:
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
};

} // namespace kestrune
