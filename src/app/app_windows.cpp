#include "app/app_windows.h"

#include "app/main_window.h"
#include "dialogs/about_dialog.h"
#include "dialogs/location_dialog.h"
#include "dialogs/placeholder_dialogs.h"
#include "objectinfo/forms/image_panel.h"
#include "objectinfo/forms/object_info_form.h"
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
    w.ColorSet = new TColorSet(w.MainF);
    w.ImgForm = new TImgForm(w.MainF);
    w.Location = new TLocation(state, w.MainF);
    w.MapF = new TMapF(state, w.MainF);
    w.NonStellarSet = new TNonStellarSet(w.MainF);
    w.ObjectInfo = new TObjectInfo(state, w.MainF);
    w.PPathForm = new TPPathForm(w.MainF);
    w.StarSettings = new TStarSettings(w.MainF);
    w.TimeDate = new TTimeDate(w.MainF);
    return w;
}

} // namespace kestrune
