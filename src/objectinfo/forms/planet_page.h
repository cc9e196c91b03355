#pragma once

#include <QWidget>

namespace kestrune {

struct AppState;
class TObjectInfo;
class TPlanetViewPanel;

// "Planets": the body's data and, beside it, the planet view.
class TPlanetPage : public QWidget {
public:
    TPlanetPage(AppState& state, TObjectInfo& info, QWidget* parent = nullptr);
    TPlanetViewPanel* ViewPanel() const { return viewPanel_; }

private:
    AppState& state_;
    TObjectInfo& info_;
    TPlanetViewPanel* viewPanel_ = nullptr;
};

} // namespace kestrune
