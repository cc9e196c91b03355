#include "app/app_windows.h"

#include "app/main_window.h"
#include "dialogs/about_dialog.h"
#include "dialogs/non_stellar_set_dialog.h"
#include "dialogs/color_set_dialog.h"
#include "dialogs/location_dialog.h"
#include "dialogs/ppath_form.h"
#include "dialogs/star_settings_dialog.h"
#include "dialogs/telescope_dialog.h"
#include "dialogs/time_date_dialog.h"
#include "objectinfo/forms/image_panel.h"
#include "objectinfo/forms/object_info_form.h"
#include "planner/forms/tonight_window.h"
#include "starmap/forms/map_form.h"

namespace kestrune {

AppWindows& Windows()
{
    static AppWindows windows;
    return windows;
}

AppWindows CreateAppWindows(AppState& state)
{
    AppWindows w;
    w.MainF = new TMainF(state);
    w.AboutF = new TAboutF(w.MainF);
    w.ColorSet = new TColorSet(state, w.MainF);
    w.ImgForm = new TImgForm(w.MainF);
    w.Location = new TLocation(state, w.MainF);
    w.MapF = new TMapF(state, w.MainF);
    w.NonStellarSet = new TNonStellarSet(state, w.MainF);
    w.ObjectInfo = new TObjectInfo(state, w.MainF);
    w.PPathForm = new TPPathForm(state, w.MainF);
    w.StarSettings = new TStarSettings(state, w.MainF);
    w.TimeDate = new TTimeDate(state, w.MainF);
    w.TelescopeConnect = new TTelescopeConnect(w.MainF);
    TMainF* main = w.MainF;
    TObjectInfo* info = w.ObjectInfo;
    info->Status = [main](int panel, const std::string& text) {
        main->SetStatusText(panel, QString::fromStdString(text));
    };
    main->OnPick = [main, info](int x, int y) {
        info->PickObject(x, y, main->Image()->mapToGlobal(QPoint(x, y)));
    };
    main->OnClockTick = [info] { info->ClockTick(); };
    // The object window's telescope buttons: the shown object is the current one.
    info->OnSlew = [main] { main->Telescope().SlewToObject(); };
    info->OnSync = [main] { main->Telescope().SyncToObject(); };
    main->OnTelescopeReady = [info](bool ready) { info->SetTelescopeReady(ready); };
    main->FollowTelescope();
    TMapF* map = w.MapF;
    main->OnNightVision = [info, map] {
        info->NightVisionChanged();
        map->NightVisionChanged();
    };
    // Beside the view's centre, where "Center view on found object" puts what it finds.
    main->OnFindObject = [&state, main, info] {
        state.CurrentObject.category = FindRequest;
        info->OpenModal(main->Image()->mapToGlobal(main->Image()->rect().center()));
    };
    // "Tonight" for the list in use, from the list page or the Tools menu.
    info->OnTonight = [&state](QWidget* parent) {
        TTonightWindow tonight(state, state.Lists.Selection, parent);
        tonight.exec();
    };
    main->OnTonight = [&state, main] {
        TTonightWindow tonight(state, state.Lists.Selection, main);
        tonight.exec();
    };
    // A match from the search box: the view turns onto it, its page opens beside it and it is
    // marked on the sky.
    main->OnSearchChoice = [&state, main, info](const SearchMatch& m) {
        MakeMatchCurrent(state, m);
        info->CenterViewOnObject();
        info->OpenModal(main->Image()->mapToGlobal(main->Image()->rect().center()));
    };
    return w;
}

} // namespace kestrune
