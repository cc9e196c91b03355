#include "dialogs/time_date_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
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
const char* const kDateLabel = "Date (dd/mm/yy):";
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
    // Fractions of an hour are kept (India 5.5, Nepal 5.75).
    zone_->setText(QString::fromStdString(FormatFloat("0.##", state_.Settings.TimeZone)));
    dst_->setChecked(state_.Settings.DaylightSaving);
    dstTouched_ = state_.DaylightOverridden;
}

void TTimeDate::DatePickerChange(bool finished)
{
    const QString text = date_->displayText();
    const QString clamped = ClampDateText(text, finished);
    if (clamped != text) {
        const int cursor = date_->cursorPosition();
        const QSignalBlocker block(date_);
        date_->setText(clamped);
        date_->setCursorPosition(cursor);
    }
    FollowRuleInCheckBox();
}

void TTimeDate::TimePickerChange(bool finished)
{
    const QString text = time_->displayText();
    const QString clamped = ClampTimeText(text, finished);
    if (clamped != text) {
        const int cursor = time_->cursorPosition();
        const QSignalBlocker block(time_);
        time_->setText(clamped);
        time_->setCursorPosition(cursor);
    }
    FollowRuleInCheckBox();
}

void TTimeDate::DaylightSavingsClick()
{
    dstTouched_ = true;
}

void TTimeDate::FollowRuleInCheckBox()
{
    if (dstTouched_ || !state_.LocationDaylight)
        return;
    dst_->setChecked(DaylightInEffect(*state_.LocationDaylight,
                                      TypedTime(date_->displayText(), time_->displayText())));
}

void TTimeDate::SetToSystemBtnClick()
{
    // A new moment: the place's rule decides daylight saving again, and the Julian day is
    // computed at once, so a later Apply compares real dates.
    state_.DaylightOverridden = false;
    TIME& t = state_.Settings.CurrentTime;
    t = ObserverNow(state_);
    SyncDaylightSaving(state_);
    t.julianDay = JulianDayOf(t, state_.Settings.TimeZone, state_.Settings.DaylightSaving);
    FormActivate();
}

void TTimeDate::ApplyButClick()
{
    // Every field is converted before anything changes.
    DatePickerChange(true);
    TimePickerChange(true);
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
