#pragma once
// The settings file: 52 lines "key=value" in a fixed order, then the keys added since (found by
// name), used for the default "Kestrune.ini" and for the user's ".def" definitions files. The reader goes by line order and key length
// only; list elements are found by character position.

#include <optional>
#include <string>

namespace kestrune {

struct AppState;

// Size of the sky image control, recorded into the view geometry part-way through a read.
struct SkyImageSize {
    int width = 0;
    int height = 0;
};

// ProgPath + "Kestrune.ini".
std::string DefaultSettingsPath(const AppState& state);

// Fills the settings and colours from `path` and makes the stored location the observer.
// A missing file shows "Could not open file " + path and changes nothing. A value that does not
// convert throws ConversionError with the fields before it already changed; missing lines read
// as empty. When `image` is given, the view geometry is set from it after the CenterCoordType line.
void ReadSettingsFile(AppState& state, const std::string& path,
                      std::optional<SkyImageSize> image = std::nullopt);

// Creates or replaces `path` (atomically) with the 52 lines. Shows "Could not write file " + path
// and returns false when it cannot be written.
bool WriteSettingsFile(const AppState& state, const std::string& path);

// The file's text as WriteSettingsFile writes it.
std::string SettingsFileText(const AppState& state);

} // namespace kestrune
