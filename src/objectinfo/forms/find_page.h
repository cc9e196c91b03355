#pragma once

#include <QWidget>

#include "objectinfo/search.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace kestrune {

struct AppState;
class TObjectInfo;

// "Find an Object": an object by its catalogue number or by words of its common names.
class TFindPage : public QWidget {
public:
    TFindPage(AppState& state, TObjectInfo& info, QWidget* parent = nullptr);

    // Called on each activation of the window (first tells whether it is the first).
    void Activate(bool first);

    void FindByCatBtnClick();
    void FindByStrBtnClick();
    // A click on row `row` of FoundList; a row without a result does nothing.
    void FoundListClick(int row);
    const SearchSlots& Results() const { return results_; }

    QListWidget* SearchCat_ = nullptr;
    QSpinBox* FindNum_ = nullptr;
    QComboBox* FindExt_ = nullptr;
    QPushButton* FindByCatBtn = nullptr;
    QSpinBox* NMatch_ = nullptr;
    QLineEdit* SearchString_ = nullptr;
    QPushButton* FindByStrBtn = nullptr;
    QLabel* SearchIndicator = nullptr;
    QListWidget* FoundList = nullptr;
    QCheckBox* CenterOnFound = nullptr;

protected:
    // Return in the number or text field runs its search instead of closing the window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The found object becomes the window's object; the view turns to it when asked.
    void ShowFound(int category);

    AppState& state_;
    TObjectInfo& info_;
    SearchSlots results_;
    int shownRows_ = 0;   // rows of FoundList that belong to the last search
};

} // namespace kestrune
