/*
 * Shows program messages in modal Qt boxes, each holding up its caller until it is closed, and
 * registers one shared handler for them.
 */
#include "app/message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace kestrune {

void GuiMessageHandler::Show(const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kMessageCaption), QString::fromStdString(text),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool GuiMessageHandler::AskOkCancel(const std::string& text)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(kMessageCaption), QString::fromStdString(text),
                    QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Ok);
    // Escape or closing the box counts as Cancel, so only OK gives true.
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

void InstallGuiMessageHandler()
{
    // Static, because SetMessageHandler is given its address, which has to outlive this call.
    static GuiMessageHandler handler;
    SetMessageHandler(&handler);
}

} // namespace kestrune
