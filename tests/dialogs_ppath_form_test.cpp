// The planet-path dialog and PPath.dat: fields shown and applied, the file written by OK and read
// back, a failed write leaving the old file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <memory>
#include <sstream>

#include "state/app_state.h"
#include "dialogs/ppath_form.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace kestrune {
namespace {

// Drives the planet-path dialog by its widgets and handlers against a PPath.dat in a temporary
// folder. The fixture writes the file and FormShow brings it in; on the way back, Apply carries
// the fields to s->Paths and OK carries them on to the file. The tests look at fields, state and
// file separately, since a value can be applied without being saved. Errors are read from a
// message recorder instead of a message box.
std::string FileText(const std::string& path)
{
    // Binary mode keeps the bytes as they are, so two readings can be compared exactly; a file
    // that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

// The dialog works on the AppState it is given, so it is declared after s and is destroyed before
// it.
class PPathDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        s = std::make_unique<AppState>();
        s->Settings.ProgPath = dir.path().toStdString() + "/";
        // These counts must agree with the 9 and 1 passed to WritePlanetPaths and ReadPlanetPaths;
        // they give list items 0 to 8 and then the Moon as item 9.
        s->Settings.BodyCounts = {9, 1, 0, 0, 0};
        PlanetPaths shipped;
        shipped.body[Jupiter] = {30, 30, 5, true, true, true, false, 255, 65280, 16777215};
        shipped.body[205] = {1, 2, 3, true, false, false, false, 7, 8, 9};   // not selectable: kept
        ASSERT_TRUE(WritePlanetPaths(File(), shipped, 9, 1));
        // The window is not shown here, so FormShow is called by hand, after the file it loads has
        // been written.
        dialog = std::make_unique<TPPathForm>(*s);
        dialog->FormShow();
    }
    std::string File() const { return s->Settings.ProgPath + "PPath.dat"; }
    QLineEdit* Edit(const char* name) { return dialog->findChild<QLineEdit*>(name); }
    QCheckBox* Box(const char* name) { return dialog->findChild<QCheckBox*>(name); }
    // Changing the index also makes the dialog take over or refuse the fields of the body being
    // left, so a selection is more than a change of view.
    void Select(int item) { dialog->findChild<QComboBox*>("PlanetName")->setCurrentIndex(item); }

    QTemporaryDir dir;
    MessageRecorder messages;
    std::unique_ptr<AppState> s;
    std::unique_ptr<TPPathForm> dialog;
};

TEST_F(PPathDialog, ShowsABodyAppliesItAndOKWritesTheFile)
{
    Select(4);   // Jupiter
    EXPECT_EQ(Edit("StartTime")->text(), "30.0");
    EXPECT_EQ(Edit("Increment")->text(), "5.0");
    EXPECT_TRUE(Box("DrawPath")->isChecked());
    EXPECT_FALSE(Box("ShowDates")->isChecked());
    EXPECT_EQ(dialog->findChild<ColourSwatch*>("LineColImg")->Colour(), 65280);

    Edit("StartTime")->setText("60");
    Edit("EndTime")->setText("90.5");
    Box("ShowDates")->setChecked(true);
    // The chooser gives the new colour just when it is handed 255, the point colour in the file,
    // so the expected 0x123456 also shows that the swatch passed its current colour.
    dialog->SetColourChooser([](int current) { return std::optional<int>(current == 255 ? 0x123456 : current); });
    dialog->SwatchClick(dialog->findChild<ColourSwatch*>("PointColImg"));
    const long redraws = s->FullRedraws;
    dialog->findChild<QPushButton*>("ApplyBtn")->click();
    EXPECT_EQ(s->FullRedraws, redraws + 1);
    const PathSettings want{60, 90.5, 5, true, true, true, true, 0x123456, 65280, 16777215};
    EXPECT_EQ(s->Paths.body[Jupiter], want);

    // OK writes what the dialog shows, applied or not, and it reads back.
    Edit("Increment")->setText("7");
    dialog->OKBtnClick();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    PlanetPaths back;
    ASSERT_TRUE(ReadPlanetPaths(File(), back, 9, 1));
    PathSettings shown = want;
    shown.step = 7.0f;
    EXPECT_EQ(back.body[Jupiter], shown);
    EXPECT_EQ(back.body[205].dotColour, 7);
    // One value to a line, numbers with ten decimals and an exponent: 60 becomes 6.0000000000e+01
    // and 90.5 becomes 9.0500000000e+01.
    EXPECT_NE(FileText(File()).find("6.0000000000e+01\n9.0500000000e+01\n7.0000000000e+00\ntrue\n"), std::string::npos);
    EXPECT_TRUE(messages.texts().empty());

    // the Moon is body 100
    Select(9);
    Box("DrawPath")->setChecked(true);
    dialog->ApplyBtnClick();
    EXPECT_TRUE(s->Paths.body[100].pathOn);
}

