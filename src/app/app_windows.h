#pragma once
// Every window of the program, created once at start and alive until the end.

#include <memory>

#include "state/app_state.h"

namespace kestrune {

class TMainF;
class TAboutF;
class TColorSet;
class TImgForm;
class TLocation;
class TMapF;
class TNonStellarSet;
class TObjectInfo;
class TPPathForm;
class TStarSettings;
class TTelescopeConnect;
class TTimeDate;

struct AppWindows {
    TMainF* MainF = nullptr;
    TAboutF* AboutF = nullptr;
    TColorSet* ColorSet = nullptr;
    TImgForm* ImgForm = nullptr;
    TLocation* Location = nullptr;
    TMapF* MapF = nullptr;
    TNonStellarSet* NonStellarSet = nullptr;
    TObjectInfo* ObjectInfo = nullptr;
    TPPathForm* PPathForm = nullptr;
    TStarSettings* StarSettings = nullptr;
    TTimeDate* TimeDate = nullptr;
    TTelescopeConnect* TelescopeConnect = nullptr;
};

// Creates the windows in their fixed order; the main window owns the others.
AppWindows CreateAppWindows(AppState& state);

// The program's windows once created.
AppWindows& Windows();

} // namespace kestrune
