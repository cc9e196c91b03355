#pragma once
// Names on the sky view: every layer that labels its objects asks here for a place beside each
// object and keeps the boxes of its symbols clear; the labels are then placed best first, each
// right of its object, else left of it, never over a symbol or another label, and left out where
// neither side is free. The deep-sky layer, the Sun, Moon and planets and the named stars share
// this one placement, so their labels keep clear of each other's.

#include <cstdint>
#include <string>
#include <vector>

#include "state/app_state.h"

namespace kestrune {

// Pixels taken by symbols and labels, one bit each.
class LabelSpace {
public:
    void Reset(int w, int h);
    // Rectangles leave out their right and bottom edges; parts off the image are ignored.
    void Mark(int x0, int y0, int x1, int y1);
    // False when any pixel is taken, or when the rectangle lies wholly off the image.
    bool Free(int x0, int y0, int x1, int y1) const;

private:
    bool Clip(int& x0, int& y0, int& x1, int& y1) const;
    int w_ = 0, h_ = 0, words_ = 0;   // 64-bit words per row
    std::vector<uint64_t> bits_;
};

// Who gives a label its text: a deep-sky catalogue 0..6 (the object's index in its table), a body
// (its index), a named star (its index in the star catalogue's names).
enum LabelSource : int { kBodyLabel = 10, kStarLabel = 11 };

// One label asking for a place beside its object's pixel.
struct LabelCandidate {
    int x = 0, y = 0;        // the object's pixel; the text is centred on its row
    int rightStart = 0;      // where a label to the right begins
    int leftEnd = 0;         // where a label to the left ends
    int rank = 0;            // lower ranks are placed first
    int magnitude = 0;       // hundredths; brighter first within a rank
    int colour = 0;
    int source = 0;          // LabelSource, or the deep-sky catalogue
    int index = 0;
};

// Label colours: bodies warm, stars pale blue, deep-sky objects silver.
constexpr int kBodyLabelColour = 0x78C8FF;
constexpr int kStarLabelColour = 0xFFC8B4;

// Ranks: bodies, then stars, then the deep-sky catalogues (Messier first).
constexpr int kBodyLabelRank = 0;
constexpr int kStarLabelRank = 1;
constexpr int kDeepSkyLabelRank = 2;

// The labels of one redraw.
class SkyLabels {
public:
    void Reset(int w, int h);
    LabelSpace& Space() { return space_; }
    // A symbol's box that labels keep clear of.
    void Keep(int x0, int y0, int x1, int y1) { space_.Mark(x0, y0, x1, y1); }
    void Ask(const LabelCandidate& c) { candidates_.push_back(c); }
    const std::vector<LabelCandidate>& Candidates() const { return candidates_; }

private:
    LabelSpace space_;
    std::vector<LabelCandidate> candidates_;
};

// Whether the redraw labels anything at all (quick redraws draw no bodies or deep-sky objects).
bool AnySkyLabels(const AppState& s, bool quick);

// The named stars' labels: their symbols kept clear, and a candidate for each named star within
// StarLabelMag that the view shows.
void AskStarLabels(AppState& s, SkyLabels& labels);
// The Sun's, the Moon's and the planets' labels at their computed places.
void AskBodyLabels(AppState& s, SkyLabels& labels);

// Places and writes every candidate, best first: rank, then brightness. The rectangles written
// go to the state's PlacedLabels.
void PlaceSkyLabels(AppState& s, SkyLabels& labels);

} // namespace kestrune
