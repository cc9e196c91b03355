#pragma once

#include <QDialog>
#include <QWidget>

#include <vector>

#include "planner/night_chart.h"
#include "planner/night_plan.h"

class QLabel;
class QTableWidget;
class QPushButton;

namespace kestrune {

struct AppState;

// The altitude chart on screen; the cursor's time and altitude show as its tool tip.
class TNightChartView : public QWidget {
public:
    TNightChartView(const AppState& state, QWidget* parent = nullptr);
    void SetChart(NightChart chart);
    const NightChart& Chart() const { return chart_; }
    QSize sizeHint() const override { return {900, 380}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    const AppState& state_;
    NightChart chart_;
};

// "Tonight": the list in use at the observer's place for the night of the date shown, its
// table sorted by the best time and the altitude chart of the rows chosen (the first ten when
// none is).
class TTonightWindow : public QDialog {
public:
    TTonightWindow(AppState& state, const std::vector<SelectionEntry>& entries, QWidget* parent = nullptr);

    void SaveChartClick();
    void SaveTableClick();
    void PrintClick();
    // The chart after the table's chosen rows.
    void RowsChosen();

    QTableWidget* Table = nullptr;
    TNightChartView* ChartView = nullptr;
    QLabel* Summary = nullptr;

private:
    AppState& state_;
    std::vector<SelectionEntry> entries_;
    NightSky night_;
    std::vector<TonightRow> rows_;
};

} // namespace kestrune
