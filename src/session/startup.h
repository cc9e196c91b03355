#pragma once
// The start-up and shut-down sequences. The data steps run here, in core, so that the headless
// render tool loads exactly as the program does; the window steps go through StartupWindow.

#include <optional>
#include <string>

#include "state/app_state.h"
#include "settings/settings_file.h"

namespace kestrune {

// The window's share of start-up; the headless implementation does nothing.
class StartupWindow {
public:
    virtual ~StartupWindow() = default;
    virtual std::optional<SkyImageSize> CurrentImageSize() { return std::nullopt; }  // step 4
    // The settings file of step 4 and the clock of step 13; the render tool gives its own file
    // and moment. SettingsRead runs right after step 4 (the render tool picks its location there).
    virtual std::string SettingsPath(const AppState& s) { return DefaultSettingsPath(s); }
    virtual void SettingsRead(AppState&) {}
    // The observer's clock by default: the computer's clock as local time at the place read.
    virtual TIME ReadClock(const AppState& s);
    virtual void CreateSkyBitmap(AppState&) {}            // step 7
    virtual void SetControlsFromSettings(AppState&) {}    // step 9
    virtual void ShowTimeReadout(const std::string&) {}   // step 13, status panel 4
    virtual void DrawLegend(AppState&) {}                 // step 19
    virtual void LayoutSkyView(AppState&) {}              // step 20
    virtual void EnableRedrawTimer(AppState&) {}          // step 21
    virtual void ResetCurrentObjectNumbers(AppState&) {}  // step 22
};

// Start-up without a screen: the sky image is a bitmap of a given size.
class HeadlessSkyWindow : public StartupWindow {
public:
    HeadlessSkyWindow(int width, int height) : width_(width), height_(height) {}
    std::optional<SkyImageSize> CurrentImageSize() override { return SkyImageSize{width_, height_}; }
    void CreateSkyBitmap(AppState& s) override;
    void LayoutSkyView(AppState& s) override;

private:
    int width_;
    int height_;
};

// The folder of an executable path, up to and including its last separator.
std::string ProgPathOf(const std::string& executablePath);

// Runs the start-up steps in order. Returns false when the star zone count file is missing: one
// message is shown and nothing else is opened.
bool RunStartup(AppState& s, const std::string& executablePath, StartupWindow& window);

// Shut-down step 3: writes the settings file unless it was already written on close.
// Returns whether it wrote.
bool SaveSettingsOnClose(AppState& s);

// Start-up step 3: the star zone counts of Catalogs/SAO/SAO_str.DAT.
bool ReadStarZoneCountsStep(AppState& s);
// Step 6: the twelve star symbol strips (7 spectral columns each), black until loaded.
void SizeStarSymbolStrips(AppState& s);
// Step 8: the 84 star symbols from Symbols/Stars/ into their strips.
void LoadStarSymbols(AppState& s);
// Step 16: every deep-sky catalogue whose UseCat is set, in catalogue order, each then marked as
// held at its catalogue epoch.
void LoadDeepSkyStep(AppState& s);

// Loads one of the symbol sheets; a missing file gives the usual message and an empty bitmap.
void LoadSymbolSheets(AppState& s);

} // namespace kestrune
