#include "dialogs/time_date_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "state/app_state.h"
#include "state/sky_model.h"
#include "astro/frames.h"
#include "dialogs/dialog_support.h"
#include "skyview/render.h"
#include "dialogs/window_host.h"

namespace kestrune {

namespace {

const char* const kTimeLabel = "Time (hh:mm:ss):";
const char* const kDateLabel = "Date (dd/mm/yyyy):";
const char* const kZoneLabel = "Time zones east of Greenwich:";

QString TwoDigits(int v)
{
    return QString("00%1").arg(v).right(2);
}

// Characters from..from+count-1 (1-based, as the masked edit counts them), padded with blanks.
QString Part(const QString& text, int from, int count)
{
    return text.leftJustified(from - 1 + count, ' ').mid(from - 1, count);
}

int PartValue(const QString& part)
{
    bool ok = false;
    const int v = part.trimmed().toInt(&ok);
    return ok ? v : 0;
}

bool Complete(const QString& part)
{
    return !part.contains(' ');
}

// The moment typed in the two fields (unchecked: blanks count as 0).
TIME TypedTime(const QString& date, const QString& time)
{
    TIME t;
    t.day = PartValue(Part(date, 1, 2));
    t.month = std::clamp(PartValue(Part(date, 4, 2)), 1, 12);
    t.year = PartValue(Part(date, 7, 4));
    t.day = std::clamp(t.day, 1, MonthLength(t.month, IsLeapYear(t.year)));
    t.hour = std::min(PartValue(Part(time, 1, 2)), 23);
    t.minute = std::min(PartValue(Part(time, 4, 2)), 59);
    t.second = std::min(PartValue(Part(time, 7, 2)), 59);
    return t;
}

// Says part by part what the nearest valid text changes ("the day 31 becomes 28"); empty when
// the typed text is valid as it stands. Parts are two characters at 1, 4 and 7.
QString ChangedParts(const QString& typed, const QString& valid, const QStringList& names)
{
    QStringList changes;
    for (int i = 0; i < names.size(); ++i) {
        const QString was = Part(typed, 1 + 3 * i, 2), now = Part(valid, 1 + 3 * i, 2);
        if (was != now)
            changes << QString("the %1 %2 becomes %3")
                           .arg(names[i], was.trimmed().isEmpty() ? QString("left blank") : was.trimmed(), now);
    }
    return changes.join(", ");
}

// A field whose text is not a valid date or time is changed only when the user agrees: the
// message names the field and each part that would change. False when the user declined; the
// field then keeps what was typed and has the focus.
bool ConfirmNearest(QLineEdit* field, const char* label, const char* what, const QString& valid,
                    const QStringList& parts)
{
    const QString typed = field->displayText();
    const QString changes = ChangedParts(typed, valid, parts);
    if (changes.isEmpty())
        return true;
    const QString question = QString("%1 %2 is not a valid %3: %4.\nApply the %3 %5?")
                                 .arg(label, typed, what, changes, valid);
    if (!AskOkCancel(question.toStdString())) {
        field->setFocus();
        return false;
    }
    field->setText(valid);
    return true;
}

} // namespace

QString ClampDateText(const QString& text, bool finished)
{
    const QString d = Part(text, 1, 2), m = Part(text, 4, 2), y = Part(text, 7, 4);
    const int year = PartValue(y);
    int month = PartValue(m);
    month = std::clamp(month, 1, 12);
    int day = PartValue(d);
    day = std::clamp(day, 1, MonthLength(month, IsLeapYear(year)));
    const bool monthDone = finished || Complete(m);
    const bool dayDone = finished || Complete(d);
    // A day checked against a month still being typed is checked again once the month is whole.
    return (dayDone ? TwoDigits(day) : d) + "/" + (monthDone ? TwoDigits(month) : m) + "/" + y;
}

QString ClampTimeText(const QString& text, bool finished)
{
    const QString h = Part(text, 1, 2), m = Part(text, 4, 2), s = Part(text, 7, 2);
    auto clamp = [&](const QString& part, int most) {
        return (finished || Complete(part)) ? TwoDigits(std::min(PartValue(part), most)) : part;
    };
    return clamp(h, 23) + ":" + clamp(m, 59) + ":" + clamp(s, 59);
}

TTimeDate::TTimeDate(AppState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setObjectName("TimeDate");
    setWindowTitle("Local observation time");
    setModal(true);

    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    time_ = new QLineEdit(this);
    time_->setObjectName("TimePicker");
    time_->setInputMask("99:99:99; ");
    time_->setMaxLength(8);
    date_ = new QLineEdit(this);
    date_->setObjectName("DatePicker");
    date_->setInputMask("99/99/9999; ");
    date_->setMaxLength(10);
    zone_ = new QLineEdit(this);
    zone_->setObjectName("TimeZone");
    for (QLineEdit* e : {time_, date_, zone_}) e->setFixedWidth(100);
    dst_ = new QCheckBox("Daylight savings time correction:", this);
    dst_->setObjectName("DaylightSavings");
    dst_->setLayoutDirection(Qt::RightToLeft);   // the box on the right of its caption

    grid->addWidget(new QLabel(kTimeLabel, this), 0, 0);
    grid->addWidget(time_, 0, 1);
    grid->addWidget(new QLabel(kDateLabel, this), 1, 0);
    grid->addWidget(date_, 1, 1);
    grid->addWidget(new QLabel(kZoneLabel, this), 2, 0);
    grid->addWidget(zone_, 2, 1);
    grid->addWidget(dst_, 3, 0, 1, 2, Qt::AlignLeft);
    column->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    auto* system = DialogButton("SetToSystemBtn", "Set to system time", this);
    auto* apply = DialogButton("ApplyBut", "Apply", this);
    auto* close = DialogButton("CloseBut", "Close", this);
    buttons->addWidget(system);
    buttons->addStretch(1);
    buttons->addWidget(apply);
    buttons->addWidget(close);
    column->addLayout(buttons);

    connect(date_, &QLineEdit::textEdited, this, [this] { GuardedHandler([&] { DatePickerChange(false); }); });
    connect(date_, &QLineEdit::editingFinished, this, [this] { GuardedHandler([&] { DatePickerChange(true); }); });
    connect(time_, &QLineEdit::textEdited, this, [this] { GuardedHandler([&] { TimePickerChange(false); }); });
    connect(time_, &QLineEdit::editingFinished, this, [this] { GuardedHandler([&] { TimePickerChange(true); }); });
    connect(dst_, &QCheckBox::clicked, this, [this] { DaylightSavingsClick(); });
    connect(system, &QPushButton::clicked, this, [this] { GuardedHandler([&] { SetToSystemBtnClick(); }); });
    connect(apply, &QPushButton::clicked, this, [this] { GuardedHandler([&] { ApplyButClick(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TTimeDate::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TTimeDate::FormActivate()
{
    const TIME& t = state_.Settings.CurrentTime;
    time_->setText(TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second));
    date_->setText(TwoDigits(t.day) + "/" + TwoDigits(t.month) + "/" +
                   QString("0000%1").arg(t.year).right(4));
    // The place's zone as it stands at the moment shown: its standard offset (fractions of an
    // hour kept: India 5.5, Nepal 5.75) and whether daylight saving is in effect.
    const ZoneFields shown = ShownZoneFields(state_);
    zone_->setText(QString::fromStdString(FormatFloat("0.##", shown.zone)));
    dst_->setChecked(shown.daylight);
    dstTouched_ = state_.DaylightOverridden;
}

void TTimeDate::DatePickerChange(bool)
{
    FollowRuleInCheckBox();
}

void TTimeDate::TimePickerChange(bool)
{
    FollowRuleInCheckBox();
}

void TTimeDate::keyPressEvent(QKeyEvent* e)
{
    // Enter in a field applies the fields, also a field left half typed (the masked edit
    // reports only complete ones).
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    QWidget* focus = focusWidget();
    if (enter && (focus == time_ || focus == date_ || focus == zone_)) {
        GuardedHandler([&] { ApplyButClick(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

void TTimeDate::DaylightSavingsClick()
{
    dstTouched_ = true;
}

void TTimeDate::FollowRuleInCheckBox()
{
    if (dstTouched_ || !state_.PlaceZone)
        return;
    const ZoneClock& zone = *state_.PlaceZone;
    const std::int64_t instant = zone.instantOf(CalendarSeconds(TypedTime(date_->displayText(), time_->displayText())));
    dst_->setChecked(zone.at(instant).daylight);
}

void TTimeDate::SetToSystemBtnClick()
{
    // A new moment: the place's zone decides daylight saving again, and the Julian day is
    // computed at once, so a later Apply compares real dates.
    state_.DaylightOverridden = false;
    ShowUniversalMoment(state_, ReadUniversalClock());
    FormActivate();
}

void TTimeDate::ApplyButClick()
{
    // A date or time that does not exist is changed to the nearest one only when the user
    // agrees; otherwise nothing is applied. Then every field is converted before anything
    // changes.
    if (!ConfirmNearest(time_, kTimeLabel, "time", ClampTimeText(time_->displayText()),
                        {"hour", "minute", "second"}) ||
        !ConfirmNearest(date_, kDateLabel, "date", ClampDateText(date_->displayText()), {"day", "month"}))
        return;
    FollowRuleInCheckBox();
    const QString time = time_->displayText(), date = date_->displayText();
    TIME t = state_.Settings.CurrentTime;
    t.hour = FieldInt(kTimeLabel, Part(time, 1, 2));
    t.minute = FieldInt(kTimeLabel, Part(time, 4, 2));
    t.second = FieldInt(kTimeLabel, Part(time, 7, 2));
    t.hundredths = 0.0f;
    t.month = FieldInt(kDateLabel, Part(date, 4, 2));
    t.day = FieldInt(kDateLabel, Part(date, 1, 2));
    t.year = FieldInt(kDateLabel, Part(date, 7, 4));
    const float zone = static_cast<float>(FieldFloat(kZoneLabel, zone_->text()));
    if (!(std::fabs(zone) <= 14.0f))
        throw ConversionError(std::string(kZoneLabel) + " '" + zone_->text().toStdString() +
                              "' is not a time zone (-14 to 14 hours)");

    const std::string readout = SetShownTime(state_, t, zone, dst_->isChecked());
    if (WindowHost* host = HostOf(this)) {
        host->SetStatusText(4, readout);
        host->ShowCentreReadouts();
        host->ClockRanAway();
    }
    GuardedRedrawSky(state_, false);
}

} // namespace kestrune
