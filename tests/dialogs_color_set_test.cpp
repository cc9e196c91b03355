// The colour dialog: thirteen items, each writing its colour-table entry, seen at the next redraw.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include <memory>

#include "state/app_state.h"
#include "dialogs/color_set_dialog.h"
#include "platform/colour.h"
#include "skyview/render.h"

namespace kestrune {
namespace {

TEST(ColorSetDialog, AChosenColourReachesTheNextRedrawAndCancelKeepsIt)
{
    auto s = std::make_unique<AppState>();
    s->Settings.R0 = 30.0f;   // a small sky disc, so that the corner shows the background
    SetSkyImageSize(*s, 200, 100);
    TColorSet dialog(*s);
    std::optional<int> answer;
    std::vector<int> offered;
    dialog.SetColourChooser([&](int current) {
        offered.push_back(current);
        return answer;
    });
    dialog.FormActivate();
    auto* list = dialog.findChild<QListWidget*>("ColorList");
    ASSERT_EQ(list->count(), 14);
    EXPECT_EQ(list->item(3)->text(), "Night sky ");
    EXPECT_EQ(list->item(13)->text(), "Telescope reticle");
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(dialog.ColourSlot(), s->Colours.Hor);

    GuardedRedrawSky(*s, false);
    const QRgb before = s->SkyBitmap.image().pixel(0, 0);   // outside the sky: the background
    EXPECT_EQ(before, ColourToQRgb(s->Colours.BackGnd));
    list->setCurrentRow(4);                                // "Map background"
    EXPECT_EQ(dialog.ColourSlot(), s->Colours.BackGnd);
    answer = RGBColour(255, 0, 0);
    dialog.findChild<QPushButton*>("ChangeBtn")->click();
    EXPECT_EQ(s->Colours.BackGnd, RGBColour(255, 0, 0));
    EXPECT_EQ(dialog.ColourSlot(), RGBColour(255, 0, 0));
    EXPECT_EQ(s->SkyBitmap.image().pixel(0, 0), before);   // nothing drawn yet
    GuardedRedrawSky(*s, false);
    EXPECT_EQ(s->SkyBitmap.image().pixel(0, 0), ColourToQRgb(RGBColour(255, 0, 0)));

    // The chooser opens on the current colour; a cancel changes nothing.
    answer.reset();
    dialog.ChangeBtnClick();
    EXPECT_EQ(offered.back(), RGBColour(255, 0, 0));
    EXPECT_EQ(s->Colours.BackGnd, RGBColour(255, 0, 0));

    // Every item but none edits Sky; activation goes back to the first item.
    const ColourTable original = s->Colours;
    answer = RGBColour(1, 2, 3);
    for (int row = 0; row < 14; ++row) {
        list->setCurrentRow(row);
        dialog.ChangeBtnClick();
    }
    EXPECT_EQ(s->Colours.Sky, original.Sky);
    EXPECT_EQ(s->Colours.GalOutln, RGBColour(1, 2, 3));
    EXPECT_EQ(s->Colours.Hor, RGBColour(1, 2, 3));
    EXPECT_EQ(s->Colours.Telescope, RGBColour(1, 2, 3));
    dialog.FormActivate();
    EXPECT_EQ(list->currentRow(), 0);
}

} // namespace
} // namespace kestrune
