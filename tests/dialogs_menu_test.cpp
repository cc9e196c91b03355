// The Settings menu opens the four dialogs: the date, star and colour dialogs modally, the
// planet-path dialog not modally.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <memory>

#include "app/app_windows.h"
#include "app/main_window.h"
#include "dialogs/ppath_form.h"
#include "platform/messages.h"

namespace kestrune {
namespace {

// Triggers each item of the Settings menu by name and checks which dialog appears. Modal dialogs
// are inspected and closed from a timer callback, while the planet-path form can be checked
// directly after its trigger returns.
TEST(SettingsMenu, EachItemOpensItsDialog)
{
    MessageRecorder messages;
    auto s = std::make_unique<AppState>();
    s->Settings.ProgPath = "/nonexistent/";
    AppWindows w = CreateAppWindows(*s);
    const struct {
        const char* item;
        const char* dialog;
        const char* caption;
    } modal[] = {
        {"DateTimeSet", "TimeDate", "Local observation time"},
        {"StarsSet", "StarSettings", "Star settings"},
        {"ColoursSet", "ColorSet", "Colours"},
    };
    for (const auto& m : modal) {
        QString opened;
        bool wasModal = false;
        // Queued before the trigger, because a modal dialog holds up trigger() until it closes.
        // The callback then runs in the dialog's own event loop, and its reject() lets the test go
        // on.
        QTimer::singleShot(0, [&] {
            if (QWidget* top = QApplication::activeModalWidget()) {
                opened = top->objectName();
                // Set only when a modal widget was found and its title also matches.
                wasModal = top->windowTitle() == m.caption;
                static_cast<QDialog*>(top)->reject();
            }
        });
        w.MainF->Action(m.item)->trigger();
        EXPECT_EQ(opened, m.dialog) << m.item;
        EXPECT_TRUE(wasModal) << m.item;
    }
    w.MainF->Action("PlanetPathsSet")->trigger();
    EXPECT_TRUE(w.PPathForm->isVisible());
    EXPECT_FALSE(w.PPathForm->isModal());
    w.PPathForm->close();
    delete w.MainF;
}

} // namespace
} // namespace kestrune
