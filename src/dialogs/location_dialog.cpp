/*
 * Runs the dialog in which observing places are edited, kept as favourites and made current. The
 * handlers share state_.Locations.SelectedLocation, an index into the master list that may differ
 * from the current place in state_.Settings.location until UseAsCurrentBtnClick or OKBtnClick
 * joins them. Changes go through the location functions on the state, after which RefreshLists
 * rebuilds both lists and the main window's box with signals blocked. ShowFields carries a stored
 * record into the edit fields and SaveBtnClick carries the fields back. FormCreate has to build
 * the lists before the dialog can show any place.
 */
#include "dialogs/location_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

#include "state/app_state.h"
#include "platform/convert.h"
#include "platform/messages.h"
#include "settings/locations.h"
#include "settings/settings_file.h"
#include "state/time_zones.h"
#include "state/sky_model.h"
#include "dialogs/window_host.h"

namespace kestrune {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QLineEdit* NumberEdit(const char* name, int width, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFixedWidth(width);
    return e;
}

QPushButton* Button(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // A QDialog makes its push buttons auto-default, so Enter in an edit field would otherwise
    // press one of them.
    b->setAutoDefault(false);
    return b;
}

// Degrees, minutes and seconds with their marks, then the hemisphere button: 123° 4′ 47″ W.
void AddDmsRow(QHBoxLayout* row, QLineEdit* d, QLineEdit* m, QLineEdit* s, QPushButton* side, QWidget* parent)
{
    const QString marks[3] = {"\u00b0", "\u2032", "\u2033"};
    QLineEdit* edits[3] = {d, m, s};
    for (int i = 0; i < 3; ++i) {
        row->addWidget(edits[i]);
        row->addWidget(new QLabel(marks[i], parent));
    }
    row->addWidget(side);
}

// Text that is not a number makes StrToFloat throw ConversionError, which the Guarded wrapper
// around the handlers turns into a message.
double EditNumber(const QLineEdit* e)
{
    return StrToFloat(e->text().toStdString());
}

// Doubles as the first entry of the zone box and as the marker for having no zone; the code
// compares the box's text with it.
const char* const kFixedOffset = "Fixed offset";

// The instant shown, in seconds since 1970 (Universal Time).
std::int64_t ShownInstant(const AppState& s)
{
    // Local clock time minus its offset from Greenwich: 12:00 shown at +7200 seconds is the
    // instant 10:00 Universal Time.
    return CalendarSeconds(s.Settings.CurrentTime) - ShownOffsetSeconds(s.Settings);
}

// Whether the zone changes its clocks within a year of the instant: the daylight flag its
// Cities.dat record keeps for a program without the zones file.
bool KeepsDaylightSaving(const ZoneClock& zone, std::int64_t instant)
{
    const int utc = zone.at(instant).utc;
    // Looks ahead in 26 steps of 14 days, 364 days in all. From 1 January, k = 6 lands 84 days on
    // in late March, when New York is already on summer time. The test compares offsets, not the
    // daylight flag, so another kind of change counts too.
    for (int k = 1; k <= 26; ++k)
        if (zone.at(instant + k * 14 * 86400LL).utc != utc) return true;
    return false;
}

} // namespace

