#pragma once

#include <QDialog>

namespace kestrune {

struct AppState;

// The "Observer location" dialog.
class TLocation : public QDialog {
public:
    explicit TLocation(AppState& state, QWidget* parent = nullptr) : QDialog(parent), state_(state)
    {
        setObjectName("Location");
        setWindowTitle("Observer location");
    }

private:
    [[maybe_unused]] AppState& state_;
};

} // namespace kestrune
