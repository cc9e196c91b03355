/*
 * Turns the user's mount commands into client requests, and the client's events into the aim and
 * state text kept in AppState. Connect puts the link in Connecting and a Connected event moves it
 * to On; mount commands pass Ready first and end in Sent, which starts the wait for an answer.
 * OnEvent matches events against session_, then updates the status text or passes coordinates
 * through SetAim and AimMoved, which spread the redraws over two timers. Lost and Disconnect bring
 * everything back to Off.
 */
#include "telescope/telescope_control.h"

#include <cmath>

#include "platform/messages.h"
#include "skyview/render.h"
#include "skyview/telescope_layer.h"

namespace kestrune {

namespace {

using Clock = std::chrono::steady_clock;

// Quick redraws at most ten times a second while the aim moves; the full one after it rested.
constexpr int kQuickIntervalMs = 100;
constexpr int kRestMs = 500;
constexpr double kRadToDeg = 180.0 / kPi;

} // namespace

TelescopeControl::TelescopeControl(AppState& s)
    : s_(s), client_(std::make_unique<TelescopeClient>([this](const TelescopeEvent& e) { OnEvent(e); }))
{
    // Each timer fires once per start, and starting a running one begins its wait again, which
    // AimMoved and Sent rely on.
    quickTimer_.setSingleShot(true);
    restTimer_.setSingleShot(true);
    replyTimer_.setSingleShot(true);
    QObject::connect(&quickTimer_, &QTimer::timeout, [this] { QuickRedraw(); });
    QObject::connect(&restTimer_, &QTimer::timeout, [this] { FullRedraw(); });
    // Running out of time only sets a complaint: the link stays On, and a later status report can
    // still clear it.
    QObject::connect(&replyTimer_, &QTimer::timeout, [this] {
        complaint_ = "no answer within " + std::to_string(s_.Settings.TelescopeTimeout) + " s";
        ShowStatus();
    });
}

// Members die in reverse order of declaration, and client_ is declared before the timers, so left
// alone it would outlive them; hence the explicit reset.
TelescopeControl::~TelescopeControl()
{
    // The client's threads end before the timers and the state they would touch.
    client_.reset();
    s_.Telescope = TelescopeAim{};
}

std::string TelescopeControl::StatusText() const
{
    switch (link_) {
    case Link::Off:
        return "Telescope: not connected";
    case Link::Connecting:
        return "Telescope: connecting to " + server_ + "...";
    case Link::On:
        break;
    }
    // With a complaint this reads like "Mount: slewing - no answer within 5 s".
    std::string text = device_ + ": " + s_.Telescope.state;
    if (!complaint_.empty())
        text += " - " + complaint_;
    return text;
}

void TelescopeControl::ShowStatus()
{
    if (Status)
        Status(StatusText());
}

// Callers fill in server_, or device_ and the state text, beforehand, because StatusText reads
// them for the new link at once.
void TelescopeControl::SetLink(Link link)
{
    link_ = link;
    ShowStatus();
    if (Changed)
        Changed();
}

void TelescopeControl::Connect()
{
    const AppSettings& set = s_.Settings;
    ConnectRequest r;
    r.host = set.TelescopeHost;
    r.port = set.TelescopePort;
    r.device = set.TelescopeDevice;
    // The setting is in seconds and held to 1 to 60: 0 gives 1000 ms, 90 gives 60000 ms.
    r.timeoutMs = std::clamp(set.TelescopeTimeout, 1, 60) * 1000;
    r.latitudeDeg = s_.Observer.latitude * kRadToDeg;
    r.longitudeDeg = NormalizeAngle(double(s_.Observer.longitude)) * kRadToDeg;
    r.elevation = std::isfinite(s_.Observer.elevation) ? s_.Observer.elevation : 0.0;
    r.utc = UtcText(s_);
    r.utcOffset = UtcOffsetHours(s_);
    // Read before the reset below: only an aim that was valid can have left a reticle to wipe off
    // the sky.
    const bool hadAim = s_.Telescope.valid;
    s_.Telescope = TelescopeAim{};
    device_.clear();
    complaint_.clear();
    status_ = MountStatus{};
    server_ = BoundedText(r.host, 64) + ":" + std::to_string(r.port);
    replyTimer_.stop();
    session_ = client_->Connect(r);
    SetLink(Link::Connecting);
    if (hadAim)
        FullRedraw();
}

void TelescopeControl::Disconnect()
{
    client_->Disconnect();
    session_ = client_->Session();
    replyTimer_.stop();
    const bool hadAim = s_.Telescope.valid;
    s_.Telescope = TelescopeAim{};
    device_.clear();
    complaint_.clear();
    status_ = MountStatus{};
    SetLink(Link::Off);
    if (hadAim)
        FullRedraw();
}

void TelescopeControl::ListDevices(const std::string& host, int port, std::function<void(const DeviceList&)> done)
{
    client_->ListDevices(host, port, std::clamp(s_.Settings.TelescopeTimeout, 1, 60) * 1000, std::move(done));
}

// The message comes last, when link, aim and status already agree on Off, so whatever runs while
// it is shown sees the finished state. session_ keeps its number; link_ being Off is what makes
// OnEvent ignore further reports.
void TelescopeControl::Lost(const std::string& text)
{
    replyTimer_.stop();
    const bool hadAim = s_.Telescope.valid;
    s_.Telescope = TelescopeAim{};
    device_.clear();
    complaint_.clear();
    status_ = MountStatus{};
    SetLink(Link::Off);
    if (hadAim)
        FullRedraw();
    ShowMessage(text);
}

void TelescopeControl::OnEvent(const TelescopeEvent& e)
{
    // Reports of a connection given up since are dropped.
    if (e.session != session_ || link_ == Link::Off)
        return;
    switch (e.kind) {
    case TelescopeEvent::Kind::Failed:
    case TelescopeEvent::Kind::Closed:
        Lost(e.text);
        return;
    case TelescopeEvent::Kind::Connected:
        // SetAim converts with frame_, and SetLink shows a text built from device_ and the state,
        // so all of these are set first.
        device_ = e.device;
        frame_ = e.frame;
        status_ = e.status;
        complaint_.clear();
        s_.Telescope.state = MountStateText(status_);
        SetAim(e.coords);
        SetLink(Link::On);
        AimMoved();
        return;
    case TelescopeEvent::Kind::Coordinates: {
        if (link_ != Link::On)
            return;
        // A coordinate report counts as an answer too and ends the wait that Sent began.
        replyTimer_.stop();
        // A report that leaves the reticle on its pixel (a mount at rest drifting in right
        // ascension near the pole, a step too small to see) needs no redraw.
        const TelescopeAim before = s_.Telescope;
        SetAim(e.coords);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        const bool was = before.valid && ReticlePixel(s_, before.ra, before.dec, x0, y0);
        const bool is = s_.Telescope.valid && ReticlePixel(s_, s_.Telescope.ra, s_.Telescope.dec, x1, y1);
        // Pixels are compared only when both places gave one; a reticle that appears or vanishes
        // shows as was != is.
        if (was != is || (is && (x0 != x1 || y0 != y1)))
            AimMoved();
        return;
    }
    case TelescopeEvent::Kind::Status:
        if (link_ != Link::On)
            return;
        replyTimer_.stop();
        status_ = e.status;
        s_.Telescope.state = MountStateText(status_);
        // Only an alert leaves a complaint here; any other state wipes the previous one, a
        // timeout's included.
        complaint_ = status_.coords == MountLight::Alert
                         ? (e.text.empty() ? std::string("the mount refused the command") : e.text)
                         : std::string();
        ShowStatus();
        if (Changed)
            Changed();
        return;
    case TelescopeEvent::Kind::Message:
        if (link_ != Link::On)
            return;
        replyTimer_.stop();
        complaint_ = e.text;
        ShowStatus();
        return;
    }
}

// Numbers that FromMountFrame rejects leave the last good aim standing. Right after Connect there
// is none, so a bad first report leaves the aim invalid.
void TelescopeControl::SetAim(const MountCoords& c)
{
    float ra = 0.0f, dec = 0.0f;
    if (!FromMountFrame(c, s_.Settings.CurrentTime.julianDay, frame_, cache_, ra, dec, s_.Settings.PrecisePositions))
        return;
    s_.Telescope.valid = true;
    s_.Telescope.ra = ra;
    s_.Telescope.dec = dec;
}

// A report 30 ms after the last quick redraw starts the timer for the remaining 70 ms. Reports
// arriving meanwhile leave it running, so a steady stream cannot keep pushing the redraw back.
void TelescopeControl::AimMoved()
{
    const auto since = Clock::now() - lastQuick_;
    if (!quickTimer_.isActive()) {
        if (since >= std::chrono::milliseconds(kQuickIntervalMs))
            QuickRedraw();
        else
            quickTimer_.start(kQuickIntervalMs -
                              int(std::chrono::duration_cast<std::chrono::milliseconds>(since).count()));
    }
    // Restarted by every move, so the full redraw comes only after 500 ms without one.
    restTimer_.start(kRestMs);
}

void TelescopeControl::QuickRedraw()
{
    // Taken before drawing, so the interval runs from start to start and includes the drawing
    // time.
    lastQuick_ = Clock::now();
    if (GuardedRedrawSky(s_, true))
        ++quickRedraws_;
}

void TelescopeControl::FullRedraw()
{
    if (GuardedRedrawSky(s_, false))
        ++fullRedraws_;
}

// `what` completes the sentence shown to the user, as in "before slewing."
bool TelescopeControl::Ready(const char* what)
{
    if (link_ != Link::On) {
        ShowMessage(std::string("No telescope is connected: choose Telescope, Connect... before ") + what + ".");
        return false;
    }
    return true;
}

// Starting the timer again gives a second command its full time, even if the first is still
// unanswered.
void TelescopeControl::Sent()
{
    complaint_.clear();
    replyTimer_.start(std::clamp(s_.Settings.TelescopeTimeout, 1, 60) * 1000);
}

bool TelescopeControl::SlewToObject()
{
    if (!Ready("slewing"))
        return false;
    float ra = 0.0f, dec = 0.0f;
    if (!CurrentObjectPlace(s_, ra, dec)) {
        ShowMessage("There is no object to slew to: pick one on the sky or find it first.");
        return false;
    }
    // Refuse ends here with the reason, Ask goes on only after the user's OK, and Go passes
    // straight through.
    const SlewCheck check = CheckSlewTarget(s_, ra, dec, CurrentObjectIsSun(s_));
    if (check.verdict == SlewCheck::Refuse) {
        ShowMessage(check.text);
        return false;
    }
    if (check.verdict == SlewCheck::Ask && !AskOkCancel(check.text))
        return false;
    // The question may have waited while the connection went.
    if (link_ != Link::On)
        return false;
    client_->Goto(TelescopeClient::Motion::Slew,
                  ToMountFrame(ra, dec, s_.Settings.CurrentTime.julianDay, frame_, cache_, s_.Settings.PrecisePositions));
    Sent();
    return true;
}

// There is no CheckSlewTarget here: a sync tells the mount where it is already pointing and sends
// it nowhere.
bool TelescopeControl::SyncToObject()
{
    if (!Ready("syncing"))
        return false;
    float ra = 0.0f, dec = 0.0f;
    if (!CurrentObjectPlace(s_, ra, dec)) {
        ShowMessage("There is no object to sync on: pick one on the sky or find it first.");
        return false;
    }
    client_->Goto(TelescopeClient::Motion::Sync,
                  ToMountFrame(ra, dec, s_.Settings.CurrentTime.julianDay, frame_, cache_, s_.Settings.PrecisePositions));
    Sent();
    return true;
}

void TelescopeControl::Abort()
{
    if (!Ready("stopping it"))
        return;
    client_->Abort();
    Sent();
}

void TelescopeControl::Park()
{
    if (!Ready("parking it"))
        return;
    client_->Park(true);
    Sent();
}

void TelescopeControl::Unpark()
{
    if (!Ready("unparking it"))
        return;
    client_->Park(false);
    Sent();
}

} // namespace kestrune