// Only builds and connects the widgets. The lists stay empty until FormCreate and the fields until
// FormActivate.
TLocation::TLocation(AppState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setObjectName("Location");
    setWindowTitle("Observer location");
    setModal(true);

    auto* column = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl");
    column->addWidget(pages_);

    // "Master Location List"
    auto* master = new QWidget(pages_);
    master->setObjectName("MasterPage");
    auto* mg = new QGridLayout(master);
    nameEdit_ = new QLineEdit(master);
    nameEdit_->setObjectName("NameEdit");
    masterList_ = new QListWidget(master);
    masterList_->setObjectName("MasterList");
    mg->addWidget(nameEdit_, 0, 0);
    mg->addWidget(masterList_, 1, 0, 8, 1);

    auto* lngRow = new QHBoxLayout;
    lngDeg_ = NumberEdit("LngDeg", 48, master);
    lngMin_ = NumberEdit("LngMin", 36, master);
    lngSec_ = NumberEdit("LngSec", 56, master);
    weButton_ = Button("WEButton", "E", master);
    weButton_->setFixedWidth(28);
    AddDmsRow(lngRow, lngDeg_, lngMin_, lngSec_, weButton_, master);
    lngRow->addStretch(1);
    auto* latRow = new QHBoxLayout;
    latDeg_ = NumberEdit("LatDeg", 48, master);
    latMin_ = NumberEdit("LatMin", 36, master);
    latSec_ = NumberEdit("LatSec", 56, master);
    nsButton_ = Button("NSButton", "N", master);
    nsButton_->setFixedWidth(28);
    AddDmsRow(latRow, latDeg_, latMin_, latSec_, nsButton_, master);
    latRow->addStretch(1);
    elevation_ = NumberEdit("ElevationEdit", 80, master);
    timeZone_ = NumberEdit("TimeZoneEdit", 56, master);
    dst_ = new QCheckBox("Apply daylight savings time correction ", master);
    dst_->setObjectName("DSTCheck");

    mg->addWidget(new QLabel("Geographic longitude:", master), 0, 1);
    mg->addLayout(lngRow, 1, 1);
    mg->addWidget(new QLabel("Geographic latitude:", master), 2, 1);
    mg->addLayout(latRow, 3, 1);
    mg->addWidget(new QLabel("Elevation (metres above sea level):", master), 4, 1);
    mg->addWidget(elevation_, 5, 1);
    mg->addWidget(new QLabel("Time zones east of Greenwich:", master), 6, 1);
    zoneBox_ = new QComboBox(master);
    zoneBox_->setObjectName("ZoneBox");
    zoneBox_->setEditable(true);
    // Typed text is used for searching and is not added to the list as a new entry.
    zoneBox_->setInsertPolicy(QComboBox::NoInsert);
    // The first item becomes the current text at once. ZoneBoxChange is connected at the end of
    // the constructor, so filling the box does not run it.
    zoneBox_->addItem(kFixedOffset);
    for (const std::string& id : AvailableZoneIds()) zoneBox_->addItem(Q(id));
    // Found by typing any part of its name ("sydney", "america/new").
    zoneBox_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    zoneBox_->completer()->setFilterMode(Qt::MatchContains);
    zoneBox_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    auto* zoneRow = new QHBoxLayout;
    zoneRow->addWidget(timeZone_);
    zoneRow->addWidget(new QLabel("Time zone:", master));
    zoneRow->addWidget(zoneBox_, 1);
    mg->addLayout(zoneRow, 7, 1);
    mg->addWidget(dst_, 8, 1);
    auto* masterButtons = new QHBoxLayout;
    auto* addFav = Button("AddFavBtn", "Add To Favorites", master);
    auto* newLoc = Button("NewLocBtn", "New Location", master);
    auto* save = Button("SaveBtn", "Save Changes", master);
    auto* del = Button("DeleteBtn", "Delete Location", master);
    for (QPushButton* b : {addFav, newLoc, save, del}) masterButtons->addWidget(b);
    mg->addLayout(masterButtons, 9, 0, 1, 2);
    pages_->addTab(master, "Master Location List");

    // "Favorite Locations List"
    auto* favourites = new QWidget(pages_);
    favourites->setObjectName("FavoritePage");
    auto* fg = new QVBoxLayout(favourites);
    favList_ = new QListWidget(favourites);
    favList_->setObjectName("FavList");
    fg->addWidget(favList_);
    auto* favButtons = new QHBoxLayout;
    auto* editLoc = Button("EditLocBtn", "Edit Location", favourites);
    auto* removeFav = Button("RemoveFavBtn", "Remove From Favorites", favourites);
    favButtons->addWidget(editLoc);
    favButtons->addWidget(removeFav);
    fg->addLayout(favButtons);
    pages_->addTab(favourites, "Favorite Locations List");

    auto* bottom = new QHBoxLayout;
    auto* caption = new QLabel("Current Location:", this);
    caption->setObjectName("CurrentCaption");
    currentName_ = new QLabel(this);
    currentName_->setObjectName("CurrentName");
    currentName_->setStyleSheet("font-weight: bold; color: blue;");
    auto* useCurrent = Button("UseAsCurrentBtn", "Use as Current", this);
    auto* ok = Button("OKBtn", "OK", this);
    bottom->addWidget(caption);
    bottom->addWidget(currentName_, 1);
    bottom->addWidget(useCurrent);
    bottom->addWidget(ok);
    column->addLayout(bottom);

    // Handlers run inside Guarded because an exception must not escape through Qt's signal
    // delivery.
    connect(masterList_, &QListWidget::currentRowChanged, this, [this](int row) { Guarded([&] { MasterListClick(row); }); });
    connect(favList_, &QListWidget::currentRowChanged, this, [this](int row) { Guarded([&] { FavListClick(row); }); });
    connect(weButton_, &QPushButton::clicked, this, [this] { Guarded([&] { WEButtonClick(); }); });
    connect(nsButton_, &QPushButton::clicked, this, [this] { Guarded([&] { NSButtonClick(); }); });
    connect(addFav, &QPushButton::clicked, this, [this] { Guarded([&] { AddFavBtnClick(); }); });
    connect(newLoc, &QPushButton::clicked, this, [this] { Guarded([&] { NewLocBtnClick(); }); });
    connect(save, &QPushButton::clicked, this, [this] { Guarded([&] { SaveBtnClick(); }); });
    connect(del, &QPushButton::clicked, this, [this] { Guarded([&] { DeleteBtnClick(); }); });
    connect(editLoc, &QPushButton::clicked, this, [this] { Guarded([&] { EditLocBtnClick(); }); });
    connect(removeFav, &QPushButton::clicked, this, [this] { Guarded([&] { RemoveFavBtnClick(); }); });
    connect(useCurrent, &QPushButton::clicked, this, [this] { Guarded([&] { UseAsCurrentBtnClick(); }); });
    connect(ok, &QPushButton::clicked, this, [this] { Guarded([&] { OKBtnClick(); }); });
    // Runs at each edit of the text, not just on a choice from the list, so a partly typed name
    // counts as no zone until it matches one.
    connect(zoneBox_, &QComboBox::currentTextChanged, this, [this](const QString& text) { ZoneBoxChange(text); });
}

