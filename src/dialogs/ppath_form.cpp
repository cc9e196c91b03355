/*
 * Edits how the path of the Sun, the Moon or a planet is drawn, one body at a time, over the
 * shared table state_.Paths. Showing the form reads the table from its file and fills the fields
 * from the selected body. shownItem_ records whose values the fields hold, which differs from the
 * combo box's index while a selection is changing, so the old body can be stored before the new
 * one is shown. Apply stores the fields and redraws the sky, and OK does the same and then writes
 * the table to the file. A field that is not a number stops these steps with a ConversionError
 * before the table is touched.
 */
#include "dialogs/ppath_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "state/app_state.h"
#include "catalogues/planet_paths.h"
#include "skyview/render.h"

namespace kestrune {

namespace {

// The position in this list is turned into an index of the path table by BodyOfItem, so the two
// must be changed together.
const char* const kPlanets[10] = {"Sun",    "Mercury", "Venus",   "Mars", "Jupiter",
                                  "Saturn", "Uranus",  "Neptune", "Pluto", "Moon"};
// These texts serve both as the captions on the form and as the field names passed to FieldFloat.
const char* const kStartLabel = "Start time (Julian days before current):";
const char* const kEndLabel = "End time (Julian days after current):";
const char* const kStepLabel = "Increment (days):";

QString Days(double v)
{
    return QString::fromStdString(FormatFloat("#######0.0", v));
}

} // namespace

TPPathForm::TPPathForm(AppState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setObjectName("PPathForm");
    setWindowTitle("Planet paths");

    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    planet_ = new QComboBox(this);
    planet_->setObjectName("PlanetName");
    for (const char* p : kPlanets) planet_->addItem(p);
    drawPath_ = new QCheckBox("Display path", this);
    drawPath_->setObjectName("DrawPath");
    start_ = new QLineEdit(this);
    start_->setObjectName("StartTime");
    end_ = new QLineEdit(this);
    end_->setObjectName("EndTime");
    step_ = new QLineEdit(this);
    step_->setObjectName("Increment");
    for (QLineEdit* e : {start_, end_, step_}) e->setFixedWidth(90);

    grid->addWidget(new QLabel("Planet:", this), 0, 0);
    grid->addWidget(planet_, 0, 1);
    grid->addWidget(drawPath_, 1, 0, 1, 2);
    grid->addWidget(new QLabel(kStartLabel, this), 2, 0);
    grid->addWidget(start_, 2, 1);
    grid->addWidget(new QLabel(kEndLabel, this), 3, 0);
    grid->addWidget(end_, 3, 1);
    grid->addWidget(new QLabel(kStepLabel, this), 4, 0);
    grid->addWidget(step_, 4, 1);
    column->addLayout(grid);

    // The swatch and box parameters are references to the members, so the new controls end up
    // there. The slot captures the swatch pointer by value, because it runs long after this lambda
    // has returned.
    auto swatchRow = [&](ColourSwatch*& swatch, QCheckBox*& box, const char* swatchName,
                         const char* boxName, const char* text) {
        auto* row = new QHBoxLayout;
        swatch = new ColourSwatch(swatchName, 17, 17, this);
        box = new QCheckBox(text, this);
        box->setObjectName(boxName);
        row->addWidget(swatch);
        row->addWidget(box);
        row->addStretch(1);
        column->addLayout(row);
        connect(swatch, &ColourSwatch::clicked, this, [this, swatch] { SwatchClick(swatch); });
    };
    swatchRow(pointCol_, points_, "PointColImg", "DrawPoints", "Draw date points");
    swatchRow(lineCol_, lines_, "LineColImg", "DrawLines", "Draw lines between points");
    swatchRow(labelCol_, dates_, "LabelColImg", "ShowDates", "Show date labels");

    auto* buttons = new QHBoxLayout;
    auto* apply = DialogButton("ApplyBtn", "Apply changes", this);
    auto* ok = DialogButton("OKBtn", "OK", this);
    buttons->addWidget(apply);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    column->addLayout(buttons);

    // Connected after the items were added: adding the first item to an empty combo box selects
    // it, which would otherwise call PlanetNameChange during construction. The check boxes have no
    // slot; StoreShownBody reads them.
    connect(planet_, &QComboBox::currentIndexChanged, this, [this] { GuardedHandler([&] { PlanetNameChange(); }); });
    connect(apply, &QPushButton::clicked, this, [this] { GuardedHandler([&] { ApplyBtnClick(); }); });
    // Enter in a field applies the fields, as "Apply changes" does.
    for (QLineEdit* e : {start_, end_, step_})
        connect(e, &QLineEdit::returnPressed, this, [this] { GuardedHandler([&] { ApplyBtnClick(); }); });
    connect(ok, &QPushButton::clicked, this, [this] { GuardedHandler([&] { OKBtnClick(); }); });
}

// The list is contiguous but the table is not: Jupiter, item 4, stays 4, while the Moon, item 9,
// becomes 100. The result is used as an index, so the table must reach at least that far.
int TPPathForm::BodyOfItem(int item)
{
    return item == 9 ? 100 : item;
}

std::string TPPathForm::PathFile() const
{
    // Joined without a separator, so ProgPath has to end with one.
    return state_.Settings.ProgPath + "PPath.dat";
}

void TPPathForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    GuardedHandler([&] { FormShow(); });
}

