#pragma once
// The windows' message handler: a modal box captioned "Kestrune" over the active window.

#include "platform/messages.h"

namespace kestrune {

class GuiMessageHandler : public MessageHandler {
public:
    void Show(const std::string& text) override;
    bool AskOkCancel(const std::string& text) override;
};

// Makes ShowMessage and AskOkCancel open modal boxes from now on (call once the QApplication
// exists).
void InstallGuiMessageHandler();

} // namespace kestrune
