#pragma once

#include <QWidget>

namespace kestrune {

struct AppState;
class TObjectInfo;

class TSelectionsPage : public QWidget {
public:
    TSelectionsPage(AppState& state, TObjectInfo& info, QWidget* parent = nullptr);

private:
    AppState& state_;
    TObjectInfo& info_;
};

} // namespace kestrune
