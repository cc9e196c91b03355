/*
 * Tests the main window and the windows around it by driving real Qt widgets: controls and actions
 * are looked up by object name, clicked or triggered, and the shared AppState, the files on disk
 * or the other windows are then checked. A window keeps using the AppState it was given, so the
 * state is declared first and outlives it. Settings reach the menu checks through
 * SetControlsFromSettings, while triggering an action carries the change back. Tests that save
 * files point ProgPath at a temporary folder.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include "app/app_windows.h"
#include "app/main_window.h"
#include "dialogs/about_dialog.h"
#include "dialogs/non_stellar_set_dialog.h"
#include "dialogs/location_dialog.h"
#include "dialogs/color_set_dialog.h"
#include "dialogs/ppath_form.h"
#include "dialogs/star_settings_dialog.h"
#include "dialogs/time_date_dialog.h"
#include "objectinfo/forms/image_panel.h"
#include "objectinfo/forms/object_info_form.h"
#include "starmap/forms/map_form.h"
#include "platform/messages.h"
#include "skyview/render.h"

using namespace kestrune;

TEST(MainWindow, HasItsNamedControlsAndDesignTexts)
{
    MessageRecorder recorder;
    AppState s;
    TMainF w(s);
    EXPECT_EQ(w.windowTitle(), "Kestrune");
    // These strings are object names used as lookup keys, so renaming a control breaks findChild
    // even if the window looks the same.
    for (const char* name : {"ZoomOut", "ZoomIn", "Zoom1"})
        EXPECT_NE(w.findChild<QToolButton*>(name), nullptr) << name;
    for (const char* name : {"Update", "LegendBut"})
        EXPECT_NE(w.findChild<QPushButton*>(name), nullptr) << name;
    for (const char* name : {"LocationBox", "TimeSkip"})
        EXPECT_NE(w.findChild<QComboBox*>(name), nullptr) << name;
    EXPECT_NE(w.findChild<QWidget*>("Image"), nullptr);
    EXPECT_EQ(w.findChild<QWidget*>("ToolBar")->height(), 26);
    EXPECT_EQ(w.findChild<QWidget*>("Legend")->maximumHeight(), 145);
    QScrollBar* h = w.findChild<QScrollBar*>("HScrollBar");
    QScrollBar* v = w.findChild<QScrollBar*>("VScrollBar");
    // Stops here if either bar is absent, as the lines below use both pointers. Both bars start in
    // the middle of their range, 150 of 300 and 100 of 200, leaving equal room to scroll each way.
    ASSERT_TRUE(h && v);
    EXPECT_EQ(h->maximum(), 300);
    EXPECT_EQ(h->value(), 150);
    EXPECT_EQ(v->maximum(), 200);
    EXPECT_EQ(v->value(), 100);
    EXPECT_EQ(w.StatusText(1), "Cursor:");
    EXPECT_EQ(w.StatusText(2), "Center:");
    EXPECT_EQ(w.StatusText(3), "Location:");
    EXPECT_EQ(w.StatusText(4), "Time and Date:");
    for (const char* name : {"SaveDefault", "SaveAs", "LoadSettings", "Exit", "Stereographic",
                             "Mercator", "CenterHorizon", "CursorEcliptic", "ViewStars",
                             "ViewLegend", "Interval0", "Step86400", "CreateMap", "About"})
        EXPECT_NE(w.Action(name), nullptr) << name;
}

TEST(MainWindow, ControlsFollowTheSettingsAtStartup)
{
    MessageRecorder recorder;
    AppState s;
    s.Settings.Projection = Plane;
    s.Settings.ShowStars = true;
    s.Settings.ShowLegend = false;
    s.Settings.CenterCoordType = Horizon;
    TMainF w(s);
    // Copies the settings into the checks and button texts; the values set above have to be in
    // place before this call.
    w.SetControlsFromSettings(s);
    EXPECT_TRUE(w.Action("Plane")->isChecked());
    EXPECT_FALSE(w.Action("Stereographic")->isChecked());
    EXPECT_TRUE(w.Action("CenterHorizon")->isChecked());
    EXPECT_TRUE(w.Action("ViewStars")->isChecked());
    EXPECT_FALSE(w.Action("ViewLegend")->isChecked());
    EXPECT_TRUE(w.Action("ViewHorizonPlane")->isChecked());
    // The button names what a click would do, not the present state: the legend is hidden, so it
    // offers to show it.
    EXPECT_EQ(w.findChild<QPushButton*>("LegendBut")->text(), "Show Legend");
}

TEST(AppWindows, AllWindowsExistWithTheirNames)
{
    MessageRecorder recorder;
    AppState s;
    AppWindows w = CreateAppWindows(s);
    EXPECT_EQ(w.AboutF->windowTitle(), "About Kestrune");
    EXPECT_TRUE(QString(AboutText()).startsWith("Kestrune Version 1.00"));
    EXPECT_TRUE(QString(AboutText()).endsWith("Thanks for using Kestrune!"));
    const QWidget* main = w.MainF;
    // The casts give the list one element type, since the windows belong to different classes.
    for (const QWidget* child : {static_cast<QWidget*>(w.ColorSet), static_cast<QWidget*>(w.ImgForm),
                                 static_cast<QWidget*>(w.Location), static_cast<QWidget*>(w.MapF),
                                 static_cast<QWidget*>(w.NonStellarSet),
                                 static_cast<QWidget*>(w.ObjectInfo), static_cast<QWidget*>(w.PPathForm),
                                 static_cast<QWidget*>(w.StarSettings), static_cast<QWidget*>(w.TimeDate)})
        EXPECT_EQ(child->parentWidget(), main);
    // Qt deletes child widgets with their parent, so this one delete also frees the nine windows
    // checked above; deleting one of those separately afterwards would free it twice.
    delete w.MainF;
}

namespace {

// The accelerator letter of a menu text ("C&olours..." -> 'O'), or 0; "&&" is a plain "&".
QChar Accelerator(const QString& text)
{
    // Stops one short of the end because the next character is read too, so a lone "&" at the end
    // gives no letter.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != '&')
            return text[i + 1].toUpper();
        // Steps over the second half of "&&". In "R&&D" the loop would otherwise meet that "&"
        // next and wrongly return D.
        ++i;
    }
    return QChar();
}

void ExpectUniqueAccelerators(const QString& where, const QList<QAction*>& items)
{
    // A new map for each menu: letters need to differ among items shown together, while a submenu
    // may reuse its parent's letters. Upper-casing in Accelerator makes "&o" and "&O" clash.
    QMap<QChar, QString> seen;
    for (QAction* a : items) {
        const QChar key = Accelerator(a->text());
        if (!key.isNull()) {
            EXPECT_FALSE(seen.contains(key))
                << where.toStdString() << ": " << a->text().toStdString() << " and "
                << seen.value(key).toStdString() << " share " << QString(key).toStdString();
            seen[key] = a->text();
        }
        if (a->menu())
            ExpectUniqueAccelerators(a->text(), a->menu()->actions());
    }
}

} // namespace

TEST(MainWindow, EveryMenuLetterIsUniqueAndTheUsualShortcutsAreThere)
{
    MessageRecorder recorder;
    AppState s;
    TMainF w(s);
    ExpectUniqueAccelerators("menu bar", w.menuBar()->actions());
    EXPECT_EQ(w.findChild<QMenu*>("ProjectionMenu")->title(), "P&rojection");
    EXPECT_EQ(w.Action("Exit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(w.Action("About")->shortcut(), QKeySequence(Qt::Key_F1));
    // Ctrl+F goes to the search box; the search page keeps a shortcut of its own.
    EXPECT_EQ(w.Action("SearchFocus")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(w.Action("FindObject")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    // No shortcut is given twice.
    QMap<QString, QString> shortcuts;
    // Walks the actions at any depth below the window and takes their whole shortcut lists, so
    // second keys count as well. Qt treats a key shared by two active actions as ambiguous and
    // triggers neither.
    for (QAction* a : w.findChildren<QAction*>()) {
        for (const QKeySequence& k : a->shortcuts()) {
            EXPECT_FALSE(shortcuts.contains(k.toString())) << k.toString().toStdString();
            shortcuts[k.toString()] = a->objectName();
        }
    }
}

// The save and open dialogs start in the data root's own folder for definition files, made when
// it is missing, and offer only "*.def" files.
TEST(MainWindow, FileDialogsOpenInTheSettingsFolder)
{
    MessageRecorder recorder;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder beside the expected one: had a dialog opened in the data root itself, "Catalogs"
    // would turn up in the entries seen.
    ASSERT_TRUE(QDir(dir.path()).mkpath("Catalogs/SAO"));
    AppState s;
    s.Settings.ProgPath = dir.path().toStdString() + "/";
    TMainF w(s);
    const QString folder = dir.path() + "/Settings";

    struct Seen {
        QString directory;
        QStringList filters;
        QStringList entries;
    } seen;
    // Must be called before the click that opens the dialog, because that click blocks until the
    // dialog closes. The zero timer fires inside the dialog's own event loop. The file name is
    // captured by value, as the parameter is gone by then.
    auto answer = [&](const QString& file) {
        QTimer::singleShot(0, [&, file] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            seen.directory = d->directory().absolutePath();
            seen.filters = d->nameFilters();
            // What the dialog lists there: its folders and its "*.def" files.
            seen.entries = d->directory().entryList({"*.def"}, QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot);
            // An empty name stands for cancelling the dialog.
            if (file.isEmpty()) {
                d->reject();
            } else {
                d->selectFile(file);
                // accept() is protected in QFileDialog but public in QDialog; the call is virtual,
                // so the file dialog's own version still runs.
                static_cast<QDialog*>(d)->accept();
            }
        });
    };
    answer("evening");
    w.SaveAsClick();
    EXPECT_EQ(seen.directory, folder);
    EXPECT_EQ(seen.filters, QStringList{"Definitions file (*.def)"});
    // The name was given without an extension, so the save added ".def", and it also made the
    // missing Settings folder.
    EXPECT_TRUE(QFileInfo::exists(folder + "/evening.def"));

    QFile stray(folder + "/notes.txt");
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    answer(QString());
    w.LoadSettingsClick();
    EXPECT_EQ(seen.directory, folder);
    EXPECT_EQ(seen.filters, QStringList{"Definition Files (*.def)"});
    EXPECT_EQ(seen.entries, QStringList{"evening.def"});
    EXPECT_TRUE(recorder.calls.empty());
}

// F1 and Ctrl+Q typed on the sky, through the shortcut map as a user's keys go.
TEST(MainWindow, F1ShowsTheAboutBoxAndCtrlQCloses)
{
    MessageRecorder recorder;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AppState s;
    s.Settings.ProgPath = dir.path().toStdString() + "/";
    AppWindows w = CreateAppWindows(s);
    // Shown but never started: no event is processed before the window closes, so start-up
    // (which would read and, on closing, write the build folder's settings) never runs.
    w.MainF->show();
    // Qt matches shortcuts against the active window, so it is set by hand before each key press.
    QApplication::setActiveWindow(w.MainF);
    QTest::keyClick(w.MainF->Image(), Qt::Key_F1);
    EXPECT_TRUE(w.AboutF->isVisible());
    // Ctrl+Q also while the About box is the active window.
    QApplication::setActiveWindow(w.AboutF);
    // The About box is a window of its own, so this shows that Ctrl+Q does not depend on the main
    // window being the active one.
    QTest::keyClick(w.AboutF, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(w.MainF->isVisible());
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/Kestrune.ini"));  // the shut-down ran
    // Closing merely hides the window, so the object still has to be deleted here.
    delete w.MainF;
}

// A right-click on the margin around the sky disc picks nothing; on the disc it picks.
TEST(MainWindow, RightClickOnTheMarginOutsideTheSkyPicksNothing)
{
    MessageRecorder recorder;
    AppState s;
    TMainF w(s);
    s.Settings.Projection = Stereographic;
    s.Settings.R0 = 300.0f;
    SetSkyImageSize(s, 800, 400);
    int picks = 0;
    // Picks leave the window through this callback, so counting its calls is enough; no object
    // data is needed.
    w.OnPick = [&](int, int) { ++picks; };
    w.ImageMouseDown(Qt::RightButton, 20, 20);      // the corner, far off the disc
    // The centre of the 800 by 400 image is 400, 200. This point lies 380 pixels from it and the
    // corner point about 420, while the accepted one below is 140 away.
    w.ImageMouseDown(Qt::MiddleButton, 780, 200);   // beside it on the centre row
    EXPECT_EQ(picks, 0);
    w.ImageMouseDown(Qt::RightButton, 400, 200);
    w.ImageMouseDown(Qt::RightButton, 400 + 140, 200);   // just inside the rim
    // Counted before any button release, so the press alone makes the pick.
    EXPECT_EQ(picks, 2);
    w.ImageMouseUp(Qt::RightButton, 400, 200);
}

// View, Labels: one check for each kind of name, following the settings and changing them.
TEST(MainWindow, TheLabelsSubmenuHasACheckForEachKind)
{
    MessageRecorder recorder;
    AppState s;
    // Makes sure one kind starts switched off, so the checks must follow the settings and cannot
    // pass by simply starting on.
    s.Settings.LabelStars = false;
    TMainF w(s);
    w.SetControlsFromSettings(s);
    QMenu* labels = w.findChild<QMenu*>("LabelsMenu");
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(labels->title(), "&Labels");
    const struct {
        const char* action;
        // A pointer to member lets one loop read and compare a different setting for each action.
        bool AppSettings::*setting;
    } kinds[] = {{"ViewConstLab", &AppSettings::DrawConstLab},
                 {"ViewPlanetLabels", &AppSettings::LabelPlanets},
                 {"ViewStarLabels", &AppSettings::LabelStars},
                 {"ViewMessierLabels", &AppSettings::LabelMessier}};
    for (const auto& k : kinds) {
        QAction* a = w.Action(k.action);
        ASSERT_NE(a, nullptr) << k.action;
        // Looking the action up by name would succeed wherever it sits, so its place in this
        // submenu is checked separately.
        EXPECT_TRUE(labels->actions().contains(a)) << k.action;
        EXPECT_EQ(a->isChecked(), s.Settings.*k.setting) << k.action;
        const bool before = s.Settings.*k.setting;
        // Triggering flips the check and runs the handler. The setting must change and the check
        // must agree with it, which catches an action wired to another kind's setting.
        a->trigger();
        EXPECT_NE(s.Settings.*k.setting, before) << k.action;
        EXPECT_EQ(a->isChecked(), s.Settings.*k.setting) << k.action;
    }
}
