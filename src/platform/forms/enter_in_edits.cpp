#include "platform/forms/enter_in_edits.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace kestrune {

namespace {

bool IsEdit(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(w);
    return combo && combo->isEditable();
}

// Sits on the window: an Enter that reaches it was left over by the focused edit, which has
// already acted on it.
class EnterInEditsFilter : public QObject {
public:
    explicit EnterInEditsFilter(QWidget* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_ || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (!IsEdit(window_->focusWidget()))
            return false;
        event->accept();
        return true;
    }

private:
    QWidget* window_;
};

} // namespace

void KeepEnterInEdits(QWidget* window)
{
    window->installEventFilter(new EnterInEditsFilter(window));
}

} // namespace kestrune
