#pragma once
// The "Observer location" dialog: the master list of locations with their fields, the favourites,
// and the choice of the current observer. The handlers are plain methods over AppState and the
// list commands of settings/locations, so tests drive them without exec().

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace kestrune {

struct AppState;

class TLocation : public QDialog {
    Q_OBJECT
public:
    explicit TLocation(AppState& state, QWidget* parent = nullptr);

    // Builds the lists from the locations file; run once at start-up, after the settings file
    // was read. Fills the main window's location box and its "Location:" panel too.
    void FormCreate();
    // On every showing: the fields of the current location.
    void FormActivate();

    void MasterListClick(int row);
    void FavListClick(int row);
    void WEButtonClick();
    void NSButtonClick();
    void AddFavBtnClick();
    void NewLocBtnClick();
    void SaveBtnClick();    // a numeric field that is not a number throws ConversionError
    void DeleteBtnClick();
    void EditLocBtnClick();
    void RemoveFavBtnClick();
    void UseAsCurrentBtnClick();
    void OKBtnClick();
    // A zone chosen in the time zone box (its IANA name, or "Fixed offset"): the zone and
    // daylight fields show the zone's standard offset and daylight saving at the moment shown,
    // and only "Fixed offset" leaves them to be typed.
    void ZoneBoxChange(const QString& text);

    // The fields of master entry `master`, read from the file.
    void ShowFields(int master);

    QString CurrentLocationText() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Runs a handler, showing a conversion error in a box as the framework would.
    template <class F>
    void Guarded(F handler);
    // Rebuilds both list boxes and the main window's location box from the lists in memory.
    void RefreshLists();
    void FillLocationBox();
    void SetCurrentText(const QString& name);
    QComboBox* LocationBox() const;

    AppState& state_;
    QTabWidget* pages_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QListWidget* masterList_ = nullptr;
    QLineEdit* lngDeg_ = nullptr;
    QLineEdit* lngMin_ = nullptr;
    QLineEdit* lngSec_ = nullptr;
    QPushButton* weButton_ = nullptr;
    QLineEdit* latDeg_ = nullptr;
    QLineEdit* latMin_ = nullptr;
    QLineEdit* latSec_ = nullptr;
    QPushButton* nsButton_ = nullptr;
    QLineEdit* elevation_ = nullptr;
    QLineEdit* timeZone_ = nullptr;
    QCheckBox* dst_ = nullptr;
    QComboBox* zoneBox_ = nullptr;
    QListWidget* favList_ = nullptr;
    QLabel* currentName_ = nullptr;
};

} // namespace kestrune
