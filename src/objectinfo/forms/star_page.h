#pragma once

#include <QWidget>

namespace kestrune {

struct AppState;
class TObjectInfo;

class TStarPage : public QWidget {
public:
    TStarPage(AppState& state, TObjectInfo& info, QWidget* parent = nullptr);

private:
    AppState& state_;
    TObjectInfo& info_;
};

} // namespace kestrune
