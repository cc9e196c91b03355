// The deep-sky dialog driven through its handlers, without exec(): the working copy, loading and
// releasing catalogues on Apply and Restore, and the flags a new limit gives.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QDoubleSpinBox>
#include <QTest>
#include <QTimer>

#include <memory>

#include "state/app_state.h"
#include "app/main_window.h"
#include "catalogues/deepsky_files.h"
#include "dialogs/non_stellar_set_dialog.h"
#include "platform/binary_io.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "skyview/deepsky_layer.h"
#include "skyview/render.h"
#include "skyview_fixtures.h"
#include "state/catalogue_loading.h"

using namespace kestrune;
using namespace kestrune::testfix;

namespace {

constexpr float kDeg = 0.017453292f;

struct DialogFixture {
    DataDir dir;
    std::unique_ptr<AppState> s = std::make_unique<AppState>();
    std::unique_ptr<TNonStellarSet> dialog;

    DialogFixture()
    {
        BinaryWriter rngc, ic;
        WriteRngcPositions(rngc, {{1976, 0, 3, 83.8f * kDeg, -5.4f * kDeg, 4.0f},
                                  {7000, 0, 3, 314.7f * kDeg, 44.3f * kDeg, 25.3f}});
        WriteIcPositions(ic, {{434, 3, 85.25f * kDeg, -2.45f * kDeg, 7.3f}});
        dir.MakeFolder("Catalogs/RNGC");
        dir.MakeFolder("Catalogs/IC");
        AtomicReplace(dir.Root() + kRngcFile, rngc.str());
        AtomicReplace(dir.Root() + kIcFile, ic.str());
        AppSettings& set = s->Settings;
        set.ProgPath = dir.Root();
        set.ShowObjects.fill(true);
        set.MaxMag.fill(1000);
        set.Symbol.fill(0);
        SetSkyImageSize(*s, 64, 48);
        Bitmap& sheet = s->NonStellarSymbols;
        sheet.SetSize(150, 330);
        for (int col = 0; col < 10; ++col) {
            sheet.canvas().SetBrushColour(0x010101 * (col + 1));
            sheet.canvas().FillRect(15 * col, 0, 15 * col + 15, 330);
        }
        dialog = std::make_unique<TNonStellarSet>(*s);
        dialog->FormActivate();
    }

    template <class T>
    T* Child(const char* name) const { return dialog->findChild<T*>(name); }
    QString Caption(const char* button) const { return Child<QPushButton>(button)->text(); }
    const DeepSkyTable& Rngc() const { return s->DeepSky.Cat[RngcCat]; }
};

} // namespace

TEST(DeepSkyDialog, OpensOnTheFirstCatalogueAndTypeWithTheSettings)
{
    DialogFixture f;
    f.s->Settings.UseCat[IcCat] = true;
    f.s->Settings.DrawObjLab[5] = true;
    f.s->Settings.MaxMag[5] = 1350;
    f.s->Settings.Symbol[5] = 3;
    f.dialog->FormActivate();
    EXPECT_EQ(f.dialog->windowTitle(), "Deep Sky Object Settings");
    EXPECT_EQ(f.dialog->SelectedCatalogue(), 0);
    EXPECT_EQ(f.dialog->SelectedType(), 0);
    EXPECT_EQ(f.dialog->WorkingCopy(), f.s->Settings);
    EXPECT_EQ(f.dialog->RestoreCopy(), f.s->Settings);
    EXPECT_EQ(f.Child<QListWidget>("CatList")->count(), 7);
    EXPECT_EQ(f.Child<QListWidget>("TypeList")->count(), 22);
    EXPECT_EQ(f.Caption("UseCatBtn"), "NO");
    f.dialog->CatListClick(IcCat);
    EXPECT_EQ(f.Caption("UseCatBtn"), "YES");
    EXPECT_EQ(f.Child<QPlainTextEdit>("CatDesc")->toPlainText(), "Index Catalogue of nebulae and star clusters.");
    f.dialog->TypeListClick(5);
    EXPECT_EQ(f.Caption("VisibleBtn"), "YES");
    EXPECT_EQ(f.Caption("LabelBtn"), "YES");
    // Shown in magnitudes, 1.00 to 20.00 in steps of 0.50.
    EXPECT_EQ(f.Child<QDoubleSpinBox>("MagSpin")->text(), "13.50");
    EXPECT_EQ(f.Child<QDoubleSpinBox>("MagSpin")->minimum(), 1.0);
    EXPECT_EQ(f.Child<QDoubleSpinBox>("MagSpin")->maximum(), 20.0);
    EXPECT_EQ(f.Child<QDoubleSpinBox>("MagSpin")->singleStep(), 0.5);
    // The symbol image shows cell 3 of the row; the strip the whole row.
    const QImage cell = f.Child<QLabel>("SymbolImage")->pixmap().toImage();
    EXPECT_EQ(cell.size(), QSize(15, 15));
    EXPECT_EQ(cell.pixel(7, 7) & 0xFFFFFF, 0x040404u);
    EXPECT_EQ(f.Child<QLabel>("SymbolStrip")->pixmap().toImage().size(), QSize(150, 15));
    // A later activation keeps the selection.
    f.dialog->FormActivate();
    EXPECT_EQ(f.dialog->SelectedType(), 5);
}