void TPPathForm::FormShow()
{
    const auto& counts = state_.Settings.BodyCounts;
    try {
        ReadPlanetPaths(PathFile(), state_.Paths, counts[0], counts[1]);
    } catch (const ConversionError&) {
        // The fields are filled even when the file fails to convert, so the form does not stay
        // blank behind the message; the error then goes on to the caller.
        ShowSelectedBody();
        throw;
    }
    ShowSelectedBody();
}

void TPPathForm::ShowSelectedBody()
{
    if (planet_->currentIndex() < 0) {
        // Blocked because the change would call PlanetNameChange, which calls this method again.
        const QSignalBlocker block(planet_);
        planet_->setCurrentIndex(0);
    }
    // Set together with the fields, since StoreShownBody trusts it to name the body they belong
    // to.
    shownItem_ = planet_->currentIndex();
    const PathSettings& p = state_.Paths.body[std::size_t(BodyOfItem(shownItem_))];
    start_->setText(Days(p.start));
    end_->setText(Days(p.end));
    step_->setText(Days(p.step));
    drawPath_->setChecked(p.pathOn);
    points_->setChecked(p.dots);
    lines_->setChecked(p.line);
    dates_->setChecked(p.labels);
    pointCol_->Fill(p.dotColour);
    lineCol_->Fill(p.lineColour);
    labelCol_->Fill(p.labelColour);
}

void TPPathForm::PlanetNameChange()
{
    // What was shown for the body left stays that body's; a field that is not a number keeps
    // the body shown, with its message.
    if (shownItem_ >= 0 && shownItem_ != planet_->currentIndex()) {
        try {
            StoreShownBody();
        } catch (const ConversionError&) {
            // Unblocked, putting the index back would enter this method again, find the item
            // unchanged and let ShowSelectedBody overwrite the text the user still has to correct.
            const QSignalBlocker block(planet_);
            planet_->setCurrentIndex(shownItem_);
            throw;
        }
    }
    ShowSelectedBody();
}

void TPPathForm::SwatchClick(ColourSwatch* swatch)
{
    const int current = swatch->Colour();
    // A chooser_ that is set takes the place of the colour dialog. An empty result leaves the
    // swatch as it was, and a chosen colour stays in the swatch until StoreShownBody copies it to
    // the table.
    const std::optional<int> chosen = chooser_ ? chooser_(current) : ChooseColourWithDialog(this, current);
    if (chosen) swatch->Fill(*chosen);
}

void TPPathForm::ApplyBtnClick()
{
    // With no selection, the first item is taken and the fields are stored as they stand, without
    // first being refilled from the table.
    if (planet_->currentIndex() < 0) {
        const QSignalBlocker block(planet_);
        planet_->setCurrentIndex(0);
        shownItem_ = 0;
    }
    StoreShownBody();
    GuardedRedrawSky(state_, false);
}

void TPPathForm::StoreShownBody()
{
    // A negative item means the fields belong to no body yet.
    if (shownItem_ < 0)
        return;
    // Every field is converted before anything is stored.
    const double step = FieldFloat(kStepLabel, step_->text());
    const double end = FieldFloat(kEndLabel, end_->text());
    const double start = FieldFloat(kStartLabel, start_->text());
    PathSettings& p = state_.Paths.body[std::size_t(BodyOfItem(shownItem_))];
    p.step = static_cast<float>(step);
    p.end = end;
    p.start = start;
    p.pathOn = drawPath_->isChecked();
    p.dots = points_->isChecked();
    p.line = lines_->isChecked();
    p.labels = dates_->isChecked();
    p.dotColour = pointCol_->Colour();
    p.lineColour = lineCol_->Colour();
    p.labelColour = labelCol_->Colour();
}

// If a field does not convert, the exception leaves before the file is written or the form closes.
void TPPathForm::OKBtnClick()
{
    // OK keeps what the dialog shows, applied or not.
    ApplyBtnClick();
    // The same two counts are given to the reader in FormShow; keep both calls alike. The whole
    // table is passed, so changes made to other bodies during this showing are written as well.
    const auto& counts = state_.Settings.BodyCounts;
    // A file that could not be written is reported and the dialog stays open.
    if (WritePlanetPaths(PathFile(), state_.Paths, counts[0], counts[1]))
        accept();
}

} // namespace kestrune