void TLocation::ZoneBoxChange(const QString& text)
{
    // A known zone takes over the offset and the daylight flag, so their fields are locked.
    // Without one they are unlocked and keep the values they had.
    const auto zone = text == kFixedOffset ? std::nullopt : ZoneClock::Find(text.trimmed().toStdString());
    timeZone_->setEnabled(!zone);
    dst_->setEnabled(!zone);
    if (!zone) return;
    const ZoneOffset o = zone->at(ShownInstant(state_));
    // Shows the standard offset in hours, with daylight time left to the check box: 20700 seconds
    // give 5.75.
    timeZone_->setText(Q(FormatFloat("#0.0#", o.standard / 3600.0)));
    dst_->setChecked(o.daylight);
}

template <class F>
void TLocation::Guarded(F handler)
{
    try {
        handler();
    } catch (const ConversionError& e) {
        ShowMessage(e.what());
    }
}

QComboBox* TLocation::LocationBox() const
{
    // The box belongs to the main window and is found by its object name. The result is null when
    // the dialog has no parent or the parent has no such box, and callers must check it.
    return parentWidget() ? parentWidget()->findChild<QComboBox*>("LocationBox") : nullptr;
}

void TLocation::SetCurrentText(const QString& name)
{
    // Keeps the label and the main window's status panel 3 in step; without a host only the label
    // changes.
    currentName_->setText(name);
    if (WindowHost* host = HostOf(this))
        host->SetStatusText(3, name.toStdString());
}

QString TLocation::CurrentLocationText() const
{
    return currentName_->text();
}

void TLocation::FillLocationBox()
{
    QComboBox* box = LocationBox();
    if (!box) return;
    // Blocked so that emptying and refilling the box does not look like the user choosing another
    // location.
    const QSignalBlocker block(box);
    box->clear();
    for (std::size_t i = 0; i < state_.Locations.FavouriteList.size(); ++i)
        box->addItem(Q(FavouriteName(state_, static_cast<int>(i))));
    // The box follows the current location, not the selected one. A position of -1 leaves it with
    // no choice.
    box->setCurrentIndex(FavouritePosition(state_, state_.Settings.location));
}