// Typed as a user types it: a magnitude, kept in hundredths; the arrow keys step by half a
// magnitude, and a limit beyond the range is held at its end.
TEST(DeepSkyDialog, LimitsAreTypedAsMagnitudes)
{
    DialogFixture f;
    f.dialog->show();
    f.dialog->findChild<QTabWidget*>("PageControl")->setCurrentIndex(1);
    f.dialog->TypeListClick(5);
    auto* spin = f.Child<QDoubleSpinBox>("MagSpin");
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, "12.25");
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(f.dialog->WorkingCopy().MaxMag[5], 1225);
    EXPECT_TRUE(f.dialog->isVisible());
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(f.dialog->WorkingCopy().MaxMag[5], 1275);
    spin->selectAll();
    QTest::keyClicks(spin, "6");
    QTest::keyClick(spin, Qt::Key_Tab);
    EXPECT_EQ(f.dialog->WorkingCopy().MaxMag[5], 600);
    QTest::mouseClick(f.Child<QPushButton>("ApplyBtn"), Qt::LeftButton);
    EXPECT_EQ(f.s->Settings.MaxMag[5], 600);
    bool found = false;
    for (const QLabel* l : f.dialog->findChildren<QLabel*>())
        found |= l->text() == "Limiting magnitude for display:";
    EXPECT_TRUE(found);
    f.dialog->hide();
}

TEST(DeepSkyDialog, StripClickPicksTheSymbolUnderThePointer)
{
    DialogFixture f;
    f.dialog->TypeListClick(2);
    for (auto [x, symbol] : {std::pair{149, 9}, {0, 0}, {15, 1}, {74, 4}}) {
        f.dialog->SymbolStripClick(x);
        EXPECT_EQ(f.dialog->WorkingCopy().Symbol[2], symbol) << x;
    }
    EXPECT_EQ(f.s->Settings.Symbol[2], 0);  // not before Apply
}

TEST(DeepSkyDialog, ApplyLoadsWhatIsSwitchedOnAndReleasesWhatIsSwitchedOff)
{
    DialogFixture f;
    MessageRecorder messages;
    f.dialog->UseCatBtnClick();
    EXPECT_EQ(f.Caption("UseCatBtn"), "YES");
    EXPECT_FALSE(f.s->Settings.UseCat[RngcCat]);
    EXPECT_FALSE(f.Rngc().loaded);
    f.dialog->ApplyBtnClick();
    EXPECT_TRUE(f.s->Settings.UseCat[RngcCat]);
    ASSERT_TRUE(f.Rngc().loaded);
    EXPECT_EQ(f.Rngc().objects.size(), 2u);
    EXPECT_EQ(f.s->FullRedraws, 1);

    // Off and on again before Apply: nothing is loaded or released (the table stays as it is).
    f.s->DeepSky.Cat[RngcCat].objects[0].number = 1;
    f.dialog->UseCatBtnClick();
    f.dialog->UseCatBtnClick();
    f.dialog->ApplyBtnClick();
    EXPECT_EQ(f.Rngc().objects[0].number, 1);

    f.dialog->UseCatBtnClick();
    f.dialog->OKBtnClick();
    EXPECT_FALSE(f.s->Settings.UseCat[RngcCat]);
    EXPECT_FALSE(f.Rngc().loaded);
    EXPECT_TRUE(f.Rngc().objects.empty());
    EXPECT_TRUE(messages.calls.empty());
}

