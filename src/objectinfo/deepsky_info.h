#pragma once
// The "Deep Sky Objects" page without its widgets: each Show...Record reads the current object's
// full record, updates CurrentObject and produces the page's label texts and the description
// box's lines. The page widget applies the result; tests check it without a window.

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct AppState;

// One line of the description box.
struct DescLine {
    enum Kind {
        Heading,  // bold blue
        Coded,    // label ("Code:", "Translation:") bold green, the rest in the default style
        Field,    // label blue, value black
        Plain,    // the default style
        Blank,
    };
    Kind kind = Plain;
    std::string label;  // Coded and Field lines: the label with its colon, without the blank
    std::string text;   // the rest of the line
};

class DescText {
public:
    void AddHeading(const std::string& text) { lines_.push_back({DescLine::Heading, {}, text}); }
    void AddCoded(const std::string& label, const std::string& text)
    {
        lines_.push_back({DescLine::Coded, label, text});
    }
    void AddField(const std::string& label, const std::string& value)
    {
        lines_.push_back({DescLine::Field, label, value});
    }
    void AddPlain(const std::string& text) { lines_.push_back({DescLine::Plain, {}, text}); }
    // An empty line; never two in a row, so blocks stay one line apart.
    void AddBlank();

    const std::vector<DescLine>& Lines() const { return lines_; }
    bool Empty() const { return lines_.empty(); }
    // The lines as the box shows them, joined by "\n" (a label and its text by one blank).
    std::string PlainText() const;
    // One paragraph per line, for the rich-text box.
    std::string Html() const;

private:
    std::vector<DescLine> lines_;
};

// What a Show...Record call leaves on the page. Labels it did not reach (a missing file ends the
// filling, after its message) are unset and keep their texts.
struct DeepSkyPageFill {
    std::optional<std::string> dsNum, dsName, dsType;
    bool descFilled = false;     // Desc is replaced by `desc`
    DescText desc;
    bool refreshTimed = false;   // the record was read: RefreshTimedFields is due
    bool clearTimed = false;     // no such object: the time-dependent fields are emptied
    bool enableRngc = false, enableIc = false, enableMessier = false;
};

// Each fills the page for the number of its category held in state.CurrentObject and updates
// the current object's position, proper motion, magnitude, name text and the numbers of the
// catalogues its record names. A number that its file does not hold gives empty fields.
DeepSkyPageFill ShowRngcRecord(AppState& state);
DeepSkyPageFill ShowIcRecord(AppState& state);
DeepSkyPageFill ShowMessierRecord(AppState& state);
DeepSkyPageFill ShowLyndRecord(AppState& state);
DeepSkyPageFill ShowBarnardRecord(AppState& state);
DeepSkyPageFill ShowArpRecord(AppState& state);
DeepSkyPageFill ShowRc3Record(AppState& state);
// Dispatches on the deep-sky category 0..6; nothing for any other.
DeepSkyPageFill ShowDeepSkyRecord(AppState& state, int category);

// "Object type: " texts of the record type codes; empty outside their lists.
std::string RngcTypeText(int code);
std::string IcTypeText(int code);
std::string MessierTypeText(int code);
std::string LyndOpacityText(int opacityClass);
// "" for 0, "A" .. "G" for 1..7.
std::string RngcExtensionText(int extension);

} // namespace kestrune
