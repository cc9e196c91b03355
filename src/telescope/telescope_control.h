#pragma once
// The telescope as the program's commands see it, on the main thread: connects through the
// client with the settings' server and device, turns the current object into a slew or sync in
// the mount's frame (asking first where the slew is unwise), keeps AppState's TelescopeAim in
// line with what the mount reports, and redraws the sky as the aim moves: quick redraws at most
// ten times a second, and a full one once it has come to rest.

#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "state/app_state.h"
#include "telescope/indi_client.h"
#include "telescope/mount_model.h"

namespace kestrune {

class TelescopeControl {
public:
    explicit TelescopeControl(AppState& s);
    ~TelescopeControl();
    TelescopeControl(const TelescopeControl&) = delete;
    TelescopeControl& operator=(const TelescopeControl&) = delete;

    // What the windows hang on it: the status bar's telescope panel, and a call whenever the
    // connection or what the mount can do changed (menus and buttons follow).
    std::function<void(const std::string&)> Status;
    std::function<void()> Changed;

    enum class Link { Off, Connecting, On };
    Link State() const { return link_; }
    bool Connected() const { return link_ == Link::On; }
    bool CanPark() const { return link_ == Link::On && status_.hasPark; }
    bool Parked() const { return status_.parked; }
    const std::string& Device() const { return device_; }
    MountFrame Frame() const { return frame_; }

    // Connects to Settings.TelescopeHost:TelescopePort and TelescopeDevice, sending the
    // observer's place and time once the device answers.
    void Connect();
    void Disconnect();
    // The telescope devices of a server; done runs on the main thread.
    void ListDevices(const std::string& host, int port, std::function<void(const DeviceList&)> done);

    // The current object's place of date, in the mount's frame. A slew refuses the Sun and asks
    // first for a place below the horizon or near the Sun. True when the command went out.
    bool SlewToObject();
    bool SyncToObject();
    void Abort();
    void Park();
    void Unpark();

    // The status-bar text as it stands.
    std::string StatusText() const;
    TelescopeClient& Client() { return *client_; }
    // Redraws the moving aim caused, for tests and benchmarks.
    int QuickRedraws() const { return quickRedraws_; }
    int FullRedraws() const { return fullRedraws_; }

    // One event of the client (public so tests can feed the mount's reports).
    void OnEvent(const TelescopeEvent& e);

private:
    bool Ready(const char* what);
    void SetAim(const MountCoords& c);
    void AimMoved();
    void QuickRedraw();
    void FullRedraw();
    void SetLink(Link link);
    void ShowStatus();
    void Sent();
    void Lost(const std::string& text);

    AppState& s_;
    std::unique_ptr<TelescopeClient> client_;
    Link link_ = Link::Off;
    int session_ = 0;
    std::string device_;
    std::string server_;
    MountFrame frame_ = MountFrame::OfDate;
    MountStatus status_;
    std::string complaint_;          // the device's last warning or error, until the next state
    PrecessionCache cache_;          // the mount frame's own, apart from the catalogues'
    QTimer quickTimer_, restTimer_, replyTimer_;
    std::chrono::steady_clock::time_point lastQuick_{};
    int quickRedraws_ = 0, fullRedraws_ = 0;
};

} // namespace kestrune