// A new limit or visibility reaches a loaded catalogue at Apply, without switching it off and on.
TEST(DeepSkyDialog, ApplyRecomputesTheFlagsOfLoadedCatalogues)
{
    DialogFixture f;
    f.dialog->UseCatBtnClick();
    f.dialog->ApplyBtnClick();
    ASSERT_TRUE(f.Rngc().loaded);
    EXPECT_TRUE(f.Rngc().objects[0].draw);    // 4.0 within 10.00
    EXPECT_FALSE(f.Rngc().objects[1].draw);   // 25.3, held as 20.00
    f.dialog->TypeListClick(3);
    f.Child<QDoubleSpinBox>("MagSpin")->setValue(20.0);  // through the spin's change event
    EXPECT_EQ(f.dialog->WorkingCopy().MaxMag[3], 2000);
    f.dialog->ApplyBtnClick();
    EXPECT_TRUE(f.Rngc().objects[1].draw);
    f.dialog->VisibleBtnClick();
    EXPECT_EQ(f.Caption("VisibleBtn"), "NO");
    f.dialog->ApplyBtnClick();
    EXPECT_FALSE(f.Rngc().objects[0].draw);
    EXPECT_FALSE(f.Rngc().objects[1].draw);
}

// Restore goes back to the settings at activation and loads and releases as Apply does, so the
// layer never finds a catalogue in use that is not in memory.
TEST(DeepSkyDialog, RestoreAfterApplyReloadsAndReleasesAsApplyDoes)
{
    DialogFixture f;
    f.s->Settings.UseCat[RngcCat] = true;
    ASSERT_TRUE(LoadDeepSky(*f.s, RngcCat));
    f.dialog->FormActivate();
    f.dialog->UseCatBtnClick();             // RNGC off
    f.dialog->CatListClick(IcCat);
    f.dialog->UseCatBtnClick();             // IC on
    f.dialog->TypeListClick(3);
    f.Child<QDoubleSpinBox>("MagSpin")->setValue(20.0);
    f.dialog->ApplyBtnClick();
    EXPECT_FALSE(f.Rngc().loaded);
    EXPECT_TRUE(f.s->DeepSky.Cat[IcCat].loaded);

    f.dialog->RestoreBtnClick();
    EXPECT_TRUE(f.s->Settings.UseCat[RngcCat]);
    EXPECT_FALSE(f.s->Settings.UseCat[IcCat]);
    EXPECT_EQ(f.s->Settings.MaxMag[3], 1000);
    ASSERT_TRUE(f.Rngc().loaded);
    EXPECT_FALSE(f.Rngc().objects[1].draw);  // flagged for the restored limit
    EXPECT_FALSE(f.s->DeepSky.Cat[IcCat].loaded);
    EXPECT_EQ(f.dialog->WorkingCopy(), f.s->Settings);
    EXPECT_EQ(f.Caption("UseCatBtn"), "NO");   // IC, as restored
    EXPECT_EQ(f.Child<QDoubleSpinBox>("MagSpin")->value(), 10.0);
    EXPECT_EQ(f.s->FullRedraws, 2);
}

// Only the dialog's own settings are brought in: the clock went on while the dialog was open.
TEST(DeepSkyDialog, ApplyAndRestoreLeaveTheClockWhereItIs)
{
    DialogFixture f;
    f.s->Settings.CurrentTime.julianDay = 2461000.25;
    f.dialog->FormActivate();
    f.s->Settings.CurrentTime.julianDay = 2461000.5;  // a timer tick meanwhile
    f.s->Settings.R0 = 900.0f;                          // and a zoom
    f.dialog->VisibleBtnClick();
    f.dialog->ApplyBtnClick();
    EXPECT_DOUBLE_EQ(f.s->Settings.CurrentTime.julianDay, 2461000.5);
    EXPECT_EQ(f.s->Settings.R0, 900.0f);
    EXPECT_FALSE(f.s->Settings.ShowObjects[0]);
    f.dialog->RestoreBtnClick();
    EXPECT_DOUBLE_EQ(f.s->Settings.CurrentTime.julianDay, 2461000.5);
    EXPECT_TRUE(f.s->Settings.ShowObjects[0]);
}

TEST(DeepSkyDialog, ClosingWithoutApplyChangesNothing)
{
    DialogFixture f;
    const AppSettings before = f.s->Settings;
    f.dialog->VisibleBtnClick();
    f.dialog->UseCatBtnClick();
    f.dialog->reject();
    EXPECT_EQ(f.s->Settings, before);
    EXPECT_FALSE(f.Rngc().loaded);
    EXPECT_EQ(f.s->FullRedraws, 0);
}

TEST(DeepSkyDialog, MenuItemOpensTheDialogAndRedrawsAfterwards)
{
    MessageRecorder messages;
    AppState s;
    TMainF main(s);
    auto* dialog = new TNonStellarSet(s, &main);
    QAction* item = main.Action("DeepSkySet");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "&Deep Sky Objects...");
    bool shown = false;
    QTimer::singleShot(0, dialog, [&] {
        shown = dialog->isVisible();
        dialog->reject();
    });
    const long before = s.FullRedraws;
    item->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(s.FullRedraws, before + 1);
}
