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
    // A change of a field: the daylight-saving box follows the place's rule for the moment
    // typed. What was typed stays as typed; Apply asks before it changes a date or time that
    // does not exist.
    void DatePickerChange(bool finished = true);
    void TimePickerChange(bool finished = true);
    void DaylightSavingsClick();
    // The observer's clock now, with its Julian day.
    void SetToSystemBtnClick();
    // Makes the fields the current time. A date or time that does not exist (25:99, 31/02) is
    // put to the nearest valid one only when the user agrees to the message naming the field
    // and the parts; declined, nothing changes. A field that is not a number throws
    // ConversionError naming the field, before anything changed.
    void ApplyButClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The check box follows the place's zone for the moment typed, until the user ticks it.
    void FollowRuleInCheckBox();

    AppState& state_;
    QLineEdit* time_ = nullptr;
    QLineEdit* date_ = nullptr;
    QLineEdit* zone_ = nullptr;
    QCheckBox* dst_ = nullptr;
    bool dstTouched_ = false;
};

// The nearest valid text of the two fields ("dd/mm/yyyy", "hh:mm:ss"; blanks count as 0).
// With `finished` unset, parts that still hold a blank are left as typed.
QString ClampDateText(const QString& text, bool finished = true);
QString ClampTimeText(const QString& text, bool finished = true);

} // namespace kestrune
