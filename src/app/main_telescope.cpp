// The Telescope menu: the connect dialog's choice goes into the settings and to the mount; the
// other items hand the current object or the command to the telescope control.
#include "app/main_window.h"

#include <QAction>

#include "dialogs/telescope_dialog.h"

namespace kestrune {

// The three settings change only after the dialog is accepted and yields a choice, so Cancel keeps
// the old ones. They are stored before Connect, which takes no arguments.
void TMainF::TelescopeConnectClick()
{
    auto* dialog = findChild<TTelescopeConnect*>("TelescopeConnect");
    if (!dialog)
        return;
    AppSettings& set = state_.Settings;
    dialog->SetChoice(TelescopeChoice{set.TelescopeHost, set.TelescopePort, set.TelescopeDevice});
    // Adapts the dialog's callback to ListDevices by splitting the result into devices and error.
    // The inner lambda holds its own copy of answer, so it does not depend on this call's
    // variables.
    dialog->OnListDevices = [this](const std::string& host, int port, auto answer) {
        telescope_->ListDevices(host, port, [answer](const DeviceList& list) { answer(list.devices, list.error); });
    };
    if (dialog->exec() != QDialog::Accepted)
        return;
    const std::optional<TelescopeChoice> choice = dialog->Choice();
    if (!choice)
        return;
    set.TelescopeHost = choice->host;
    set.TelescopePort = choice->port;
    set.TelescopeDevice = choice->device;
    telescope_->Connect();
}

void TMainF::TelescopeDisconnectClick() { telescope_->Disconnect(); }
void TMainF::TelescopeSlewClick() { telescope_->SlewToObject(); }
void TMainF::TelescopeSyncClick() { telescope_->SyncToObject(); }
void TMainF::TelescopeAbortClick() { telescope_->Abort(); }
void TMainF::TelescopeParkClick() { telescope_->Park(); }
void TMainF::TelescopeUnparkClick() { telescope_->Unpark(); }

void TMainF::FollowTelescope()
{
    const TelescopeControl& t = *telescope_;
    const bool on = t.Connected();
    auto enable = [this](const char* name, bool enabled) {
        if (QAction* a = Action(name))
            a->setEnabled(enabled);
    };
    // Any link state but Off allows Disconnect, even while Connected() is still false, so an
    // unfinished attempt can be dropped.
    enable("TelescopeDisconnect", t.State() != TelescopeControl::Link::Off);
    enable("TelescopeSlew", on);
    enable("TelescopeSync", on);
    enable("TelescopeAbort", on);
    // Park and Unpark are never enabled together; a mount that cannot park leaves both grey.
    enable("TelescopePark", t.CanPark() && !t.Parked());
    enable("TelescopeUnpark", t.CanPark() && t.Parked());
    if (OnTelescopeReady)
        OnTelescopeReady(on);
}

} // namespace kestrune