void TLocation::RefreshLists()
{
    {
        // Unblocked, setting the row would run MasterListClick, which reloads the edit fields and
        // changes the selection during the rebuild.
        const QSignalBlocker block(masterList_);
        masterList_->clear();
        for (const auto& name : state_.Locations.MasterNames) masterList_->addItem(Q(name));
        masterList_->setCurrentRow(state_.Locations.SelectedLocation);
    }
    {
        const QSignalBlocker block(favList_);
        favList_->clear();
        for (std::size_t i = 0; i < state_.Locations.FavouriteList.size(); ++i)
            favList_->addItem(Q(FavouriteName(state_, static_cast<int>(i))));
        // Both lists follow the selected place, while the location box filled next follows the
        // current one.
        favList_->setCurrentRow(FavouritePosition(state_, state_.Locations.SelectedLocation));
    }
    FillLocationBox();
}

void TLocation::FormCreate()
{
    // The names and favourites must exist before RefreshLists copies them into the widgets.
    BuildLocationLists(state_);
    state_.Locations.SelectedLocation = state_.Settings.location;
    RefreshLists();
    {
        const QSignalBlocker block(favList_);
        favList_->setCurrentRow(FavouritePosition(state_, state_.Settings.location));
    }
    // The panel shows the location box's choice; with none (the current location is not a
    // favourite) it keeps its text.
    currentName_->setText(Q(MasterName(state_, state_.Settings.location)));
    const QComboBox* box = LocationBox();
    if (box && box->currentIndex() >= 0) SetCurrentText(box->currentText());
}

void TLocation::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Runs each time the dialog is shown, so edits left unsaved the last time are replaced by the
    // current location's record.
    Guarded([&] { FormActivate(); });
}

void TLocation::FormActivate()
{
    const int location = state_.Settings.location;
    // Selection starts again at the current location, so pressing OK straight away does not change
    // the place.
    state_.Locations.SelectedLocation = location;
    {
        const QSignalBlocker block(masterList_);
        masterList_->setCurrentRow(location);
    }
    ShowFields(location);
    nameEdit_->setText(Q(MasterName(state_, location)));
    currentName_->setText(Q(MasterName(state_, location)));
}

void TLocation::ShowFields(int master)
{
    const auto r = ReadLocationRecord(state_, master);
    // With no record to read, the fields stay as they were.
    if (!r) return;
    nameEdit_->setText(Q(MasterName(state_, master)));
    currentName_->setText(Q(MasterName(state_, state_.Settings.location)));

    // The record read here holds its angles in radians, whereas SaveBtnClick fills its record in
    // degrees.
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    const DmsText lat = SplitDegrees(r->latitude * kDegrees);
    nsButton_->setText(lat.negative ? "S" : "N");
    latDeg_->setText(Q(lat.degrees));
    latMin_->setText(Q(lat.minutes));
    latSec_->setText(Q(lat.seconds));
    // Held in [0, 360), shown east or west of Greenwich as the places are known.
    const DmsText lng = SplitLongitude(r->longitude * kDegrees);
    weButton_->setText(lng.negative ? "W" : "E");
    lngDeg_->setText(Q(lng.degrees));
    lngMin_->setText(Q(lng.minutes));
    lngSec_->setText(Q(lng.seconds));
    elevation_->setText(Q(FormatFloat("######0", r->elevation)));
    // The record's own offset and flag go in first; the zone lookup below overwrites them if the
    // place has a known zone.
    timeZone_->setText(Q(FormatFloat("#0.0#", r->timeZone)));
    dst_->setChecked(r->daylightSaving);
    // A place with an IANA zone shows the zone's offset and flag at the moment shown.
    const auto zones = ReadPlaceZones(state_);
    const auto it = zones.find(MasterName(state_, master));
    const QString zone = it == zones.end() ? QString(kFixedOffset) : Q(it->second);
    // Setting the same text again emits no signal. Between two places in one zone, ZoneBoxChange
    // must therefore be called directly, or the second would keep the offset and flag just taken
    // from its record.
    if (zoneBox_->currentText() == zone) ZoneBoxChange(zone);
    else zoneBox_->setCurrentText(zone);
}

void TLocation::MasterListClick(int row)
{
    // A list without a current row reports -1, which must not reach the lookup.
    if (row < 0 || row >= static_cast<int>(state_.Locations.MasterNames.size())) return;
    ShowFields(row);
    state_.Locations.SelectedLocation = row;
}