// As a user does it: Saturn chosen, "Display path" ticked, Jupiter's span typed after choosing
// Jupiter, Enter, then OK; nothing applied by hand, and the file keeps all of it.
TEST_F(PPathDialog, OKKeepsWhatIsShownForEveryBodyTouched)
{
    dialog->show();
    auto* planet = dialog->findChild<QComboBox*>("PlanetName");
    planet->setFocus();
    QTest::keyClick(planet, Qt::Key_Home);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(planet, Qt::Key_Down);   // Sun .. Saturn
    ASSERT_EQ(planet->currentText(), "Saturn");
    ASSERT_FALSE(Box("DrawPath")->isChecked());
    // The click is aimed at the tick square at the left end. By default it would go to the middle
    // of the widget, which can lie beyond the part that reacts when the box is wide.
    QTest::mouseClick(Box("DrawPath"), Qt::LeftButton, {}, QPoint(8, Box("DrawPath")->height() / 2));
    ASSERT_TRUE(Box("DrawPath")->isChecked());

    QTest::keyClick(planet, Qt::Key_Up);   // Jupiter: Saturn's tick stays Saturn's
    EXPECT_TRUE(s->Paths.body[Saturn].pathOn);
    EXPECT_EQ(Edit("StartTime")->text(), "30.0");
    const long redraws = s->FullRedraws;
    Edit("EndTime")->setFocus();
    Edit("EndTime")->selectAll();
    QTest::keyClicks(Edit("EndTime"), "45");
    QTest::keyClick(Edit("EndTime"), Qt::Key_Return);   // Enter applies, as "Apply changes"
    EXPECT_EQ(s->Paths.body[Jupiter].end, 45.0);
    EXPECT_EQ(s->FullRedraws, redraws + 1);
    EXPECT_TRUE(dialog->isVisible());

    Box("ShowDates")->setChecked(true);
    auto* ok = dialog->findChild<QPushButton*>("OKBtn");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    PlanetPaths back;
    ASSERT_TRUE(ReadPlanetPaths(File(), back, 9, 1));
    EXPECT_TRUE(back.body[Saturn].pathOn);
    EXPECT_EQ(back.body[Jupiter].end, 45.0);
    EXPECT_TRUE(back.body[Jupiter].labels);
    EXPECT_TRUE(messages.texts().empty());
}

// A body left with a field that is not a number stays shown, with the field named.
TEST_F(PPathDialog, LeavingABodyWithABadFieldKeepsIt)
{
    Select(4);
    Edit("Increment")->setText("abc");
    auto* planet = dialog->findChild<QComboBox*>("PlanetName");
    planet->setCurrentIndex(5);
    EXPECT_EQ(planet->currentIndex(), 4);
    EXPECT_EQ(Edit("Increment")->text(), "abc");
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Increment (days): 'abc' is not a valid floating point value"});
    EXPECT_EQ(s->Paths.body[Jupiter].step, 5.0f);
}

// The two spans are counted in opposite directions from the current date: 30 and 30 cover sixty
// days, not none.
TEST_F(PPathDialog, TheEndLabelSaysDaysAfter)
{
    QStringList labels;
    for (const QLabel* l : dialog->findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains("End time (Julian days after current):"));
    EXPECT_TRUE(labels.contains("Start time (Julian days before current):"));
}

TEST_F(PPathDialog, ShowingAgainReplacesWhatWasAppliedButNotSaved)
{
    Select(4);
    Edit("StartTime")->setText("365");
    dialog->ApplyBtnClick();
    ASSERT_EQ(s->Paths.body[Jupiter].start, 365.0);
    dialog->FormShow();
    EXPECT_EQ(s->Paths.body[Jupiter].start, 30.0);
    EXPECT_EQ(Edit("StartTime")->text(), "30.0");
}

TEST_F(PPathDialog, ANonNumberNamesItsFieldAndChangesNothing)
{
    Select(4);
    const PathSettings before = s->Paths.body[Jupiter];
    // This value is valid, yet it must not reach the state either, so Apply cannot store the
    // fields one by one as it reads them.
    Edit("StartTime")->setText("10");
    Edit("Increment")->setText("abc");
    dialog->findChild<QPushButton*>("ApplyBtn")->click();
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Increment (days): 'abc' is not a valid floating point value"});
    EXPECT_EQ(s->Paths.body[Jupiter], before);
}

TEST_F(PPathDialog, AFailedWriteLeavesTheOldFileAndTheDialogOpen)
{
    const std::string old = FileText(File());
    Select(4);
    // Applied first, so that the state differs from the file and an unchanged file cannot be put
    // down to equal data.
    Edit("StartTime")->setText("1");
    dialog->ApplyBtnClick();
    {
        // The hook makes the replacing step of the write fail; its block ends before the checks,
        // so later writes are not affected.
        ScopedAtomicReplaceHook hook([](const std::string&, const std::string&) { return ReplaceStep::Fail; });
        dialog->findChild<QPushButton*>("OKBtn")->click();
    }
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Could not write file " + File()});
    EXPECT_EQ(FileText(File()), old);
    EXPECT_NE(dialog->result(), QDialog::Accepted);
}

} // namespace
} // namespace kestrune
