#pragma once

#include <QWidget>

namespace kestrune {

struct AppState;
class TObjectInfo;

class TFindPage : public QWidget {
public:
    TFindPage(AppState& state, TObjectInfo& info, QWidget* parent = nullptr);

    // Called on each activation of the window (first tells whether it is the first).
    void Activate(bool first);

private:
    AppState& state_;
    TObjectInfo& info_;
};

} // namespace kestrune
