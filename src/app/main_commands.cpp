// The main window's menu and tool-bar commands. Each changes one setting and asks for one guarded
// full redraw; the file commands read and write the settings file.
#include "app/main_window.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>

#include "state/sky_model.h"

#include "dialogs/about_dialog.h"
#include "dialogs/non_stellar_set_dialog.h"
#include "dialogs/color_set_dialog.h"
#include "dialogs/location_dialog.h"
#include "dialogs/ppath_form.h"
#include "dialogs/star_settings_dialog.h"
#include "dialogs/time_date_dialog.h"
#include "skyview/deepsky_layer.h"
#include "skyview/stars_layer.h"
#include "platform/convert.h"
#include "platform/messages.h"
#include "settings/locations.h"
#include "settings/settings_file.h"
#include "skyview/animation.h"
#include "starmap/forms/map_form.h"
#include "skyview/render.h"
#include "state/catalogue_loading.h"
#include "app/night_palette.h"
#include "skyview/night_vision.h"

namespace kestrune {

namespace {

// The index is the number stored in Settings.Projection and the text is the action's name, so
// changing the order would change what a stored number selects: 2 checks "Plane".
const char* const kProjectionItems[4] = {"Stereographic", "Lambert", "Plane", "Mercator"};
// Joined to "Center" or "Cursor" to give an action's name, while the index is the number stored
// for the frame: 1 makes "CenterHorizon" and stores 1.
const char* const kFrameKeys[4] = {"Equatorial", "Horizon", "Galactic", "Ecliptic"};


} // namespace

void TMainF::ConnectCommands()
{
    // An action that is not found is skipped, so a misspelt name leaves its command unconnected
    // without any message. Handlers connected here run inside GuardedHandler; the projection,
    // frame, button and location box connections further down call theirs directly.
    auto on = [this](const char* name, auto handler) {
        if (QAction* a = Action(name))
            connect(a, &QAction::triggered, this, [this, handler] { GuardedHandler([&] { (this->*handler)(); }); });
    };
    on("SaveDefault", &TMainF::SaveDefaultClick);
    on("SaveAs", &TMainF::SaveAsClick);
    on("LoadSettings", &TMainF::LoadSettingsClick);
    on("LocationSet", &TMainF::LocationSetClick);
    on("DeepSkySet", &TMainF::DeepSkySetClick);
    on("StarsSet", &TMainF::StarsSetClick);
    on("PlanetPathsSet", &TMainF::PlanetPathsSetClick);
    on("DateTimeSet", &TMainF::DateTimeSetClick);
    on("ColoursSet", &TMainF::ColoursSetClick);
    on("About", &TMainF::AboutClick);
    on("CreateMap", &TMainF::CreateMapClick);
    on("FindObject", &TMainF::FindObjectClick);
    on("Tonight", &TMainF::TonightClick);
    on("SearchFocus", &TMainF::FocusSearchClick);
    on("ViewStars", &TMainF::ViewStarsClick);
    on("ViewDeepSky", &TMainF::ViewDeepSkyClick);
    on("ViewPlanets", &TMainF::ViewPlanetsClick);
    on("ViewPlanetPaths", &TMainF::ViewPlanetPathsClick);
    on("ViewGrid", &TMainF::ViewGridClick);
    on("ViewHorizonMask", &TMainF::ViewHorizonMaskClick);
    on("ViewHorizonPlane", &TMainF::ViewHorizonPlaneClick);
    on("ViewEclipticPlane", &TMainF::ViewEclipticPlaneClick);
    on("ViewGalacticPlane", &TMainF::ViewGalacticPlaneClick);
    on("ViewConstBound", &TMainF::ViewConstBoundClick);
    on("ViewConstFig", &TMainF::ViewConstFigClick);
    on("ViewConstLab", &TMainF::ViewConstLabClick);
    on("ViewPlanetLabels", &TMainF::ViewPlanetLabelsClick);
    on("ViewStarLabels", &TMainF::ViewStarLabelsClick);
    on("ViewMessierLabels", &TMainF::ViewMessierLabelsClick);
    // Not a toggle like the other label items: it opens the same dialog as DeepSkySet.
    on("ViewDeepSkyLabels", &TMainF::DeepSkySetClick);
    on("ViewToolBar", &TMainF::ToolBarClick);
    on("ViewLegend", &TMainF::LegendClick);
    on("PrecisePositions", &TMainF::PrecisePositionsClick);
    on("ViewNightVision", &TMainF::ViewNightVisionClick);
    on("TelescopeConnect", &TMainF::TelescopeConnectClick);
    on("TelescopeDisconnect", &TMainF::TelescopeDisconnectClick);
    on("TelescopeSlew", &TMainF::TelescopeSlewClick);
    on("TelescopeSync", &TMainF::TelescopeSyncClick);
    on("TelescopeAbort", &TMainF::TelescopeAbortClick);
    on("TelescopePark", &TMainF::TelescopeParkClick);
    on("TelescopeUnpark", &TMainF::TelescopeUnparkClick);
    // Each lambda copies i, so it keeps its own number after the loop has ended.
    for (int i = 0; i < 4; ++i) {
        if (QAction* a = Action(kProjectionItems[i]))
            connect(a, &QAction::triggered, this, [this, i] { ProjectionClick(i); });
        if (QAction* a = Action((QByteArray("Center") + kFrameKeys[i]).constData()))
            connect(a, &QAction::triggered, this, [this, i] { CenterCoordClick(i); });
        if (QAction* a = Action((QByteArray("Cursor") + kFrameKeys[i]).constData()))
            connect(a, &QAction::triggered, this, [this, i] { CursorCoordClick(i); });
    }
    if (auto* b = findChild<QPushButton*>("LegendBut"))
        connect(b, &QPushButton::clicked, this, [this] { LegendButClick(); });
    if (auto* b = findChild<QPushButton*>("FindBut"))
        connect(b, &QPushButton::clicked, this, [this] { FindObjectClick(); });
    // Qt sends activated only when the user picks an item, so setting the index from code does not
    // come back as a change of place.
    if (auto* box = findChild<QComboBox*>("LocationBox"))
        connect(box, &QComboBox::activated, this, [this](int index) { LocationBoxChange(index); });
}

// Returns an empty string when the user cancels, and both callers then leave files and settings
// alone. A chooser set through SetFileChooser replaces the dialog completely, including the making
// of the folder.
QString TMainF::ChooseSettingsFile(bool save)
{
    if (fileChooser_)
        return fileChooser_(save);
    // Definition files have a folder of their own in the data root, so the dialogs never show
    // the catalogue folders (or a build's) beside them.
    const QString folder = QString::fromStdString(state_.Settings.ProgPath) + "Settings";
    // Makes missing parent folders as well, and does no harm when the folder is already there.
    QDir().mkpath(folder);
    QFileDialog dialog(this, save ? "Save settings as" : "Load Settings", folder,
                       save ? "Definitions file (*.def)" : "Definition Files (*.def)");
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A name typed without an extension gets this one: "winter" becomes "winter.def", which the
    // dialog's filter will list later.
    dialog.setDefaultSuffix("def");
    dialog.setSidebarUrls({QUrl::fromLocalFile(folder)});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void TMainF::SetFileChooser(std::function<QString(bool save)> chooser)
{
    fileChooser_ = std::move(chooser);
}

void TMainF::SaveDefaultClick()
{
    WriteSettingsFile(state_, DefaultSettingsPath(state_));
}

void TMainF::SaveAsClick()
{
    const QString path = ChooseSettingsFile(true);
    if (!path.isEmpty())
        WriteSettingsFile(state_, path.toStdString());
}

void TMainF::LoadSettingsClick()
{
    const QString path = ChooseSettingsFile(false);
    if (path.isEmpty())
        return;
    // The whole window follows the file read, also when a bad value stopped the read part-way:
    // every check mark, the tool bar, the legend, the location box, the stars for the limit read,
    // and one full redraw.
    try {
        ReadSettingsFile(state_, path.toStdString(), SkyImageSize{image_->width(), image_->height()});
    } catch (const ConversionError&) {
        // The controls catch up with the values already read, and only then does the error travel
        // on to the guard that ConnectCommands put around this handler.
        FollowLoadedSettings();
        throw;
    }
    FollowLoadedSettings();
}

// Brings controls and views into line with state_.Settings. The order counts: the time-skip choice
// must be back in its box before FollowNewPlace reads it, and the layout comes last because the
// panels decide how much room the sky has.
void TMainF::FollowLoadedSettings()
{
    auto* skip = findChild<QComboBox*>("TimeSkip");
    // Kept across SetControlsFromSettings and put back with signals blocked, so that restoring the
    // choice does not act as a new one. It is -1 when there is no box or nothing is chosen.
    const int skipIndex = skip ? skip->currentIndex() : -1;
    SetControlsFromSettings(state_);
    if (skip) {
        const QSignalBlocker block(skip);
        skip->setCurrentIndex(skipIndex);
    }
    if (auto* box = findChild<QComboBox*>("LocationBox")) {
        const QSignalBlocker block(box);
        // The box holds favourites, not place numbers, so the number must be turned into a
        // position: with favourites {4, 9}, place 9 is position 1. The status text is looked up
        // from the place number itself and does not depend on the box.
        const int position = FavouritePosition(state_, state_.Settings.location);
        box->setCurrentIndex(position);
        SetStatusText(3, QString::fromStdString(MasterName(state_, state_.Settings.location)));
    }
    FollowCatalogueSettings(state_);
    FollowNewPlace();
    DrawLegend(state_);
    // The tool bar and the legend may have come or gone: size the sky image anew, which redraws.
    if (centralWidget() && centralWidget()->layout())
        centralWidget()->layout()->activate();
    // Follows activate(), which applies pending geometry at once instead of on a later event, so
    // the panels already have their new places.
    LayoutSkyView();
}

// Takes an index into kProjectionItems, 0 to 3. Setting the mark keeps the item checked when it is
// clicked again; setChecked does not send triggered, so this handler is not entered a second time.
void TMainF::ProjectionClick(int kind)
{
    if (QAction* a = Action(kProjectionItems[kind]))
        a->setChecked(true);
    state_.Settings.Projection = kind;
    GuardedRedrawSky(state_, false);
}

void TMainF::CenterCoordClick(int frame)
{
    if (QAction* a = Action((QByteArray("Center") + kFrameKeys[frame]).constData()))
        a->setChecked(true);
    // Only the choice is stored; unlike a new projection it asks for no redraw.
    state_.Settings.CenterCoordType = frame;
}

void TMainF::CursorCoordClick(int frame)
{
    if (QAction* a = Action((QByteArray("Cursor") + kFrameKeys[frame]).constData()))
        a->setChecked(true);
    state_.Settings.MouseCoordType = frame;
}

// Flips the stored flag without looking at the menu item, so mark and flag stay in step only if
// they agreed before the click. The reference must be to a field of state_, since the redraw is
// handed nothing else.
void TMainF::ToggleSetting(bool& setting)
{
    setting = !setting;
    GuardedRedrawSky(state_, false);
}

void TMainF::PrecisePositionsClick()
{
    // Stored before the catalogues are placed, because PlaceCataloguesAnew receives the choice
    // only through the state; the redraw then finds the new places.
    state_.Settings.PrecisePositions = Action("PrecisePositions")->isChecked();
    // The stars, deep-sky objects and figures move into the frame of the bodies.
    PlaceCataloguesAnew(state_);
    GuardedRedrawSky(state_, false);
    if (OnClockTick)
        OnClockTick();  // an open object page shows the place anew
}

void TMainF::ViewStarsClick() { ToggleSetting(state_.Settings.ShowStars); }
void TMainF::ViewDeepSkyClick() { ToggleSetting(state_.Settings.ShowDeepSky); }
void TMainF::ViewPlanetsClick() { ToggleSetting(state_.Settings.ShowPlanets); }
void TMainF::ViewPlanetPathsClick() { ToggleSetting(state_.Settings.ShowPlanetPaths); }
void TMainF::ViewGridClick() { ToggleSetting(state_.Settings.ShowGrid); }
void TMainF::ViewHorizonMaskClick() { ToggleSetting(state_.Settings.HorizonMask); }
void TMainF::ViewConstBoundClick() { ToggleSetting(state_.Settings.DrawConstBound); }
void TMainF::ViewConstFigClick() { ToggleSetting(state_.Settings.DrawConstFig); }
void TMainF::ViewConstLabClick() { ToggleSetting(state_.Settings.DrawConstLab); }
void TMainF::ViewPlanetLabelsClick() { ToggleSetting(state_.Settings.LabelPlanets); }
void TMainF::ViewStarLabelsClick() { ToggleSetting(state_.Settings.LabelStars); }
void TMainF::ViewMessierLabelsClick() { ToggleSetting(state_.Settings.LabelMessier); }

// The three plane switches follow their item's check mark.
void TMainF::ViewHorizonPlaneClick()
{
    // Running this twice with the same mark gives the same value, whereas ToggleSetting would flip
    // it back.
    state_.Settings.HorizonPlane = Action("ViewHorizonPlane")->isChecked();
    GuardedRedrawSky(state_, false);
}

void TMainF::ViewEclipticPlaneClick()
{
    state_.Settings.EclipticPlane = Action("ViewEclipticPlane")->isChecked();
    GuardedRedrawSky(state_, false);
}

void TMainF::ViewGalacticPlaneClick()
{
    state_.Settings.GalacticPlane = Action("ViewGalacticPlane")->isChecked();
    GuardedRedrawSky(state_, false);
}

// The height is read after LayoutSkyView, which may have resized the bitmap, and the centre is
// derived from it: a height of 600 puts cy at 300. Width and cx are not touched here.
void TMainF::RelayoutAfterPanelChange()
{
    LayoutSkyView();
    state_.View.H = state_.SkyBitmap.Height();
    state_.View.cy = state_.View.H / 2;
    GuardedRedrawSky(state_, false);
}

// ShowTools is not changed: the next saved file keeps the value read at start-up.
void TMainF::ToolBarClick()
{
    toolBar_->setVisible(Action("ViewToolBar")->isChecked());
    RelayoutAfterPanelChange();
}

void TMainF::ViewNightVisionClick()
{
    state_.Settings.NightVision = Action("ViewNightVision")->isChecked();
    // The colours must change before the legend and the sky are drawn, or both would be drawn in
    // the old ones.
    FollowNightVision();
    DrawLegend(state_);
    GuardedRedrawSky(state_, false);
}

// Passes the setting to the sky colours, the palette, the bars and, through the hook, the other
// windows. It does not draw the sky or the legend; that is left to the caller.
void TMainF::FollowNightVision()
{
    const bool on = state_.Settings.NightVision;
    SetNightVision(state_, on);
    ApplyNightPalette(on);
    ApplyBarColours(on);
    if (OnNightVision)
        OnNightVision();
}

void TMainF::LegendClick()
{
    legend_->setVisible(Action("ViewLegend")->isChecked());
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // main window is not on screen, and the setting would then be stored as off.
    state_.Settings.ShowLegend = !legend_->isHidden();
    if (auto* b = findChild<QPushButton*>("LegendBut"))
        b->setText(state_.Settings.ShowLegend ? "Hide Legend" : "Show Legend");
    RelayoutAfterPanelChange();
}

void TMainF::LegendButClick()
{
    // toggle() sends toggled but not triggered, so the connection made in ConnectCommands does not
    // run and LegendClick has to be called here, after the mark has changed.
    Action("ViewLegend")->toggle();
    LegendClick();
    // Takes the keyboard focus off the button, so that further keys go to the sky image.
    image_->setFocus();
}

void TMainF::TonightClick()
{
    if (OnTonight)
        OnTonight();
}

void TMainF::FindObjectClick()
{
    if (OnFindObject)
        OnFindObject();
    image_->setFocus();
}

void TMainF::LocationSetClick()
{
    auto* dialog = findChild<TLocation*>("Location");
    if (!dialog)
        return;
    // The values are compared before and after because the dialog's result is not used. The zone's
    // id is needed too: two zones can share an offset of 1 and still change their clocks on
    // different dates. No zone counts as an empty id.
    const int location = state_.Settings.location;
    const float zone = state_.Settings.TimeZone;
    const std::string zoneId = state_.PlaceZone ? state_.PlaceZone->id() : std::string();
    dialog->exec();
    const std::string newZoneId = state_.PlaceZone ? state_.PlaceZone->id() : std::string();
    if (state_.Settings.location != location || state_.Settings.TimeZone != zone || newZoneId != zoneId) {
        FollowNewPlace();
        GuardedRedrawSky(state_, false);
    }
}

void TMainF::FollowNewPlace()
{
    // The new place shows the same moment (ApplyLocation kept its Universal Time) in its own
    // local time, whether the clock runs or not. While the time-skip box names a moment ("Local
    // time (now)", "1 hour from now", ...) it is that moment, read from the clock anew.
    auto* skip = findChild<QComboBox*>("TimeSkip");
    const int item = skip ? skip->currentIndex() : -1;
    // With -1, as ClockRanAway leaves it, the test fails and the moment already shown is kept. An
    // item past the end of kTimeSkipItems is treated the same way.
    if (item >= 0 && item < int(kTimeSkipItems.size())) {
        state_.DaylightOverridden = false;
        ShowUniversalMoment(state_, AddDays(ReadUniversalClock(), kTimeSkipItems[std::size_t(item)].days));
    }
    // Renews the Julian day and sidereal time as well as the text, so it must precede the
    // read-outs and the sky redraw, which the callers ask for afterwards.
    SetStatusText(4, QString::fromStdString(RefreshCurrentTime(state_)));
    ShowReadouts(state_.View.cx, state_.View.cy, false, true);
}

void TMainF::StarsSetClick()
{
    if (auto* dialog = findChild<TStarSettings*>("StarSettings"))
        dialog->exec();
}

void TMainF::DeepSkySetClick()
{
    if (auto* dialog = findChild<TNonStellarSet*>("NonStellarSet"))
        dialog->exec();
    // Redraws however the dialog was closed, since its result is not looked at.
    GuardedRedrawSky(state_, false);
}

void TMainF::PlanetPathsSetClick()
{
    if (auto* dialog = findChild<TPPathForm*>("PPathForm")) {
        // show() returns at once, unlike the exec() of the other dialogs. If the window is already
        // open, the next two calls bring it to the front.
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    }
}

void TMainF::DateTimeSetClick()
{
    if (auto* dialog = findChild<TTimeDate*>("TimeDate"))
        dialog->exec();
}

void TMainF::ColoursSetClick()
{
    if (auto* dialog = findChild<TColorSet*>("ColorSet"))
        dialog->exec();
}

// Clears the time-skip choice without signalling a change. From then on FollowNewPlace keeps the
// shown moment instead of reading the clock.
void TMainF::ClockRanAway()
{
    if (auto* skip = findChild<QComboBox*>("TimeSkip")) {
        const QSignalBlocker block(skip);
        skip->setCurrentIndex(-1);
    }
}

// The cast is unchecked, so the name "AboutF" must belong to a TAboutF and to no other dialog. A
// null result stays null through the cast and nothing is shown.
void TMainF::AboutClick()
{
    // Found by name: the About box's class has no meta-object of its own.
    if (auto* about = static_cast<TAboutF*>(findChild<QDialog*>("AboutF")))
        about->ShowCentred(this);
}

void TMainF::CreateMapClick()
{
    if (auto* map = findChild<TMapF*>("MapF"))
        map->ShowMap();
}

// The index is a position among the favourites and the entry there is the place number: with
// favourites {7, 2}, index 1 selects place 2. An index outside the list, such as -1 for no choice,
// changes nothing.
void TMainF::LocationBoxChange(int index)
{
    const auto& favourites = state_.Locations.FavouriteList;
    if (index < 0 || index >= static_cast<int>(favourites.size()))
        return;
    state_.Settings.location = favourites[index];
    // Comes before FollowNewPlace, which works out the local time and sidereal time from the place
    // then in the state.
    ApplyLocation(state_, state_.Settings.location);
    if (auto* box = findChild<QComboBox*>("LocationBox"))
        SetStatusText(3, box->itemText(index));
    FollowNewPlace();
    GuardedRedrawSky(state_, false);
    image_->setFocus();
}

} // namespace kestrune