void TLocation::FavListClick(int row)
{
    if (row < 0 || row >= static_cast<int>(state_.Locations.FavouriteList.size())) return;
    // The favourites hold master indexes, so the row is translated before it is stored. The edit
    // fields are not touched; EditLocBtnClick loads them.
    state_.Locations.SelectedLocation = state_.Locations.FavouriteList[row];
}

void TLocation::WEButtonClick()
{
    // The caption is the only place the hemisphere is kept; SaveBtnClick reads it back to set the
    // sign.
    weButton_->setText(weButton_->text() == "W" ? "E" : "W");
}

void TLocation::NSButtonClick()
{
    nsButton_->setText(nsButton_->text() == "N" ? "S" : "N");
}

void TLocation::AddFavBtnClick()
{
    // Takes a master index; a negative result means there is nothing to redraw.
    if (AddToFavorites(state_, state_.Locations.SelectedLocation) >= 0) RefreshLists();
}

void TLocation::NewLocBtnClick()
{
    // Clears the form only. The lists and the selection stay as they are, and nothing is stored
    // until SaveBtnClick.
    for (QLineEdit* e : {nameEdit_, lngDeg_, lngMin_, lngSec_, latDeg_, latMin_, latSec_, elevation_, timeZone_})
        e->clear();
    // Back to a fixed offset, which unlocks the offset field and the daylight box for typing.
    zoneBox_->setCurrentText(kFixedOffset);
    dst_->setChecked(false);
}

void TLocation::SaveBtnClick()
{
    const std::string name = nameEdit_->text().trimmed().toStdString();
    if (name.empty()) {
        nameEdit_->setFocus();
        ShowMessage("Location must have a name!");
        return;
    }
    // Blank numbers count as 0 and are shown as such, so the user sees what is saved. Other text
    // still fails in the conversion.
    for (QLineEdit* e : {lngDeg_, lngMin_, lngSec_, latDeg_, latMin_, latSec_, elevation_, timeZone_})
        if (e->text().trimmed().isEmpty()) e->setText("0");

    // Every field is converted before anything changes, so a field that is not a number leaves
    // the lists and the file as they were.
    LocationRecord record;
    record.name = name;
    double latitude = EditNumber(latDeg_) + EditNumber(latMin_) / 60.0 + EditNumber(latSec_) / 3600.0;
    // The sign is applied to the finished sum, so minutes and seconds add to the size of the
    // angle: 123, 4 and 47 make 123.0797, and W turns it into -123.0797.
    if (nsButton_->text() == "S") latitude = -latitude;
    double longitude = EditNumber(lngDeg_) + EditNumber(lngMin_) / 60.0 + EditNumber(lngSec_) / 3600.0;
    if (weButton_->text() == "W") longitude = -longitude;
    record.latitude = static_cast<float>(latitude);
    record.longitude = static_cast<float>(longitude);
    record.elevation = static_cast<float>(EditNumber(elevation_));
    record.timeZone = static_cast<float>(EditNumber(timeZone_));
    record.daylightSaving = dst_->isChecked();
    std::string zoneId;
    const QString zoneText = zoneBox_->currentText().trimmed();
    if (!zoneText.isEmpty() && zoneText != kFixedOffset) {
        const auto zone = ZoneClock::Find(zoneText.toStdString());
        // A typed name that matches no zone stops the save here, before SaveLocation can change
        // anything.
        if (!zone) {
            zoneBox_->setFocus();
            ShowMessage("\"" + zoneText.toStdString() + "\" is not a time zone of the tz database!");
            return;
        }
        // The record keeps the zone's standard offset and whether it keeps daylight saving: the
        // fixed zone used when the zones file is missing.
        const std::int64_t instant = ShownInstant(state_);
        zoneId = zone->id();
        // Replaces the values taken from the fields above: a standard offset of 19800 seconds is
        // stored as 5.5 hours.
        record.timeZone = static_cast<float>(zone->at(instant).standard) / 3600.0f;
        record.daylightSaving = KeepsDaylightSaving(*zone, instant);
    }

    // A place off the globe or a zone no clock keeps would be drawn as if it were real: such a
    // save changes nothing. Longitudes are typed east or west, as they are shown.
    const struct {
        // The tests below are written as "not within range" so that a NaN, for which comparisons
        // are false, counts as bad too. The limits themselves are allowed.
        bool bad;
        QLineEdit* field;
        const char* text;
    } checks[] = {
        {!(std::abs(latitude) <= 90.0), latDeg_, "Geographic latitude must lie between 90 S and 90 N!"},
        {!(std::abs(longitude) <= 180.0), lngDeg_, "Geographic longitude must lie between 180 W and 180 E!"},
        {!(record.timeZone >= -12.0f && record.timeZone <= 14.0f), timeZone_,
         "Time zone must lie between -12 and +14 hours east of Greenwich!"},
    };
    // The first failure ends the save with the cursor in its field, so one message appears at a
    // time.
    for (const auto& check : checks) {
        if (check.bad) {
            check.field->setFocus();
            ShowMessage(check.text);
            return;
        }
    }

    const int i = SaveLocation(state_, record, zoneId);
    if (i < 0) return;
    RefreshLists();
    // Saving the current place may have changed its name, so the label and the status panel are
    // set again.
    if (i == state_.Settings.location) SetCurrentText(Q(MasterName(state_, i)));
}

