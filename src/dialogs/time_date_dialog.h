#pragma once
// The "Local observation time" dialog: the local date and time shown, the time zone and the
// daylight-saving correction. The handlers are plain methods over AppState, so tests drive them
// without exec().

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace kestrune {

struct AppState;

class TTimeDate : public QDialog {
    Q_OBJECT
public:
    explicit TTimeDate(AppState& state, QWidget* parent = nullptr);

    // Fills the fields from the current time, the zone and the daylight-saving flag.
    void FormActivate();
    // Keep the fields valid while typing: a part typed in full is clamped at once, a part left
    // half typed when the field is left (blanks count as 0).
    void DatePickerChange(bool finished = true);
    void TimePickerChange(bool finished = true);
    void DaylightSavingsClick();
    // The observer's clock now, with its Julian day.
    void SetToSystemBtnClick();
    // Makes the fields the current time. A field that is not a number throws ConversionError
    // naming the field, before anything changed.
    void ApplyButClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The check box follows the place's rule for the date typed, until the user ticks it.
    void FollowRuleInCheckBox();

    AppState& state_;
    QLineEdit* time_ = nullptr;
    QLineEdit* date_ = nullptr;
    QLineEdit* zone_ = nullptr;
    QCheckBox* dst_ = nullptr;
    bool dstTouched_ = false;
};

// The clamping of the two fields, on their texts ("dd/mm/yyyy", "hh:mm:ss"; blanks allowed).
// With `finished` unset, parts that still hold a blank are left as typed.
QString ClampDateText(const QString& text, bool finished = true);
QString ClampTimeText(const QString& text, bool finished = true);

} // namespace kestrune
