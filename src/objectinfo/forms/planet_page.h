#pragma once

#include <QWidget>

class QLabel;

namespace kestrune {

struct AppState;
struct TimedFieldTexts;
class TObjectInfo;
class TPlanetViewPanel;

// "Planets": the body's data and, beside it, the planet view.
class TPlanetPage : public QWidget {
public:
    TPlanetPage(AppState& state, TObjectInfo& info, QWidget* parent = nullptr);
    TPlanetViewPanel* ViewPanel() const { return viewPanel_; }

    // The body's name, then the timed fields for the current time.
    void ShowPlanetPage();
    void SetTimedFields(const TimedFieldTexts& f);

    QLabel *plName, *plRA, *plDec, *plElevation, *plAzimuth, *plRiseTime, *plSetTime, *plMag,
        *plIllumination, *plDistance;

private:
    AppState& state_;
    TObjectInfo& info_;
    TPlanetViewPanel* viewPanel_ = nullptr;
};

} // namespace kestrune
