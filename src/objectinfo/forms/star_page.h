#pragma once

#include <QWidget>

class QLabel;

namespace kestrune {

struct AppState;
struct TimedFieldTexts;
class TObjectInfo;

// "Stars": the full record of one SAO star, its names and its time-dependent fields.
class TStarPage : public QWidget {
public:
    TStarPage(AppState& state, TObjectInfo& info, QWidget* parent = nullptr);

    // Fills the page for SAO number n and then the timed fields for the current time.
    void ShowStarRecord(int n);
    // Whether the last ShowStarRecord found the record (the timed fields stay empty otherwise).
    bool RecordRead() const { return recordRead_; }
    void SetTimedFields(const TimedFieldTexts& f);

    QLabel *stNum, *Pre, *Greek, *Suf, *stRA, *stDec, *stRApm, *stDECpm, *stVmag, *stType,
        *stGalRA, *stGalDec, *stElevation, *stAzimuth, *stRiseTime, *stSetTime;

private:
    AppState& state_;
    TObjectInfo& info_;
    bool recordRead_ = false;
};

} // namespace kestrune