void TLocation::DeleteBtnClick()
{
    const int s = state_.Locations.SelectedLocation;
    if (s < 0 || s >= static_cast<int>(state_.Locations.MasterNames.size())) return;
    if (!AskOkCancel("\"" + MasterName(state_, s) + "\" will be deleted.\nProceed with delete operation?")) return;
    // Has to be worked out before the delete, which changes the list that both indexes refer to.
    const bool wasCurrent = s == state_.Settings.location;
    if (!DeleteLocation(state_, s)) return;
    RefreshLists();
    if (wasCurrent) SetCurrentText(Q(MasterName(state_, state_.Settings.location)));
    // RefreshLists moves the row with signals blocked, so the fields of the newly selected place
    // are loaded by a direct call.
    MasterListClick(state_.Locations.SelectedLocation);
}

void TLocation::EditLocBtnClick()
{
    const int row = favList_->currentRow();
    if (row < 0 || row >= static_cast<int>(state_.Locations.FavouriteList.size())) return;
    const int master = state_.Locations.FavouriteList[row];
    {
        // The selection and the fields are set explicitly below; the signal would load the record
        // a second time.
        const QSignalBlocker block(masterList_);
        masterList_->setCurrentRow(master);
    }
    state_.Locations.SelectedLocation = master;
    // Page 0 is the master list, where the edit fields are.
    pages_->setCurrentIndex(0);
    ShowFields(master);
}

void TLocation::RemoveFavBtnClick()
{
    const int row = favList_->currentRow();
    // The argument is a position among the favourites, not a master index as in AddFavBtnClick. It
    // is -1 when no row is current, and a false result ends the handler with nothing redrawn.
    if (!RemoveFromFavorites(state_, row)) return;
    RefreshLists();
    SetCurrentText(Q(MasterName(state_, state_.Settings.location)));
}

void TLocation::UseAsCurrentBtnClick()
{
    // Takes a master index but returns a position among the favourites, which is why the name
    // below comes from FavouriteName.
    const int p = UseAsCurrent(state_, state_.Locations.SelectedLocation);
    if (p < 0) return;
    RefreshLists();
    SetCurrentText(Q(FavouriteName(state_, p)));
}

void TLocation::OKBtnClick()
{
    // The current location chosen again changes nothing: a place just taken off the favourites
    // is not put back.
    if (state_.Locations.SelectedLocation != state_.Settings.location) UseAsCurrentBtnClick();
    // Writes the favourites as they now stand. Text in the edit fields is not read here; only
    // SaveBtnClick stores it.
    RewriteLocationFile(state_, state_.Locations.FavouriteList, false, false, false, 0);
    FillLocationBox();
    {
        const QSignalBlocker block(favList_);
        favList_->setCurrentRow(FavouritePosition(state_, state_.Settings.location));
    }
    // The label already holds this text; the call passes it on to the status panel.
    SetCurrentText(currentName_->text());
    WriteSettingsFile(state_, DefaultSettingsPath(state_));
    // Comes last, so a conversion error in an earlier step leaves the dialog open behind its
    // message.
    accept();
}

} // namespace kestrune
