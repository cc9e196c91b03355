// The program's windows together: keys that every window must treat alike.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <memory>

#include "app/app_windows.h"
#include "app/main_window.h"
#include "dialogs/color_set_dialog.h"
#include "dialogs/location_dialog.h"
#include "dialogs/non_stellar_set_dialog.h"
#include "dialogs/ppath_form.h"
#include "dialogs/star_settings_dialog.h"
#include "dialogs/time_date_dialog.h"
#include "objectinfo/forms/object_info_form.h"
#include "starmap/forms/map_form.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "test_support.h"

using namespace kestrune;

namespace {

// Puts the page holding `w` in front in every tab control above it.
void BringForward(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget()))
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(p);
}

// Every edit of a window: line edits and spin boxes (not the line edit inside a spin box).
QList<QWidget*> Edits(QWidget* window)
{
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractSpinBox*>(w))
            out << w;
        else if (qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
                 !qobject_cast<QComboBox*>(w->parentWidget()))
            out << w;
    }
    return out;
}

} // namespace

// Enter in an edit is the edit's: it never reaches a default button that closes the window.
TEST(AppWindows, EnterInAnyEditKeepsItsWindowOpen)
{
    const std::string root = BuildDataRoot();
    if (!FileExists(root + "OElem.dat") || !FileExists(root + "Cities.dat"))
        GTEST_SKIP() << "no data folder in " << root;
    auto s = std::make_unique<AppState>();
    ASSERT_TRUE(StartUpOnRealData(*s, 800, 600, MakeTime(2026, 1, 15, 21, 0)));
    MessageRecorder messages;
    AppWindows w = CreateAppWindows(*s);
    // The planet page, with the planet view's resolution box, for Jupiter.
    s->CurrentObject.category = PlanetCategory;
    s->CurrentObject.numberOf(PlanetCategory) = 4;

    const QList<QDialog*> windows = {w.ObjectInfo,    w.TimeDate,     w.Location, w.PPathForm,
                                     w.NonStellarSet, w.StarSettings, w.ColorSet, w.MapF};
    int edits = 0;
    for (QDialog* window : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        QApplication::processEvents();
        for (QWidget* edit : Edits(window)) {
            BringForward(edit);
            if (!edit->isVisible())
                continue;
            edit->setFocus();
            for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
                QTest::keyClick(edit, Qt::Key(key));
                ASSERT_TRUE(window->isVisible()) << "Enter in " << edit->objectName().toStdString();
            }
            ++edits;
        }
        window->hide();
    }
    // The planet view's box, the find fields, the dialogs' fields and the map's fields.
    EXPECT_GE(edits, 20);

    // The resolution typed and Enter: the view takes it and the window stays.
    w.ObjectInfo->show();
    auto* resolution = w.ObjectInfo->findChild<QSpinBox*>("PlanetRes");
    ASSERT_TRUE(resolution);
    BringForward(resolution);
    resolution->setFocus();
    resolution->selectAll();
    QTest::keyClicks(resolution, "7");
    QTest::keyClick(resolution, Qt::Key_Return);
    EXPECT_TRUE(w.ObjectInfo->isVisible());
    EXPECT_EQ(s->Settings.PlanetResolution, 7.0f);
    w.ObjectInfo->hide();
    delete w.MainF;
}
