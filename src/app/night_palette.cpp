/*
 * Switches the running application between its own colours and red on black. Turning night on
 * saves the application's palette and style sheet, replaces both, then goes through the widgets
 * with colours of their own and stores their originals on the widgets themselves. Turning it off
 * restores from those two stores. The saved look doubles as the record that night is on, so a
 * repeated call does not overwrite it.
 */
#include "app/night_palette.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <optional>

namespace kestrune {

namespace {

// What the application had before night vision first came on.
struct DayLook {
    QPalette palette;
    QString styleSheet;
};
std::optional<DayLook>& Day()
{
    static std::optional<DayLook> day;
    return day;
}

QPalette NightPalette()
{
    // Green and blue stay 0 throughout. The style sheet below repeats some of these reds in hex
    // and has to change with them: 200 is c8, 110 is 6e, 70 is 46.
    const QColor black(0, 0, 0), field(24, 0, 0), button(40, 0, 0), text(200, 0, 0), dim(110, 0, 0),
        edge(70, 0, 0), highlight(110, 0, 0);
    QPalette p;
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Only the three main text roles depend on the group: disabled text drops from 200 to 110.
        const bool off = g == QPalette::Disabled;
        p.setColor(g, QPalette::Window, black);
        p.setColor(g, QPalette::WindowText, off ? dim : text);
        p.setColor(g, QPalette::Base, field);
        p.setColor(g, QPalette::AlternateBase, button);
        p.setColor(g, QPalette::Text, off ? dim : text);
        p.setColor(g, QPalette::PlaceholderText, dim);
        p.setColor(g, QPalette::Button, button);
        p.setColor(g, QPalette::ButtonText, off ? dim : text);
        p.setColor(g, QPalette::BrightText, text);
        p.setColor(g, QPalette::Light, edge);
        p.setColor(g, QPalette::Midlight, edge);
        p.setColor(g, QPalette::Mid, button);
        p.setColor(g, QPalette::Dark, field);
        p.setColor(g, QPalette::Shadow, black);
        p.setColor(g, QPalette::Highlight, highlight);
        p.setColor(g, QPalette::HighlightedText, black);
        p.setColor(g, QPalette::ToolTipBase, black);
        p.setColor(g, QPalette::ToolTipText, text);
        p.setColor(g, QPalette::Link, text);
        p.setColor(g, QPalette::LinkVisited, dim);
    }
    return p;
}

// What the palette does not reach: tool tips and the frames some styles draw in white.
constexpr const char* kNightStyleSheet =
    "QToolTip { color: #c80000; background-color: #000000; border: 1px solid #460000; }"
    "QMenu { background-color: #000000; color: #c80000; }"
    "QMenu::item:selected { background-color: #6e0000; color: #000000; }"
    "QMenuBar { background-color: #000000; color: #c80000; }"
    "QMenuBar::item:selected { background-color: #6e0000; color: #000000; }";

constexpr const char* kDayPalette = "kestruneDayPalette";
constexpr const char* kDayStyleSheet = "kestruneDayStyleSheet";

// Widgets that pin colours of their own (a white text box, a blue caption) follow too: their own
// palette and style sheet are kept aside and given back.
void FollowPinnedColours(bool on, const QPalette& night)
{
    for (QWidget* w : QApplication::allWidgets()) {
        if (on) {
            // The stored property is also a mark: without this test a second pass with night on
            // would save the night palette as the day one.
            if (w->testAttribute(Qt::WA_SetPalette) && !w->property(kDayPalette).isValid()) {
                w->setProperty(kDayPalette, QVariant::fromValue(w->palette()));
                w->setPalette(night);
            }
            // A sheet with braces has selectors, and a bare declaration added to it would not
            // parse, so it is left alone. A plain "color: blue;" becomes "color: blue; color:
            // #c80000;".
            const QString sheet = w->styleSheet();
            // Plain declarations ("font-weight: bold; color: blue;"): the last colour wins.
            if (!sheet.isEmpty() && !sheet.contains('{') && !w->property(kDayStyleSheet).isValid()) {
                w->setProperty(kDayStyleSheet, sheet);
                w->setStyleSheet(sheet + " color: #c80000;");
            }
        } else {
            if (const QVariant day = w->property(kDayPalette); day.isValid()) {
                w->setPalette(day.value<QPalette>());
                // Setting an invalid QVariant removes the dynamic property, so the next night
                // saves afresh.
                w->setProperty(kDayPalette, QVariant());
            }
            if (const QVariant day = w->property(kDayStyleSheet); day.isValid()) {
                w->setStyleSheet(day.toString());
                w->setProperty(kDayStyleSheet, QVariant());
            }
        }
    }
}

} // namespace

void ApplyNightPalette(bool on)
{
    auto* app = qobject_cast<QApplication*>(QApplication::instance());
    // With no application object, or one without widgets, there is nothing to colour.
    if (!app)
        return;
    std::optional<DayLook>& day = Day();
    if (on) {
        // On a second call in a row the application already wears the night palette, which must
        // not be saved as the day look.
        if (!day)
            day = DayLook{app->palette(), app->styleSheet()};
        app->setPalette(NightPalette());
        app->setStyleSheet(kNightStyleSheet);
        FollowPinnedColours(true, NightPalette());
    } else if (day) {
        // The palette argument is not read when switching off.
        FollowPinnedColours(false, QPalette());
        app->setPalette(day->palette);
        app->setStyleSheet(day->styleSheet);
        day.reset();
    }
}

} // namespace kestrune
