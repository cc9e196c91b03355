#pragma once

#include <QWidget>

namespace kestrune {

struct AppState;
class TObjectInfo;

class TSelectionsPage : public QWidget {
public:
    TSelectionsPage(AppState& state, TObjectInfo& info, QWidget* parent = nullptr);

    // Brings the list and the window's "Add to Object List" and "Highlight" buttons in line with
    // the current object.
    void SyncWithCurrentObject();

private:
    AppState& state_;
    TObjectInfo& info_;
};

} // namespace kestrune
