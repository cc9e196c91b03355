// The star settings dialog on the real data folder: the limit reloads and re-precesses the
// stars, the sizes and their sample, defaults, undo and closing.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

#include "dialogs/star_settings_dialog.h"
#include "platform/files.h"
#include "skyview/render.h"
#include "test_support.h"

namespace kestrune {
namespace {

class StarSettingsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!FileExists(BuildDataRoot() + "Catalogs/SAO/SAO_SORTED.DAT"))
            GTEST_SKIP() << "no data folder in " << BuildDataRoot();
        s = std::make_unique<AppState>();
        ASSERT_TRUE(StartUpOnRealData(*s, 320, 200, MakeTime(2026, 1, 15, 21, 0)));
        dialog = std::make_unique<TStarSettings>(*s);
        dialog->FormActivate();
    }
    QSpinBox* Spin(const char* name) { return dialog->findChild<QSpinBox*>(name); }
    QListWidget* List() { return dialog->findChild<QListWidget*>("SizeList"); }

    MessageRecorder messages;
    std::unique_ptr<AppState> s;
    std::unique_ptr<TStarSettings> dialog;
};

TEST_F(StarSettingsDialog, ALimitAppliedReloadsAndPrecessesTheStars)
{
    const int at600 = s->Stars.Loaded.count;
    ASSERT_EQ(Spin("MagSpin")->value(), s->Settings.MaxStarMag);
    Spin("MagSpin")->setValue(400);
    const long redraws = s->FullRedraws;
    dialog->findChild<QPushButton*>("ApplyBtn")->click();
    EXPECT_EQ(s->Settings.MaxStarMag, 400);
    EXPECT_EQ(s->Stars.Loaded.step, StarLimitStep(400));
    EXPECT_EQ(s->Stars.Loaded.count, s->Stars.Zones.cum[std::size_t(StarLimitStep(400))][kStarZones - 1]);
    EXPECT_LT(s->Stars.Loaded.count, at600);
    // The stars loaded again keep their names, for the labels.
    EXPECT_FALSE(s->Stars.Named.empty());
    EXPECT_LT(s->Stars.Named.back().index, s->Stars.Loaded.count);
    EXPECT_DOUBLE_EQ(s->Frames.PrecessionTarget, s->Settings.CurrentTime.julianDay);
    EXPECT_EQ(s->FullRedraws, redraws + 1);
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(StarSettingsDialog, SizesShowTheirDiameterAndSample)
{
    s->Settings.StarSizes[3] = 35;
    dialog->Refresh();
    List()->setCurrentRow(3);
    EXPECT_EQ(Spin("DiamSpin")->value(), 7);
    Spin("DiamSpin")->setValue(9);
    EXPECT_EQ(dialog->SampleSymbol(), 84 - 63);
    // the symbol is OR-ed onto black, centred on pixel (6, 6)
    EXPECT_NE(dialog->SampleImage().pixel(6, 6) & 0xFFFFFF, 0u);
    EXPECT_EQ(dialog->SampleImage().pixel(0, 0) & 0xFFFFFF, 0u);
    dialog->ApplyBtnClick();
    EXPECT_EQ(s->Settings.StarSizes[3], 21);
}

TEST_F(StarSettingsDialog, TheLabelLimitIsAppliedAndHasItsDefault)
{
    ASSERT_EQ(Spin("LabelMagSpin")->value(), s->Settings.StarLabelMag);
    Spin("LabelMagSpin")->setValue(350);
    dialog->ApplyBtnClick();
    EXPECT_EQ(s->Settings.StarLabelMag, 350);
    dialog->DefaultBtnClick();
    EXPECT_EQ(s->Settings.StarLabelMag, 200);
    EXPECT_EQ(Spin("LabelMagSpin")->value(), 200);
}

TEST_F(StarSettingsDialog, DefaultsUndoAndClosing)
{
    dialog->DefaultBtnClick();
    for (int k = 0; k < 12; ++k) EXPECT_EQ(s->Settings.StarSizes[std::size_t(k)], 7 * k);
    EXPECT_EQ(s->Settings.MaxStarMag, 600);
    EXPECT_EQ(s->Stars.Loaded.step, StarLimitStep(600));

    // Activated again, then a new limit applied; Undo puts back the limit and the sizes of the
    // activation, and loads the stars for that limit at once.
    dialog->FormActivate();
    const AppSettings atActivation = s->Settings;
    Spin("MagSpin")->setValue(900);
    Spin("DiamSpin")->setValue(3);
    dialog->ApplyBtnClick();
    ASSERT_EQ(s->Stars.Loaded.step, StarLimitStep(900));
    s->Settings.CurrentTime.second += 1;   // the clock ran meanwhile and keeps running
    const TIME now = s->Settings.CurrentTime;
    dialog->UndoBtnClick();
    EXPECT_EQ(s->Settings.MaxStarMag, atActivation.MaxStarMag);
    EXPECT_EQ(s->Settings.StarSizes, atActivation.StarSizes);
    EXPECT_EQ(s->Stars.Loaded.step, StarLimitStep(atActivation.MaxStarMag));
    EXPECT_EQ(s->Settings.CurrentTime, now);
    EXPECT_EQ(Spin("MagSpin")->value(), atActivation.MaxStarMag);

    // Closing the window (close box or Escape) applies the spin values.
    Spin("MagSpin")->setValue(700);
    dialog->reject();
    EXPECT_EQ(s->Settings.MaxStarMag, 700);
    EXPECT_EQ(s->Stars.Loaded.step, StarLimitStep(700));
}

} // namespace
} // namespace kestrune
